#pragma once

#include "base/util/cancellation.h"
#include "base/conversion/epubconverter.h"
#include "base/conversion/printtopdf.h"
#include "base/workfolder/guardedstring.h"

#include <QString>

#include <functional>
#include <memory>

// Converting one document into one ePub file: the engine renders it, the virtual printer
// leaves the PDF in the work folder (PrintToPdf), and the ePub converter makes the book.

// The output folder of the current batch run or hot directory conversion.
extern GuardedString OutputFolder;

// The kinds of document the conversion takes: ".DOC", ".DOCX", ".DOT", ".TXT", ".RTF",
// ".WRI", in any letter case.
bool IsAcceptedDocument(const QString &path);

// The ePub path for a document in an output folder: the folder, one "/", the document's
// name without its last extension, ".epub".
QString EpubPathFor(const QString &outputFolder, const QString &documentPath);

// The wanted ePub path when `taken` says it is free, otherwise the first free one of
// "name (2).epub", "name (3).epub" … beside it: two documents of one base name never
// write the same book.
QString FreeEpubPath(const QString &wanted, const std::function<bool(const QString &)> &taken);

// Why no book can be written at this path, before anything is converted: the path is a
// folder, its folder does not exist or cannot be written (with the system's reason). Empty
// when it can.
QString BookPathProblem(const QString &epubPath);

// What the caller's window shows while a conversion runs; every hook is optional and called
// on the conversion's thread.
struct ConversionHooks : PrinterWaitHooks {
    EpubDone epubDone;                  // the ePub converter's real outcome, when it ends
    QString epubPath;                   // the book to write; empty: EpubPathFor(OutputFolder, document)
    // Ends the ePub converter, which runs on after the call, once requested (the run's Cancel).
    std::shared_ptr<const Cancellation> epubStop = {};
};

// The status of a document the engine could not open: Strings[DocumentNotOpenedText] followed by the
// engine's reason (a crash, a time-out, a full temporary folder, a password), when it gave one.
QString CouldNotOpenText(const QString &engineReason);

// Converts one document into OutputFolder (or hooks.epubPath). Printed: the ePub
// converter runs on after the call and reports through hooks.epubDone. Otherwise the
// outcome's reason is the row's status: the engine could not open the document, the
// printer failed or did not answer in time (empty for a kind of document that is not
// converted). ConversionState records the outcome too.
PrintOutcome ConvertDocument(const QString &documentPath, const Cancellation &stop, const ConversionHooks &hooks = {});

// The conversion of one document as the batch run and the hot directory call it;
// ConvertDocument unless a test puts another in place.
using ConvertFunction =
    std::function<PrintOutcome(const QString &path, const Cancellation &stop, const ConversionHooks &hooks)>;

// Exit codes of the command-line conversion.
enum CommandLineCode {
    NoCommandLineConversion = -1,
    GhostscriptMissing = 1,
    InputMissing = 2,
    OutputFolderMissing = 3,
    PrinterNoAnswer = 4,
    InputNotAccepted = 5,
    OutputNotEpub = 6,
    EpubConverterFailed = 7,
    Converted = 8,
    PrinterFailed = 9,
    NoWorkFolder = 11,
    StoppedBySignal = 14,
};

// The command line's paths, absolute. Each is used as given when it is usable so (the
// document exists; the book's folder exists and its name ends in .epub), else trimmed: a
// name may begin or end with a blank, and a pasted path may carry blanks that are no part
// of it.
QString CommandLineDocumentPath(const QString &argument);
QString CommandLineBookPath(const QString &argument);

// What became of one document converted as the command line converts it.
struct BookConversion {
    // Whose failure it is: a document's own fails alike on every machine and at every try;
    // the machine's (the engine crashed or hung, a full disk, storage gone, a tool missing)
    // may pass on another machine or later.
    enum class Fault { None, Document, Machine, Stopped };
    int code = Converted;
    QString reason; // one line, empty when converted
    Fault fault = Fault::None;
};

// Converts the document at `input` into the book at `output` (both absolute) with the command
// line's chain and the user's options, and says whose fault a failure is. `bookArguments`
// go to the ePub converter (title, authors, language). Tells nobody: the caller does.
BookConversion ConvertToBook(const QString &input, const QString &output, const Cancellation &stop,
                             const QStringList &bookArguments = {});

// The command-line conversion: answers -1 when the two paths are not both given (the
// program then starts normally), otherwise the exit code of the conversion that ran, with
// a one-line reason on standard error for every failure. Needs no display. `stop` (requested
// by SIGTERM or SIGINT) stops it wherever it is: its engine turn, the printer side and the
// converter are ended, and it answers StoppedBySignal.
int ConvertFromCommandLine(const QString &inputPath, const QString &outputPath, const Cancellation &stop);
