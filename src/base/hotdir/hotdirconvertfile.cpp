#include "base/hotdir/hotdirconvertfile.h"

#include "base/hotdir/hotdiroutputnames.h"
#include "base/hotdir/hotdirsource.h"
#include "base/hotdir/tfilelogs.h"
#include "base/lang/filltext.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/platform/runfiles.h"
#include "base/platform/userfolders.h"
#include "base/runlog/runlog.h"
#include "base/workfolder/converterfolders.h"
#include "base/workfolder/exchangefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <future>
#include <memory>

std::atomic<bool> HotdirBusy{false};

namespace {

// Calls the done hook however the file's turn ends.
struct DoneAtExit {
    const std::function<void()> &done;
    ~DoneAtExit()
    {
        if (done)
            done();
    }
};

// The file's outcome, told once: the count of the service, and the hot directory's log.
void TellFailure(const QString &filePath, const QString &reason, const HotdirFileSettings &settings,
                 const HotdirFileHooks &hooks)
{
    TFileLogs::WriteLog(settings.logFolder, HotdirFailedEntry(QFileInfo(filePath).fileName(), reason));
    if (hooks.outcome)
        hooks.outcome(false);
}

// Tells both logs why a document was not converted.
void LogRefusal(const QString &filePath, const QString &reason, const HotdirFileSettings &settings,
                const HotdirFileHooks &hooks)
{
    const QString text = QStringLiteral("%1 refused: %2").arg(filePath, reason);
    WriteRunLog(QStringLiteral("Orvalis:-") + text);
    TellFailure(filePath, text, settings, hooks);
}

// A row status as the hot directory's log gives it after "Failed: NAME: ": without a
// "Failed: " of its own.
QString FailureReason(const PrintOutcome &outcome)
{
    if (outcome.end == PrintOutcome::End::Cancelled)
        return Strings[CancelledText];
    QString reason = outcome.reason.trimmed();
    const QString failed = QStringLiteral("Failed: ");
    if (reason.startsWith(failed, Qt::CaseInsensitive))
        reason = reason.mid(failed.size());
    return reason.isEmpty() ? QStringLiteral("the document gave no PDF") : reason;
}

// A private copy of the source, taken through one descriptor opened without following a
// link, under the name the ePub is to have: the engine opens what it converts by name and
// takes the book's name from it, so it never sees the shared folder. Empty, with the
// reason, when the source is refused or the copy cannot be made.
QString StageUnderName(const QString &sourcePath, const QString &epubPath, const QString &inputFolder,
                       HotdirSourceIdentity *identity, QString *why)
{
    const QString folder = GetTempFolder() + QStringLiteral("hotdir/");
    if (GetTempFolder().isEmpty() || !platform::UserFolders::makePrivatePath(folder)) {
        *why = QStringLiteral("no private folder to copy it to");
        return {};
    }
    const QString staged = folder + QFileInfo(epubPath).completeBaseName() + QLatin1Char('.')
        + QFileInfo(sourcePath).suffix();
    // A run that is killed meanwhile leaves it to the next start to remove.
    platform::RunFiles::note(staged);
    if (const auto copied = CopyRegularFile(sourcePath, staged, inputFolder, why)) {
        *identity = *copied;
        return staged;
    }
    platform::RunFiles::remove(staged);
    return {};
}

void RunConversion(const QString &filePath, const HotdirFileSettings &settings, HotdirOutputNames &outputNames,
                   const Cancellation &stop, const HotdirFileHooks &hooks)
{
    const QString natural = EpubPathFor(settings.outputFolder, filePath);
    const QString epubPath = outputNames.claim(natural, filePath);
    HotdirSourceIdentity converted;
    QString why;
    const QString convertPath = StageUnderName(filePath, epubPath, settings.inputFolder, &converted, &why);
    if (convertPath.isEmpty()) {
        LogRefusal(filePath, why, settings, hooks);
        return;
    }

    // The book's outcome comes from the converter's thread, maybe after this worker ended:
    // its log line and count are written there, so the next document need not wait for it.
    auto outcome = std::make_shared<std::promise<EpubResult>>();
    std::future<EpubResult> book = outcome->get_future();
    auto logWritten = std::make_shared<std::atomic<bool>>(false);
    const QString fileName = QFileInfo(filePath).fileName();
    const QString renamed = epubPath == natural
        ? QString()
        : QStringLiteral("%1 saved as %2: %3 holds another document, or an earlier version of this one")
              .arg(filePath, QFileInfo(epubPath).fileName(), QFileInfo(natural).fileName());
    ConversionHooks conversionHooks;
    conversionHooks.epubDone = [outcome, logWritten, settings, fileName, renamed,
                                told = hooks.outcome](const EpubResult &result) {
        QString error;
        if (result.succeeded) {
            logWritten->store(TFileLogs::WriteLog(settings.logFolder, HotdirFileEntry(fileName), &error));
            if (!renamed.isEmpty())
                TFileLogs::WriteLog(settings.logFolder, HotdirNoteEntry(renamed));
        } else {
            const QString reason =
                result.reason.isEmpty() ? QStringLiteral("the ePub converter made no book") : result.reason;
            logWritten->store(TFileLogs::WriteLog(settings.logFolder, HotdirFailedEntry(fileName, reason), &error));
        }
        if (!logWritten->load())
            WriteRunLog(QStringLiteral("Orvalis:-hot directory log not written: ") + error);
        if (told)
            told(result.succeeded);
        try {
            outcome->set_value(result);
        } catch (const std::future_error &) {
        }
    };
    const ConvertFunction convert = hooks.convert ? hooks.convert : ConvertFunction(ConvertDocument);
    const PrintOutcome printedOutcome = convert(convertPath, stop, conversionHooks);
    const bool printed = printedOutcome.end == PrintOutcome::End::Printed;
    platform::RunFiles::remove(convertPath);
    if (!printed) {
        TellFailure(filePath, FailureReason(printedOutcome), settings, hooks);
        return;
    }

    if (!settings.deleteSource)
        return;
    // The source goes only once its book exists.
    bool produced = false;
    if (book.wait_for(hooks.epubWaitLimit) == std::future_status::ready) {
        const EpubResult result = book.get();
        // A source whose outcome the log does not hold stays.
        produced = result.succeeded && QFileInfo::exists(result.epubPath) && logWritten->load();
    }
    if (!produced) {
        WriteRunLog(QStringLiteral("Orvalis:-source kept, no ePub was produced: ") + filePath);
        return;
    }
    // Written again since its copy was taken: that version's close queues it once more.
    if (RegularFileIdentity(filePath) != converted) {
        WriteRunLog(QStringLiteral("Orvalis:-source kept, it changed while it was converted: ") + filePath);
        return;
    }
    // unlink never follows a link: at worst a name swapped in meanwhile goes, never its target.
    if (QFile::remove(filePath))
        outputNames.keepBook(epubPath);
}

} // namespace

