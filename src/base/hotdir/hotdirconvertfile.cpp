#include "base/hotdir/hotdirconvertfile.h"

#include "base/hotdir/hotdiroutputnames.h"
#include "base/hotdir/tfilelogs.h"
#include "base/lang/filltext.h"
#include "base/lang/languagestrings.h"
#include "base/platform/regularfile.h"
#include "base/platform/runfiles.h"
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

// A copy of the source under the name the ePub is to have, in a private folder; the engine
// takes the document's name from the file it is given.
QString StageUnderName(const QString &sourcePath, const QString &epubPath)
{
    const QString folder = GetTempFolder() + QStringLiteral("hotdir/");
    if (GetTempFolder().isEmpty() || !QDir().mkpath(folder))
        return {};
    const QString staged = folder + QFileInfo(epubPath).completeBaseName() + QLatin1Char('.')
        + QFileInfo(sourcePath).suffix();
    // A FIFO or device of a document's name would hold the copy for good.
    if (!platform::RegularFileProblem(sourcePath).isEmpty())
        return {};
    QFile::remove(staged);
    // A run that is killed meanwhile leaves it to the next start to remove.
    platform::RunFiles::note(staged);
    if (QFile::copy(sourcePath, staged))
        return staged;
    platform::RunFiles::remove(staged);
    return {};
}

void RunConversion(const QString &filePath, const HotdirFileSettings &settings, HotdirOutputNames &outputNames,
                   const Cancellation &stop, const HotdirFileHooks &hooks)
{
    const QString natural = EpubPathFor(settings.outputFolder, filePath);
    const QString epubPath = outputNames.claim(natural, filePath);
    QString convertPath = filePath;
    if (epubPath != natural) {
        convertPath = StageUnderName(filePath, epubPath);
        if (convertPath.isEmpty()) {
            WriteRunLog(QStringLiteral("Orvalis:-cannot stage ") + filePath + QStringLiteral(" as ") + epubPath);
            return;
        }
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
    if (convertPath != filePath)
        platform::RunFiles::remove(convertPath);

    QString error;
    if (!TFileLogs::WriteLog(settings.logFolder, HotdirFileEntry(QFileInfo(filePath).fileName()), &error)) {
        WriteRunLog(QStringLiteral("Orvalis:-hot directory log not written: ") + error);
        return;
    }
    if (epubPath != natural) {
        TFileLogs::WriteLog(settings.logFolder,
                            FillText(Strings[100], {Strings[140], QStringLiteral("%1 saved as %2: %3 came from another "
                                                                                 "document")
                                                                      .arg(filePath, QFileInfo(epubPath).fileName(),
                                                                           QFileInfo(natural).fileName())}));
    }

    if (!settings.deleteSource)
        return;
    // The source goes only once its book exists.
    bool produced = false;
    if (printed && book.wait_for(hooks.epubWaitLimit) == std::future_status::ready) {
        const EpubResult result = book.get();
        produced = result.succeeded && QFileInfo::exists(result.epubPath);
    }
    if (produced)
        QFile::remove(filePath);
    else
        WriteRunLog(QStringLiteral("Orvalis:-source kept, no ePub was produced: ") + filePath);
}

} // namespace

void HotdirConvertFile(const QString &fileName, const QString &filePath, const HotdirFileSettings &settings,
                       HotdirOutputNames &outputNames, const Cancellation &stop, const HotdirFileHooks &hooks)
{
    DoneAtExit doneAtExit{hooks.done};
    try {
        HotdirBusy = true;
        if (!WaitForStableSize(filePath, hooks.stableSize)) {
            // Still being written; its close brings it back into the queue.
            WriteRunLog(QStringLiteral("Orvalis:-still being written, left for later: ") + filePath);
            return;
        }
        if (!QFileInfo(filePath).isFile())
            return;
        OutputFolder.set(settings.outputFolder);
        SetConfigOutputFolder(settings.outputFolder);
        if (hooks.status)
            hooks.status(Strings[150] + fileName);
        if (hooks.progress)
            hooks.progress(QRandomGenerator::global()->bounded(100));
        WriteRunLog(QStringLiteral("Orvalis:-open-------------------------------------> : ") + filePath);
        RunConversion(filePath, settings, outputNames, stop, hooks);
    } catch (...) {
        // A worker's error ends its file quietly; the done report still goes out.
    }
}
