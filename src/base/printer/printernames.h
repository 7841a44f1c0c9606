#pragma once

// The virtual PDF printer as the program and its companions name it.

// The printer's name in the printer list (compared ignoring case).
inline constexpr char VirtualPrinterName[] = "VELL WRITER";
// The printer's default-printer entry in win.ini.
inline constexpr char VirtualPrinterDeviceEntry[] = "Vell Writer,VellWriter,VellWriter:";
// The printer side, in the program folder.
inline constexpr char PrinterSideProgram[] = "VellConvertToPDF";
// The printer installer, below the program folder.
inline constexpr char PrinterInstallerProgram[] = "ConvertToPDF/printerconfig";
// The file the printer side leaves in the work folder.
inline constexpr char PrintedPdfFileName[] = "tmp.pdf";
