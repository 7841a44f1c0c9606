#include "base/conversion/printerhandshake.h"

#include "base/conversion/printeranswerwatch.h"
#include "base/lang/languagestrings.h"
#include "base/runlog/runlog.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"


std::atomic<bool> PrinterWaiting{false};
std::atomic<bool> PrinterSucceeded{false};
std::atomic<bool> DocumentConverted{false};
std::atomic<bool> CancelRequested{false};

GuardedString LastStatusText;
GuardedString OutputFolder;

namespace {

constexpr int PrinterFailedText = 106;

std::atomic<bool> g_pollRunning{false};

} // namespace

QString PrinterPollIn(const QString &workFolder)
{
    if (g_pollRunning.exchange(true))
        return QString::fromLatin1(ResultNothing);
    const QString answer = ReadProcessResultIn(workFolder).trimmed();
    if (answer == QLatin1String(ResultSucceeded)) {
        PrinterSucceeded = true;
        PrinterWaiting = false;
        WriteRunLog(QStringLiteral("Orvalis:-Get G_CreatePdf OK MSG "));
    } else if (answer == QLatin1String(ResultFailed)) {
        LastStatusText.set(Strings[PrinterFailedText]);
        PrinterSucceeded = false;
        PrinterWaiting = false;
        WriteRunLog(QStringLiteral("Orvalis:-Get G_CreatePdf Failed MSG "));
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
                                    const QString &workFolder)
{
    PrinterAnswerWatch answerWatch(workFolder);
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
        if (answerWatch.waitForAnswer(std::chrono::milliseconds(100)))
            PrinterPollIn(workFolder);
    }
    if (hooks.waitFinished)
        hooks.waitFinished();
    return end;
}
