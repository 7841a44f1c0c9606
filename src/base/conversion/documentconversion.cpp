#include "base/conversion/documentconversion.h"

#include "base/conversion/defaultprinter.h"
#include "base/conversion/printeranswerwatch.h"
#include "base/conversion/printerhandshake.h"
#include "base/conversion/wordobject.h"
#include "base/engine/documentengine.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/platform/findghostscript.h"
#include "base/platform/printerlist.h"
#include "base/platform/runprogram.h"
#include "base/platform/programfile.h"
#include "base/printer/printerhelpers.h"
#include "base/printer/printernames.h"
#include "base/runlog/runlog.h"
#include "base/settings/securityset.h"
#include "base/util/paths.h"
#include "base/util/reasontext.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"
#include "base/workfolder/workfolderusers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A stuck engine or printer is given up on after the time-out setting, never less than this.
constexpr int MinimumTimeoutSeconds = 60;

int TimeoutSeconds()
{
    const int configured = SecuritySet ? SecuritySet->hTimeout : MinimumTimeoutSeconds;
    return std::max(configured, MinimumTimeoutSeconds);
}

struct PrintOptions {
    int pageType = 0;
    int item = 0;
    int fromPage = 0;
    int toPage = 0;
    bool useRange = false;
};

PrintOptions CurrentPrintOptions()
{
    PrintOptions o;
    if (SecuritySet) {
        o.pageType = SecuritySet->hPrint;
        o.item = SecuritySet->hMulitplepages;
        o.fromPage = SecuritySet->hPrintFrom;
        o.toPage = SecuritySet->hPrintTo;
        o.useRange = SecuritySet->hPagerange;
    }
    return o;
}

void Print(const QString &workFolder)
{
    const PrintOptions o = CurrentPrintOptions();
    WordObject->PrintDocument(o.pageType, o.item, o.fromPage, o.toPage, o.useRange, workFolder);
}

QString BaseName(const QString &path)
{
    return util::FileNameWithoutExt(path);
}

void Sleep(std::chrono::milliseconds duration)
{
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}

constexpr int EngineWorkTimeoutFactor = 10;

void PrepareEngine()
{
    engine::DocumentEngine &documentEngine = engine::DocumentEngine::instance();
    // Opening and laying out a long document can take the engine minutes (a 100,000-line text
    // takes a minute on an idle machine); the time-out set in the options is the printer's.
    documentEngine.setDocumentTimeout(TimeoutSeconds() * EngineWorkTimeoutFactor);
    documentEngine.setIdleSeconds(SecuritySet ? SecuritySet->hEngineIdle : 600);
    documentEngine.setNoticeHandler([](const QString &notice) { WriteRunLog(QStringLiteral("Orvalis:-") + notice); });
    documentEngine.setStopCheck([] { return CancelRequested.load(); });
}

} // namespace

QString CouldNotOpenText(const QString &engineReason)
{
    const QString reason = engineReason.simplified();
    return util::WithReason(Strings[DocumentNotOpenedText], reason);
}

bool IsAcceptedDocument(const QString &path)
{
    static const QStringList accepted = {QStringLiteral(".DOC"), QStringLiteral(".DOCX"), QStringLiteral(".DOT"),
                                         QStringLiteral(".TXT"), QStringLiteral(".RTF"),  QStringLiteral(".WRI")};
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && accepted.contains(name.mid(dot).toUpper());
}

QString EpubPathFor(const QString &outputFolder, const QString &documentPath)
{
    return outputFolder + QLatin1Char('/') + BaseName(documentPath) + QStringLiteral(".epub");
}

QString FreeEpubPath(const QString &wanted, const std::function<bool(const QString &)> &taken)
{
    if (!taken(wanted))
        return wanted;
    const QFileInfo info(wanted);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1).epub").arg(n);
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
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("the output folder %1 cannot be written: %2")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

