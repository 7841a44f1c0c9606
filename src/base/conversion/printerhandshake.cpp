/*
 * Waits after a print for the printer side's answer in the work folder and turns it into a
 * PrinterAnswer. WaitForPrinterAnswer holds a PrinterAnswerWatch and a WaitingScope for the whole
 * wait. It steps in 100 ms waits and calls ReadPrinterAnswer when the watch woke, when the printer
 * side has ended, or when 500 ms have passed since the last read. ReadPrinterAnswer logs each
 * answer it settles and takes its failure text from PrinterFailureReason.
 */
#include "base/conversion/printerhandshake.h"

#include "base/conversion/conversionstate.h"
#include "base/conversion/printeranswerwatch.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/runlog/runlog.h"
#include "base/util/reasontext.h"
#include "base/workfolder/exchangefiles.h"

namespace {

using namespace std::chrono_literals;

// How often the wait steps (the window's bar moves with it), and how often it reads the
// answer although no change was seen (no inotify, or a change it missed).
constexpr auto WaitStep = 100ms;
constexpr auto ReadAnyway = 500ms;

// Clears the waiting state when the wait is left, also by an exception.
struct WaitingScope {
    WaitingScope() { ConversionState::program().setWaiting(true); }
    ~WaitingScope() { ConversionState::program().setWaiting(false); }
    WaitingScope(const WaitingScope &) = delete;
    WaitingScope &operator=(const WaitingScope &) = delete;
};

} // namespace

QString PrinterFailureReason(const QString &workFolder, bool endedWithoutAnswer)
{
    const QString said = ReadProcessReasonIn(workFolder);
    if (!endedWithoutAnswer)
        return said;
    return util::WithReason(QStringLiteral("the virtual printer ended without answering"), said);
}

QString PrinterFailureStatus(const QString &reason)
{
    return util::WithReason(Strings[PrinterFailedText], reason);
}

PrinterAnswer ReadPrinterAnswer(const QString &workFolder, bool printerSideEnded)
{
    const QString read = ReadProcessResultIn(workFolder).trimmed();
    PrinterAnswer answer;
    if (read == QLatin1String(ResultSucceeded)) {
        answer.kind = PrinterAnswer::Kind::Succeeded;
        WriteRunLog(QStringLiteral("Orvalis:-Get G_CreatePdf OK MSG "));
    } else if (const bool failed = read == QLatin1String(ResultFailed); failed || printerSideEnded) {
        answer.kind = PrinterAnswer::Kind::Failed;
        answer.reason = PrinterFailureReason(workFolder, !failed);
        WriteRunLog(QStringLiteral("Orvalis:-Get G_CreatePdf Failed MSG ") + answer.reason);
    }
    return answer;
}

PrinterWaitResult WaitForPrinterAnswer(std::chrono::milliseconds timeout, const Cancellation &stop,
                                       const PrinterWaitHooks &hooks, const QString &workFolder, qint64 printerSide)
{
    PrinterAnswerWatch answerWatch(workFolder, printerSide);
    WaitingScope waiting;
    if (hooks.waitStarted)
        hooks.waitStarted();
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + timeout;
    // Starting at `start` makes the first step read at once, even when the watch saw no change.
    auto nextRead = start;
    PrinterWaitResult result;
    for (;;) {
        // The stop is checked before the deadline, so a stop that arrives at the deadline still
        // ends the wait as Cancelled.
        if (stop.isRequested()) {
            result.end = PrinterWaitEnd::Cancelled;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            result.end = PrinterWaitEnd::TimedOut;
            break;
        }
        if (hooks.waitStep)
            hooks.waitStep();
        const bool changed = answerWatch.waitForAnswer(WaitStep);
        const auto now = std::chrono::steady_clock::now();
        // Without inotify, each step sleeps 100 ms and returns false, so the answer is read about
        // every fifth step.
        if (!changed && !answerWatch.printerSideEnded() && now < nextRead)
            continue;
        nextRead = now + ReadAnyway;
        result.answer = ReadPrinterAnswer(workFolder, answerWatch.printerSideEnded());
        if (result.answer.kind != PrinterAnswer::Kind::None) {
            result.end = PrinterWaitEnd::Answered;
            break;
        }
    }
    // A hook that throws leaves without this call, but the WaitingScope still clears the waiting
    // state.
    if (hooks.waitFinished)
        hooks.waitFinished();
    return result;
}
