/*
 * Converts documents into ePub books along two paths that share the same checks and the PrintToPdf
 * step. For the window, ConvertDocument picks the book's path, checks the document and the book's
 * folder, and prints the document to a PDF in the work folder. It then hands that PDF to a
 * background ePub converter that reports through hooks.epubDone, and records every outcome in
 * ConversionState. For the command line, ConvertFromCommandLine resolves both argument paths and
 * ConvertToBook runs the whole chain synchronously: Ghostscript, input and output checks, a work
 * folder prepared without dialogs, the virtual printer, the print, and a converter it waits for.
 * Each failure is sorted as the document's, the machine's or a stop, and a requested stop is
 * checked between the steps.
 */
#include "base/conversion/documentconversion.h"

#include "base/conversion/conversionstate.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/platform/findghostscript.h"
#include "base/platform/printerlist.h"
#include "base/platform/runprogram.h"
#include "base/platform/programfile.h"
#include "base/platform/regularfile.h"
#include "base/printer/printernames.h"
#include "base/runlog/runlog.h"
#include "base/util/filenamelength.h"
#include "base/util/paths.h"
#include "base/util/reasontext.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"
#include "base/workfolder/workfolderusers.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <future>
#include <system_error>

#include <unistd.h>

GuardedString OutputFolder;

namespace {

using namespace std::chrono_literals;

// The printed PDF's name and the book's stem both come from here, so a document, its PDF and its
// book share one base name.
QString BaseName(const QString &path)
{
    return util::FileNameWithoutExt(path);
}

// One line on standard error and in the run log.
void Tell(const QString &line)
{
    // Standard error gets the locale's encoding for the terminal, while the run log gets the same
    // "Orvalis:-" prefix as every other line this file logs.
    std::fputs(QStringLiteral("orvalis: %1\n").arg(line).toLocal8Bit().constData(), stderr);
    WriteRunLog(QStringLiteral("Orvalis:-") + line);
}

// A document whose name leaves no room for ".epub" gets a book of a shorter name, and the
// user hears which.
void TellWhenTheBookNameIsShortened(const QString &documentPath, const QString &epubPath)
{
    const QString stem = BaseName(documentPath);
    // StemThatFits returns a different stem only when it had to shorten it to make room for
    // ".epub", so comparing it with the full stem tells whether the user must hear of it.
    if (util::StemThatFits(stem, QStringLiteral(".epub")) != stem)
        Tell(QStringLiteral("the book of %1 is named %2: a file name takes at most %3 bytes")
                 .arg(documentPath, QFileInfo(epubPath).fileName())
                 .arg(util::MaxFileNameBytes));
}

} // namespace

QString CouldNotOpenText(const QString &engineReason)
{
    // simplified() turns a multi-line engine reason into one line with single blanks, so the row
    // status stays one line.
    const QString reason = engineReason.simplified();
    return util::WithReason(Strings[DocumentNotOpenedText], reason);
}

bool IsAcceptedDocument(const QString &path)
{
    // The extension is upper-cased before the lookup, so ".Docx" and ".docx" match ".DOCX".
    static const QStringList accepted = {QStringLiteral(".DOC"), QStringLiteral(".DOCX"), QStringLiteral(".DOT"),
                                         QStringLiteral(".TXT"), QStringLiteral(".RTF"),  QStringLiteral(".WRI")};
    const QString name = QFileInfo(path).fileName();
    // The dot is searched in the file name, not the path, so a dot in a folder name does not
    // count: "/in/v1.2/notes" has no extension and is refused, while "a.tar.doc" gives ".doc" and
    // is accepted.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && accepted.contains(name.mid(dot).toUpper());
}

QString EpubPathFor(const QString &outputFolder, const QString &documentPath)
{
    const QString suffix = QStringLiteral(".epub");
    // Example: folder "/out" and document "/in/report.v2.docx" give "/out/report.v2.epub", with
    // the stem shortened first if the name would be too long.
    return outputFolder + QLatin1Char('/') + util::StemThatFits(BaseName(documentPath), suffix) + suffix;
}

QString FreeEpubPath(const QString &wanted, const std::function<bool(const QString &)> &taken)
{
    if (!taken(wanted))
        return wanted;
    const QFileInfo info(wanted);
    // The loop has no upper bound and ends at the first candidate `taken` refuses: when
    // "/out/a.epub" and "/out/a (2).epub" are taken, "/out/a (3).epub" is returned. A longer
    // suffix may shorten the stem further.
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1).epub").arg(n);
        const QString candidate = info.path() + QLatin1Char('/') + util::StemThatFits(info.completeBaseName(), suffix) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