void ConvertDocument(const QString &documentPath, const ConversionHooks &hooks)
{
    QString reason;
    const QString workFolder = ConversionWorkFolder(&reason);
    PrinterWaiting = false;
    if (!IsAcceptedDocument(documentPath)) {
        DocumentConverted = false;
        return;
    }
    DocumentConverted = false;
    PrinterSucceeded = false;
    if (workFolder.isEmpty()) {
        LastStatusText.set(reason);
        WriteRunLog(QStringLiteral("Orvalis:-") + reason);
        return;
    }
    const QString epubPath = hooks.epubPath.isEmpty() ? EpubPathFor(OutputFolder.get(), documentPath) : hooks.epubPath;
    const QString unwritable = BookPathProblem(epubPath);
    if (!unwritable.isEmpty()) {
        LastStatusText.set(unwritable);
        WriteRunLog(QStringLiteral("Orvalis:-") + unwritable);
        return;
    }
    PrepareEngine();

    Sleep(400ms);
    QString openFailure;
    if (!OpenWordDocument(documentPath, &openFailure)) {
        FreeWordObject();
        LastStatusText.set(CouldNotOpenText(openFailure));
        return;
    }

    bool timedOut = false;
    try {
        Sleep(100ms);
        const QString baseName = BaseName(documentPath);
        WriteOutputFileName(workFolder, baseName);
        WriteRunLog(QStringLiteral("Orvalis:-Set Dest PDF name to save(noext) : ") + baseName + QStringLiteral(" OK "));
        Print(workFolder);
        WriteRunLog(QStringLiteral("Orvalis:-WordObject Printing  DOC ..."));

        timedOut = WaitForPrinterAnswer(std::chrono::seconds(TimeoutSeconds()), hooks, workFolder,
                                        WordObject->PrinterSideProcess())
            == PrinterWaitEnd::TimedOut;
    } catch (const EngineError &e) {
        FreeWordObject();
        LastStatusText.set(e.text());
        WriteRunLog(QStringLiteral("Orvalis:-") + e.text());
        return;
    } catch (...) {
        FreeWordObject();
        throw;
    }
    FreeWordObject();

    if (timedOut) {
        EndPrinterHelpers();
        const QString text = QStringLiteral("The virtual printer did not answer within %1 seconds").arg(TimeoutSeconds());
        LastStatusText.set(text);
        WriteRunLog(QStringLiteral("Orvalis:-") + text);
        return;
    }
    if (PrinterSucceeded && !CancelRequested) {
        DocumentConverted = true;
        EpubResult notStarted;
        if (!StartEpubConversion(documentPath, workFolder, epubPath, EpubConversionTimeLimit, hooks.epubDone,
                                 &notStarted)) {
            if (hooks.epubDone)
                hooks.epubDone(notStarted);
        }
        WriteRunLog(QStringLiteral("Orvalis:-Create output file ...") + epubPath);
    }
}

