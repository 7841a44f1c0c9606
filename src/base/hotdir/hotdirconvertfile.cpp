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

// Tells both logs why a document was not converted.
void LogRefusal(const QString &filePath, const QString &reason, const HotdirFileSettings &settings)
{
    const QString text = QStringLiteral("%1 refused: %2").arg(filePath, reason);
    WriteRunLog(QStringLiteral("Orvalis:-") + text);
    TFileLogs::WriteLog(settings.logFolder, FillText(Strings[LogLineText], {Strings[HotDirectoryLogSourceText], text}));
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
        LogRefusal(filePath, why, settings);
        return;
    }

    auto outcome = std::make_shared<std::promise<EpubResult>>();
    std::future<EpubResult> book = outcome->get_future();
    ConversionHooks conversionHooks;
    conversionHooks.epubDone = [outcome](const EpubResult &result) {
        try {
            outcome->set_value(result);
        } catch (const std::future_error &) {
        }
    };
    const ConvertFunction convert = hooks.convert ? hooks.convert : ConvertFunction(ConvertDocument);
    const bool printed = convert(convertPath, stop, conversionHooks).end == PrintOutcome::End::Printed;
    platform::RunFiles::remove(convertPath);

    QString error;
    if (!TFileLogs::WriteLog(settings.logFolder, HotdirFileEntry(QFileInfo(filePath).fileName()), &error)) {
        WriteRunLog(QStringLiteral("Orvalis:-hot directory log not written: ") + error);
        return;
    }
    if (epubPath != natural) {
        TFileLogs::WriteLog(
            settings.logFolder,
            FillText(Strings[LogLineText],
                     {Strings[HotDirectoryLogSourceText],
                      QStringLiteral("%1 saved as %2: %3 holds another "
                                     "document, or an earlier version "
                                     "of this one")
                          .arg(filePath, QFileInfo(epubPath).fileName(), QFileInfo(natural).fileName())}));
    }

    if (!settings.deleteSource)
        return;
    // The source goes only once its book exists.
    bool produced = false;
    if (printed && book.wait_for(hooks.epubWaitLimit) == std::future_status::ready) {
        const EpubResult result = book.get();
        produced = result.succeeded && QFileInfo::exists(result.epubPath);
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
            LogRefusal(filePath, refusal, settings);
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
    } catch (...) {
        // A worker's error ends its file quietly; the done report still goes out.
    }
}