QString BookPathProblem(const QString &epubPath)
{
    const QFileInfo book(epubPath);
    const QString folder = book.absolutePath();
    if (book.isDir())
        return QStringLiteral("the book's path %1 is a folder").arg(epubPath);
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("the output folder %1 does not exist").arg(folder);
    // Creating a file in a folder needs both write and search permission on it; errno is read
    // straight after the failed access call, before anything can overwrite it.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("the output folder %1 cannot be written: %2")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

namespace {

// An empty status logs nothing. This is how a document of a kind that is not converted ends with a
// failure and no status text.
PrintOutcome NotPrinted(const QString &status)
{
    PrintOutcome outcome;
    outcome.end = PrintOutcome::End::Failed;
    outcome.reason = status;
    if (!status.isEmpty())
        WriteRunLog(QStringLiteral("Orvalis:-") + status);
    return outcome;
}

// The outcome as the row shows it: the reason becomes the row's status.
PrintOutcome AsRowStatus(PrintOutcome outcome)
{
    // Only the reason is rewritten for the row; the End value passes through unchanged, and
    // Printed and Cancelled keep their reason as it was.
    switch (outcome.end) {
    case PrintOutcome::End::NotOpened:
        outcome.reason = CouldNotOpenText(outcome.reason);
        break;
    case PrintOutcome::End::Failed:
        // The printer's failure was logged as it was read.
        if (outcome.printerFailed)
            outcome.reason = PrinterFailureStatus(outcome.reason);
        else
            WriteRunLog(QStringLiteral("Orvalis:-") + outcome.reason);
        break;
    // A time-out's reason is capitalised so that it can stand as the row's status, and it is
    // logged here.
    case PrintOutcome::End::TimedOut:
        outcome.reason[0] = outcome.reason[0].toUpper();
        WriteRunLog(QStringLiteral("Orvalis:-") + outcome.reason);
        break;
    case PrintOutcome::End::Printed:
    case PrintOutcome::End::Cancelled:
        break;
    }
    return outcome;
}

PrintOutcome PrintForWindow(const QString &documentPath, const Cancellation &stop, const ConversionHooks &hooks,
                            const QString &epubPath)
{
    // The checks run from cheapest to costliest, and none of them starts the engine; an unaccepted
    // kind fails with an empty reason.
    if (!IsAcceptedDocument(documentPath))
        return NotPrinted({});
    QString reason;
    const QString workFolder = ConversionWorkFolder(&reason);
    if (workFolder.isEmpty())
        return NotPrinted(reason);
    const QString unwritable = BookPathProblem(epubPath);
    if (!unwritable.isEmpty())
        return NotPrinted(unwritable);
    // The engine would wait for good on a FIFO or device of a document's name; a missing one
    // it names itself.
    if (const QString unreadable = platform::RegularFileProblem(documentPath);
        QFileInfo::exists(documentPath) && !unreadable.isEmpty())
        return NotPrinted(CouldNotOpenText(unreadable));

    TellWhenTheBookNameIsShortened(documentPath, epubPath);
    PrintJob job = WindowPrintJob();
    job.documentPath = documentPath;
    job.workFolder = workFolder;
    job.pdfName = BaseName(documentPath);
    // The outcome becomes row text before it is inspected, so every early return below already
    // carries its row status.
    const PrintOutcome printed = AsRowStatus(PrintToPdf(job, stop, hooks));
    if (printed.end != PrintOutcome::End::Printed)
        return printed;
    EpubResult notStarted;
    // When no snapshot of the PDF could be taken, the converter never starts, and the failure
    // still reaches epubDone so that the window hears an ePub outcome either way.
    if (!StartEpubConversion(documentPath, workFolder, epubPath, EpubConversionTimeLimit, hooks.epubDone, &notStarted,
                             hooks.epubStop)) {
        if (hooks.epubDone)
            hooks.epubDone(notStarted);
    }
    WriteRunLog(QStringLiteral("Orvalis:-Create output file ...") + epubPath);
    return printed;
}

} // namespace

PrintOutcome ConvertDocument(const QString &documentPath, const Cancellation &stop, const ConversionHooks &hooks)
{
    // A path given in the hooks wins; otherwise OutputFolder is read at the time of this call.
    const QString epubPath = hooks.epubPath.isEmpty() ? EpubPathFor(OutputFolder.get(), documentPath) : hooks.epubPath;
    const PrintOutcome outcome = PrintForWindow(documentPath, stop, hooks, epubPath);
    // Every outcome is recorded, Cancelled included, as a failure with its reason.
    ConversionState::program().setFinished(outcome.end == PrintOutcome::End::Printed, outcome.reason);
    return outcome;
}

namespace {

QString SignalName(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT (Ctrl+C)");
    case SIGHUP: return QStringLiteral("SIGHUP");
    // Zero means a stop that came with no signal behind it.
    case 0: return QStringLiteral("a request to stop");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

// The work folder as the window's first show prepares it, but never with a dialog: with
// no work folder the default one on drive C is created. The output folder goes into the
// fresh "config.dat" when that is the one the readers take, as it usually is; otherwise
// it is cleared from `config` and line 4 is the caller's to change where they look.
QString PrepareCommandLineWorkFolder(FreshConfig &config, QString *reason)
{
    // The output folder stays in the fresh config only when an existing work folder is also the
    // exchange folder. Otherwise ConvertToBook writes it into the work folder's own config
    // afterwards.
    if (!WorkFolderExists() || FindWorkFolder() != FindExchangeFolder())
        config.outputFolder.clear();
    if (WorkFolderExists()) {
        if (!WriteExchangeFiles(reason, config))
            return {};
    } else {
        const QString folder = WorkFolderOnDrive(QLatin1Char('C'));
        // The steps short-circuit, so the first failure's reason is kept. "drive C: is not mapped"
        // fills in only when no step gave a reason, which is the case when no folder on C could be
        // named.
        if (folder.isEmpty() || !CreateWorkFolder(folder, reason) || !WriteExchangeFilesTo(folder, reason, config)) {
            if (reason->isEmpty())
                *reason = QStringLiteral("drive C: is not mapped");
            *reason = QStringLiteral("the work folder %1 could not be created: %2").arg(folder, *reason);
            return {};
        }
        WriteRunLog(QStringLiteral("Orvalis:-Created the work folder ") + folder);
    }
    // Looked up again after the creation, so a work folder made just now is the one that is
    // returned.
    const QString workFolder = ConversionWorkFolder(reason);
    // A hot directory sharing this work folder holds its files back meanwhile.
    QString notMarked;
    // Failing to mark the work folder as in use is only logged; the conversion goes on.
    if (!workFolder.isEmpty() && !WorkFolderUsers::join(workFolder, &notMarked))
        WriteRunLog(QStringLiteral("Orvalis:-work folder not marked as used: ") + notMarked);
    return workFolder;
}

// The path as given when it is usable so, else trimmed: the shell may pass blanks that
// belong to the name, and a pasted path may carry blanks that do not.
QString ArgumentPath(const QString &argument, const std::function<bool(const QString &)> &usableAsGiven)
{
    // When the argument has no surrounding blanks, both branches give the same path. Example: for
    // " a.doc", the untrimmed path is kept only when a file " a.doc" exists; otherwise "a.doc" in
    // the current folder is used.
    const QString given = QDir::current().absoluteFilePath(argument);
    if (argument != argument.trimmed() && usableAsGiven(given))
        return given;
    return QDir::current().absoluteFilePath(argument.trimmed());
}

// A name Qt could not read as UTF-8 has each undecodable byte replaced; no file of that name
// is what the user meant.
bool NotValidUtf8(const QString &path)
{
    return path.contains(QChar::ReplacementCharacter);
}

QString NotValidUtf8Reason(const QString &what, const QString &path)
{
    return QStringLiteral("the %1's path %2 is not valid UTF-8 (each \uFFFD stands for a byte that is not); "
                          "Orvalis cannot use it: rename it")
        .arg(what, path);
}

bool EnsurePrinterInstalled(const Cancellation &stop, QString *reason)
{
    const QString printer = QString::fromLatin1(VirtualPrinterName);
    // The installer runs only when the printer is missing, is bounded to 60 seconds, and can be
    // ended by `stop`.
    if (platform::IsPrinterInstalled(printer))
        return true;
    platform::RunOptions installing;
    installing.timeout = 60s;
    installing.stop = &stop;
    const int code = platform::RunProgram(platform::ProgramFile(QString::fromLatin1(PrinterInstallerProgram)),
                                          {QStringLiteral("install")}, installing)
                         .exitCode;
    // When stopped, no reason is set, so the caller reports the stop rather than an installer
    // failure.
    if (stop.isRequested())
        return false;
    // The printer's presence is what counts, not the installer's exit code, which is only quoted
    // in the reason.
    if (platform::IsPrinterInstalled(printer))
        return true;
    *reason = QStringLiteral("the virtual printer \"%1\" is not installed and its installer failed (exit code %2)")
                  .arg(printer)
                  .arg(code);
    return false;
}

} // namespace

QString CommandLineDocumentPath(const QString &argument)
{
    return ArgumentPath(argument, [](const QString &path) { return QFileInfo::exists(path); });
}

QString CommandLineBookPath(const QString &argument)
{
    return ArgumentPath(argument, [](const QString &path) {
        const QFileInfo book(path);
        // The book is usable as given only when its suffix is "epub" in any case and its folder
        // exists; the book itself need not exist yet.
        return book.suffix().compare(QLatin1String("epub"), Qt::CaseInsensitive) == 0 && QFileInfo(book.absolutePath()).isDir();
    });
}

namespace {

BookConversion Failed(int code, const QString &reason, BookConversion::Fault fault)
{
    return {code, reason, fault};
}

BookConversion DocumentsOwn(int code, const QString &reason)
{
    return Failed(code, reason, BookConversion::Fault::Document);
}

BookConversion Machines(int code, const QString &reason)
{
    return Failed(code, reason, BookConversion::Fault::Machine);
}

BookConversion StoppedConversion(const QString &input, const Cancellation &stop)
{
    return Failed(StoppedBySignal,
                  QStringLiteral("stopped by %1: the conversion of %2 was ended and nothing of it is kept")
                      .arg(SignalName(stop.signal()), input),
                  BookConversion::Fault::Stopped);
}

// A converter that ended by itself with a failure refused the printed document, unless the
// book's folder is full or gone.
bool ConverterRefusedDocument(const EpubResult &book, const QString &output)
{
    // A converter that was ended from outside or hit a bad book path is the machine's fault.
    if (!book.ranToItsEnd || !BookPathProblem(output).isEmpty())
        return false;
    const QStorageInfo storage(QFileInfo(output).absolutePath());
    constexpr qint64 roomForABook = 64LL * 1024 * 1024;
    // Under 64 MiB free, or with storage that cannot be read, a converter failure may come from a
    // full disk, so it counts as the machine's. Example: a converter that exits with 1 while 10 GB
    // are free refused the document.
    return storage.isValid() && storage.bytesAvailable() >= roomForABook;
}

} // namespace

BookConversion ConvertToBook(const QString &input, const QString &output, const Cancellation &stop,
                             const QStringList &bookArguments)
{
    // A signal that came while the program started stops it before any work.
    if (stop.isRequested())
        return StoppedConversion(input, stop);
    const QFileInfo document(input);

    FreshConfig config;
    // Ghostscript is checked first, so a machine without it answers GhostscriptMissing whatever
    // the input is.
    config.ghostscriptFolder = platform::FindGhostscript();
    if (config.ghostscriptFolder->isEmpty())
        return Machines(GhostscriptMissing, QStringLiteral("Ghostscript (gs) is not installed"));
    if (!document.exists()) {
        // A document that is missing because its name lost bytes in decoding is reported as
        // unusable rather than missing.
        if (NotValidUtf8(input))
            return DocumentsOwn(InputNotAccepted, NotValidUtf8Reason(QStringLiteral("document"), input));
        return DocumentsOwn(InputMissing, QStringLiteral("the input file %1 does not exist").arg(input));
    }
    if (NotValidUtf8(output))
        return DocumentsOwn(OutputNotEpub, NotValidUtf8Reason(QStringLiteral("book"), output));
    // The book's folder is checked before the document's kind, so OutputFolderMissing comes before
    // InputNotAccepted.
    const QString unwritable = BookPathProblem(output);
    if (!unwritable.isEmpty())
        return Machines(OutputFolderMissing, unwritable);
    if (document.isDir())
        return DocumentsOwn(InputNotAccepted, QStringLiteral("%1 is a folder, not a document").arg(input));
    if (!IsAcceptedDocument(input))
        return DocumentsOwn(InputNotAccepted,
                            QStringLiteral("%1 is not a DOC, DOCX, DOT, TXT, RTF or WRI document").arg(input));
    // Never opened in a way that waits: a FIFO or device of that name would hold the run for good.
    if (const QString unreadable = platform::RegularFileProblem(input); !unreadable.isEmpty())
        return DocumentsOwn(InputNotAccepted, QStringLiteral("the document ") + unreadable);
    if (QFileInfo(output).suffix().toUpper() != QStringLiteral("EPUB") || !output.contains(QLatin1Char('.')))
        return DocumentsOwn(OutputNotEpub, QStringLiteral("the output %1 does not end in .epub").arg(output));
    const QString outputFolder = QFileInfo(output).absolutePath();
    config.outputFolder = outputFolder;

    QString reason;
    // The work folder is prepared only after every check has passed, so a rejected input creates
    // nothing. A stop that came while it was prepared ends the run before the printer is touched.
    const QString workFolder = PrepareCommandLineWorkFolder(config, &reason);
    if (stop.isRequested())
        return StoppedConversion(input, stop);
    if (workFolder.isEmpty())
        return Machines(NoWorkFolder, reason);
    // The config was cleared when another folder is the exchange folder; the output folder then
    // goes into this work folder's config instead.
    if (config.outputFolder.isEmpty())
        SetConfigOutputFolderIn(workFolder, outputFolder);
    if (!EnsurePrinterInstalled(stop, &reason))
        return stop.isRequested() ? StoppedConversion(input, stop) : Machines(PrinterFailed, reason);

    PrintJob job = CommandLinePrintJob();
    job.documentPath = input;
    job.workFolder = workFolder;
    job.pdfName = BaseName(output);
    // The ePub converter starts as soon as the PDF is there, while the engine closes the
    // document; its run is waited for below, whatever the print's outcome.
    std::future<EpubResult> converting;
    // A future from std::async blocks in its destructor. On every early return below, the
    // converter's thread therefore ends before workFolder, output, stop and bookArguments, which
    // it captures by reference, go away.
    const auto startConverter = [&] {
        try {
            converting = std::async(std::launch::async, [&] {
                return RunEpubConversion(workFolder, output, EpubConversionTimeLimit, stop, bookArguments);
            });
        } catch (const std::system_error &) {
            // No thread to spare: it runs after the close instead.
        }
    };
    const PrintOutcome printed = PrintToPdf(job, stop, {}, startConverter);
    // Whether the document was refused decides the fault for an unopened document and for a
    // failure that is not the printer's; time-outs and printer failures are always the machine's.
    const auto fault = printed.documentRefused ? BookConversion::Fault::Document : BookConversion::Fault::Machine;
    switch (printed.end) {
    case PrintOutcome::End::Printed: break;
    case PrintOutcome::End::Cancelled: return StoppedConversion(input, stop);
    case PrintOutcome::End::NotOpened:
        return Failed(
            InputNotAccepted,
            QStringLiteral("the document engine could not open %1: %2").arg(input, printed.reason.simplified()), fault);
    case PrintOutcome::End::TimedOut: return Machines(PrinterNoAnswer, printed.reason);
    case PrintOutcome::End::Failed:
        if (!printed.printerFailed)
            return Failed(PrinterFailed, printed.reason, fault);
        return Machines(
            PrinterFailed,
            util::WithReason(QStringLiteral("the virtual printer could not print %1").arg(input), printed.reason));
    }
    // When PrintToPdf never called startConverter, or no thread could be started, the conversion
    // runs here synchronously.
    const EpubResult book = converting.valid()
                                ? converting.get()
                                : RunEpubConversion(workFolder, output, EpubConversionTimeLimit, stop, bookArguments);
    WriteRunLog(QStringLiteral("Orvalis:- command Create output file ...") + output);
    // A stop only matters when the book failed; a book that was finished despite a stop counts as
    // converted.
    if (!book.succeeded && stop.isRequested())
        return StoppedConversion(input, stop);
    if (!book.succeeded)
        return ConverterRefusedDocument(book, output) ? DocumentsOwn(EpubConverterFailed, book.reason)
                                                      : Machines(EpubConverterFailed, book.reason);
    // A default BookConversion means success: code Converted, an empty reason and Fault::None.
    return {};
}

int ConvertFromCommandLine(const QString &inputArgument, const QString &outputArgument, const Cancellation &stop)
{
    // A blank argument counts as not given, so the program starts normally.
    if (inputArgument.trimmed().isEmpty() || outputArgument.trimmed().isEmpty())
        return NoCommandLineConversion;
    const QString input = CommandLineDocumentPath(inputArgument);
    // Only then the book's path: a stop before it asks nothing of it.
    const QString output = stop.isRequested() ? QString() : CommandLineBookPath(outputArgument);
    // With a stop requested, ConvertToBook returns StoppedConversion before it looks at the empty
    // output path.
    const BookConversion conversion = ConvertToBook(input, output, stop);
    // Only failures are told; the code becomes the process's exit code.
    if (conversion.code != Converted)
        Tell(conversion.reason);
    return conversion.code;
}
