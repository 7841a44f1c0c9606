#include "base/conversion/printerhandshake.h"

#include "base/conversion/printeranswerwatch.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/runlog/runlog.h"
#include "base/util/reasontext.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"


std::atomic<bool> PrinterWaiting{false};
std::atomic<bool> PrinterSucceeded{false};
std::atomic<bool> DocumentConverted{false};
std::atomic<bool> CancelRequested{false};
std::atomic<int> CancelSignal{0};

GuardedString LastStatusText;
GuardedString OutputFolder;

namespace {

std::atomic<bool> g_pollRunning{false};

} // namespace

QString PrinterFailureReason(const QString &workFolder, bool endedWithoutAnswer)
{
    const QString said = ReadProcessReasonIn(workFolder);
    if (!endedWithoutAnswer)
        return said;
    return util::WithReason(QStringLiteral("the virtual printer ended without answering"), said);
}

QString PrinterPollIn(const QString &workFolder, bool printerSideEnded)
{
    if (g_pollRunning.exchange(true))
        return QString::fromLatin1(ResultNothing);
    const QString answer = ReadProcessResultIn(workFolder).trimmed();
    const bool failed = answer == QLatin1String(ResultFailed);
    if (answer == QLatin1String(ResultSucceeded)) {
        PrinterSucceeded = true;
        PrinterWaiting = false;
        WriteRunLog(QStringLiteral("Orvalis:-Get G_CreatePdf OK MSG "));
    } else if (failed || (printerSideEnded && PrinterWaiting)) {
        // The reason goes beside the printer's failure text, which stays what it is.
        const QString reason = PrinterFailureReason(workFolder, !failed);
        LastStatusText.set(util::WithReason(Strings[PrinterFailedText], reason));
        PrinterSucceeded = false;
        PrinterWaiting = false;
        WriteRunLog(QStringLiteral("Orvalis:-Get G_CreatePdf Failed MSG ") + reason);
    }
    g_pollRunning = false;
    return answer;
}

QString PrinterPoll()
{
    return PrinterPollIn(FindExchangeFolder());
}

namespace {

// Clears PrinterWaiting when the wait is left, also by an exception.
struct WaitingScope {
    WaitingScope() { PrinterWaiting = true; }
    ~WaitingScope() { PrinterWaiting = false; }
    WaitingScope(const WaitingScope &) = delete;
    WaitingScope &operator=(const WaitingScope &) = delete;
};

} // namespace

PrinterWaitEnd WaitForPrinterAnswer(std::chrono::milliseconds timeout, const PrinterWaitHooks &hooks,
                                    const QString &workFolder, qint64 printerSide)
{
    PrinterAnswerWatch answerWatch(workFolder, printerSide);
    WaitingScope waiting;
    if (hooks.waitStarted)
        hooks.waitStarted();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    PrinterWaitEnd end = PrinterWaitEnd::Answered;
    while (PrinterWaiting) {
        if (CancelRequested) {
            end = PrinterWaitEnd::Cancelled;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            end = PrinterWaitEnd::TimedOut;
            break;
        }
        if (hooks.waitStep)
            hooks.waitStep();
        // Once the printer side has ended, every step reads until the answer it left is
        // taken, by this wait or by the window's poll, or its absence is.
        if (answerWatch.waitForAnswer(std::chrono::milliseconds(100)) || answerWatch.printerSideEnded())
            PrinterPollIn(workFolder, answerWatch.printerSideEnded());
    }
    if (hooks.waitFinished)
        hooks.waitFinished();
    return end;
}