void HotdirConvertFile(const QString &fileName, const QString &filePath, const HotdirFileSettings &settings,
                       HotdirOutputNames &outputNames, const Cancellation &stop, const HotdirFileHooks &hooks)
{
    DoneAtExit doneAtExit{hooks.done};
    try {
        HotdirBusy = true;
        const bool settled = hooks.settledAs && RegularFileIdentity(filePath) == hooks.settledAs;
        if (!settled && !WaitForStableSize(filePath, hooks.stableSize)) {
            // Still being written; its close brings it back into the queue.
            WriteRunLog(QStringLiteral("Orvalis:-still being written, left for later: ") + filePath);
            return;
        }
        const QString refusal = HotdirRefusalReason(filePath);
        if (!refusal.isEmpty()) {
            LogRefusal(filePath, refusal, settings, hooks);
            return;
        }
        if (!RegularFileIdentity(filePath))
            return;
        OutputFolder.set(settings.outputFolder);
        SetConfigOutputFolder(settings.outputFolder);
        if (hooks.status)
            hooks.status(Strings[ConvertingFileText] + fileName);
        if (hooks.progress)
            hooks.progress(QRandomGenerator::global()->bounded(100));
        WriteRunLog(QStringLiteral("Orvalis:-open-------------------------------------> : ") + filePath);
        RunConversion(filePath, settings, outputNames, stop, hooks);
    } catch (const std::exception &e) {
        // A worker's error ends its file; the done report still goes out.
        TellFailure(filePath, QString::fromLocal8Bit(e.what()), settings, hooks);
    } catch (...) {
        TellFailure(filePath, QStringLiteral("an unexpected error"), settings, hooks);
    }
}
