#pragma once

// The indices of the interface texts in Strings (languagestrings.h), named after what the
// English language file's section [Strings] says: Strings[MessageCaptionText] is its 130=.

// "%s" could not be opened: %s.
inline constexpr int CannotOpenText = 1;

// The virtual printer "%s" is missing and could not be installed: %s.||Orvalis cannot convert without it. Run "%s install" or reinstall Orvalis, then start it again.
inline constexpr int PrinterNotInstalledText = 2;

// The hot directory is still converting its last document.||Please start the run again when it has finished.
inline constexpr int HotDirectoryStillConvertingText = 3;

// Waiting for the hot directory's last document to be finished ...
inline constexpr int WaitingForHotDirectoryText = 4;

// The check marks of the watermarks were not saved: %s
inline constexpr int CheckMarksNotSavedText = 5;

// The watermark list was not saved: %s
inline constexpr int WatermarkListNotSavedText = 6;

// The change is shown here, but Orvalis will not have it at its next start unless the file can be written.
inline constexpr int WatermarkChangeNotKeptText = 7;

// Waiting
inline constexpr int WaitingText = 21;

// Choose the input folder
inline constexpr int InputFolderTitleText = 33;

// Choose the output folder
inline constexpr int OutputFolderTitleText = 34;

// Choose the folder for the log files
inline constexpr int LogFolderTitleText = 35;

// Please choose an existing input folder.
inline constexpr int ChooseInputFolderText = 36;

// Please choose an existing output folder.
inline constexpr int ChooseOutputFolderText = 37;

// The output folder must not lie inside the input folder:||%s
inline constexpr int OutputInsideInputText = 38;

// New Text Watermark
inline constexpr int NewTextWatermarkText = 60;

// Add Text Watermark
inline constexpr int AddTextWatermarkText = 61;

// Edit Text Watermark
inline constexpr int EditTextWatermarkText = 62;

// Hot Directory Service
inline constexpr int HotDirectoryServiceCaptionText = 63;

// Edit Image Watermark
inline constexpr int EditImageWatermarkText = 71;

// Add Image Watermark
inline constexpr int AddImageWatermarkText = 72;

// New Image Watermark
inline constexpr int NewImageWatermarkText = 73;

// A watermark named "%s" already exists.||Please choose another name.
inline constexpr int WatermarkNameTakenText = 74;

// Please give the watermark a name.
inline constexpr int WatermarkNameMissingText = 75;

// Please choose a picture for the image watermark.
inline constexpr int WatermarkPictureMissingText = 76;

// This file is not a picture Orvalis can read:||%s
inline constexpr int NotAPictureText = 77;

// This picture is too large for a watermark (at most 20 MB and 50 megapixels):||%s
inline constexpr int PictureTooLargeText = 78;

// The work folder belongs to another program:
inline constexpr int WorkFolderTakenText = 79;

// Convert to ePub with Orvalis
inline constexpr int ConvertToEpubVerbText = 80;

// Adding the documents found to the list ...
inline constexpr int AddingFoundDocumentsText = 81;

// The list is already empty.
inline constexpr int ListAlreadyEmptyText = 82;

// Please choose an existing folder for the log files.
inline constexpr int ChooseLogFolderText = 83;

// Ghostscript is not installed on this computer, and Orvalis cannot convert without it.||Press OK to open the
// Ghostscript download page.
inline constexpr int GhostscriptMissingText = 90;

// Choose the folder for the ePub books
inline constexpr int ChooseBookFolderText = 99;

// %s: %s
inline constexpr int LogLineText = 100;

// Hot Directory
inline constexpr int HotDirectoryCaptionText = 101;

// The work folder could not be created.||Please choose another drive.
inline constexpr int FolderNotCreatedText = 105;

// Failed: the PDF printer reported an error
inline constexpr int PrinterFailedText = 106;

// document(s) selected
inline constexpr int DocumentsSelectedText = 110;

// document(s) in the list
inline constexpr int DocumentsInListText = 111;

// Converting ...
inline constexpr int ConvertingStatusText = 112;

// Converted
inline constexpr int ConvertedText = 113;

// Total:
inline constexpr int TotalText = 115;

// Cancelled
inline constexpr int CancelledText = 116;

// Failed: the document could not be opened
inline constexpr int DocumentNotOpenedText = 118;

// Preparing the conversion, please wait ...
inline constexpr int PreparingConversionText = 124;

// Converting Documents
inline constexpr int ConvertingDocumentsText = 125;

// Converting
inline constexpr int ConvertingText = 126;

// The run was cancelled: %s of %s documents were converted.||Do you want to open the output folder?
inline constexpr int RunCancelledText = 127;

// The run has ended.||Books made: %s||Documents that failed: %s||Do you want to open the output folder?
inline constexpr int RunEndedWithFailuresText = 128;

// All documents have been processed.||Do you want to open the output folder?
inline constexpr int AllDocumentsProcessedText = 129;

// Orvalis
inline constexpr int MessageCaptionText = 130;

// A conversion is still running.||Do you really want to quit?
inline constexpr int QuitWhileConvertingText = 131;

// Orvalis is already running.
inline constexpr int AlreadyRunningText = 132;

// Hot Directory
inline constexpr int HotDirectoryLogSourceText = 140;

// Failed: %s: %s
inline constexpr int FailedFileLogText = 141;

// Running: %s done, %s failed, %s waiting
inline constexpr int ServiceCountsStatusText = 142;

// %s documents were in the input folder before the start and are not converted
inline constexpr int ExistingDocumentsLeftText = 143;

// Service started
inline constexpr int ServiceStartedLogText = 145;

// Service stopped
inline constexpr int ServiceStoppedLogText = 146;

// Hot Directory Mode
inline constexpr int HotDirectoryModeText = 147;

// Every document copied into the input folder is converted into an ePub book automatically.
inline constexpr int HotDirectoryModeHintText = 148;

// Processed file:
inline constexpr int ProcessedFileLogText = 149;

// Converting:
inline constexpr int ConvertingFileText = 150;

// Service stopped
inline constexpr int ServiceStoppedStatusText = 151;

// Service running, watching the input folder
inline constexpr int ServiceRunningStatusText = 152;

// The hot directory service is running.||Do you really want to quit?
inline constexpr int QuitWhileServiceRunsText = 153;

// The start-up setting has been saved.
inline constexpr int StartupSettingSavedText = 154;

// The start-up setting could not be saved.
inline constexpr int StartupSettingNotSavedText = 155;

// The result log has been saved.||Do you want to open it now?
inline constexpr int OpenSavedResultLogText = 156;

// Result Log Saved
inline constexpr int ResultLogSavedText = 157;

// "Applying Watermark" is switched on, but no watermark is checked.||Please check a watermark or switch "Applying
// Watermark" off.
inline constexpr int NoWatermarkCheckedText = 158;

// Watermark
inline constexpr int WatermarkCaptionText = 159;