namespace {

int Fail(int code, const QString &reason)
{
    const QByteArray line = QStringLiteral("orvalis: %1\n").arg(reason).toLocal8Bit();
    std::fputs(line.constData(), stderr);
    WriteRunLog(QStringLiteral("Orvalis:-") + reason);
    return code;
}

QString SignalName(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT (Ctrl+C)");
    case SIGHUP: return QStringLiteral("SIGHUP");
    case 0: return QStringLiteral("a request to stop");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

// A conversion that a termination signal stopped, once what it started has been ended.
int Stopped(const QString &input)
{
    return Fail(StoppedBySignal, QStringLiteral("stopped by %1: the conversion of %2 was ended and nothing of it is kept")
                                     .arg(SignalName(CancelSignal), input));
}

// The work folder as the window's first show prepares it, but never with a dialog: with
// no work folder the default one on drive C is created.
QString PrepareCommandLineWorkFolder(QString *reason)
{
    if (WorkFolderExists()) {
        if (!WriteExchangeFiles(reason))
            return {};
    } else {
        const QString folder = WorkFolderOnDrive(QLatin1Char('C'));
        if (folder.isEmpty() || !CreateWorkFolder(folder, reason) || !WriteExchangeFilesTo(folder, reason)) {
            if (reason->isEmpty())
                *reason = QStringLiteral("drive C: is not mapped");
            *reason = QStringLiteral("the work folder %1 could not be created: %2").arg(folder, *reason);
            return {};
        }
        WriteRunLog(QStringLiteral("Orvalis:-Created the work folder ") + folder);
    }
    const QString workFolder = ConversionWorkFolder(reason);
    // A hot directory sharing this work folder holds its files back meanwhile.
    QString notMarked;
    if (!workFolder.isEmpty() && !WorkFolderUsers::join(workFolder, &notMarked))
        WriteRunLog(QStringLiteral("Orvalis:-work folder not marked as used: ") + notMarked);
    return workFolder;
}

// The path as given when it is usable so, else trimmed: the shell may pass blanks that
// belong to the name, and a pasted path may carry blanks that do not.
QString ArgumentPath(const QString &argument, const std::function<bool(const QString &)> &usableAsGiven)
{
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

bool EnsurePrinterInstalled(QString *reason)
{
    const QString printer = QString::fromLatin1(VirtualPrinterName);
    if (platform::IsPrinterInstalled(printer))
        return true;
    const int code = platform::RunAndWait(platform::ProgramFile(QString::fromLatin1(PrinterInstallerProgram)),
                                          {QStringLiteral("install")}, 60s, true);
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
        return book.suffix().compare(QLatin1String("epub"), Qt::CaseInsensitive) == 0 && QFileInfo(book.absolutePath()).isDir();
    });
}

int ConvertFromCommandLine(const QString &inputArgument, const QString &outputArgument)
{
    if (inputArgument.trimmed().isEmpty() || outputArgument.trimmed().isEmpty())
        return NoCommandLineConversion;
    const QString input = CommandLineDocumentPath(inputArgument);
    const QString output = CommandLineBookPath(outputArgument);
    const QFileInfo document(input);

    if (platform::FindGhostscript().isEmpty())
        return Fail(GhostscriptMissing, QStringLiteral("Ghostscript (gs) is not installed"));
    if (!document.exists()) {
        if (NotValidUtf8(input))
            return Fail(InputNotAccepted, NotValidUtf8Reason(QStringLiteral("document"), input));
        return Fail(InputMissing, QStringLiteral("the input file %1 does not exist").arg(input));
    }
    if (NotValidUtf8(output))
        return Fail(OutputNotEpub, NotValidUtf8Reason(QStringLiteral("book"), output));
    const QString unwritable = BookPathProblem(output);
    if (!unwritable.isEmpty())
        return Fail(OutputFolderMissing, unwritable);
    if (document.isDir())
        return Fail(InputNotAccepted, QStringLiteral("%1 is a folder, not a document").arg(input));
    if (!IsAcceptedDocument(input))
        return Fail(InputNotAccepted, QStringLiteral("%1 is not a DOC, DOCX, DOT, TXT, RTF or WRI document").arg(input));
    if (QFile readable(input); !readable.open(QIODevice::ReadOnly))
        return Fail(InputNotAccepted, QStringLiteral("the document %1 cannot be read: %2").arg(input, readable.errorString()));
    if (QFileInfo(output).suffix().toUpper() != QStringLiteral("EPUB") || !output.contains(QLatin1Char('.')))
        return Fail(OutputNotEpub, QStringLiteral("the output %1 does not end in .epub").arg(output));
    const QString outputFolder = QFileInfo(output).absolutePath();

    QString reason;
    const QString workFolder = PrepareCommandLineWorkFolder(&reason);
    if (workFolder.isEmpty())
        return Fail(NoWorkFolder, reason);
    SetConfigOutputFolderIn(workFolder, outputFolder);
    if (!EnsurePrinterInstalled(&reason))
        return Fail(PrinterFailed, reason);
    PrepareEngine();

    if (CancelRequested)
        return Stopped(input);
    QString openFailure;
    if (!OpenWordDocument(input, &openFailure)) {
        FreeWordObject();
        if (CancelRequested)
            return Stopped(input);
        return Fail(InputNotAccepted, QStringLiteral("the document engine could not open %1: %2").arg(input, openFailure.simplified()));
    }
    SetDefaultPrinter();

    int code = PrinterNoAnswer;
    QString printerFailure;
    try {
        Sleep(200ms);
        WriteOutputFileName(workFolder, BaseName(output));
        WriteRunLog(QStringLiteral("Orvalis:-Set Dest PDF name to save(noext) : ") + BaseName(input) + QStringLiteral(" OK "));
        Print(workFolder);
        WriteRunLog(QStringLiteral("Orvalis:-WordObject Printing  DOC ..."));
        // The answer is read as soon as the printer side has written it, and every half
        // second in case that was missed. A printer side writes its answer before it ends,
        // so the read after its end is the last one.
        PrinterAnswerWatch answerWatch(workFolder, WordObject->PrinterSideProcess());
        const QDeadlineTimer deadline{std::chrono::seconds(TimeoutSeconds())};
        while (!deadline.hasExpired() && !CancelRequested) {
            answerWatch.waitForAnswer(std::min(500ms, std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()))));
            const bool ended = answerWatch.printerSideEnded();
            const QString answer = ReadProcessResultIn(workFolder).trimmed();
            if (answer == QLatin1String(ResultSucceeded)) {
                code = Converted;
                break;
            }
            if (answer == QLatin1String(ResultFailed) || ended) {
                code = PrinterFailed;
                printerFailure = PrinterFailureReason(workFolder, answer != QLatin1String(ResultFailed));
                break;
            }
        }
    } catch (const EngineError &e) {
        FreeWordObject();
        RestoreDefaultPrinter();
        if (CancelRequested)
            return Stopped(input);
        return Fail(PrinterFailed, e.text());
    }
    // Closing the document is what removes the engine's private copy of it.
    FreeWordObject();

    if (CancelRequested && code != Converted) {
        EndPrinterHelpers();
        RestoreDefaultPrinter();
        return Stopped(input);
    }
    if (code == PrinterNoAnswer) {
        EndPrinterHelpers();
        RestoreDefaultPrinter();
        return Fail(code, QStringLiteral("the virtual printer did not answer within %1 seconds").arg(TimeoutSeconds()));
    }
    if (code == PrinterFailed) {
        RestoreDefaultPrinter();
        return Fail(code, util::WithReason(QStringLiteral("the virtual printer could not print %1").arg(input), printerFailure));
    }
    const EpubResult book = RunEpubConversion(workFolder, output, EpubConversionTimeLimit);
    WriteRunLog(QStringLiteral("Orvalis:- command Create output file ...") + output);
    RestoreDefaultPrinter();
    if (!book.succeeded && CancelRequested)
        return Stopped(input);
    if (!book.succeeded)
        return Fail(EpubConverterFailed, book.reason);
    return Converted;
}
