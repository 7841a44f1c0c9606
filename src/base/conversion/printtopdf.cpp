#include "base/conversion/printtopdf.h"

#include "base/conversion/conversionstate.h"
#include "base/conversion/defaultprinter.h"
#include "base/conversion/wordobject.h"
#include "base/engine/documentengine.h"
#include "base/platform/processes.h"
#include "base/printer/printerhelpers.h"
#include "base/runlog/runlog.h"
#include "base/settings/securityset.h"
#include "base/util/paths.h"
#include "base/workfolder/exchangefiles.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Opening and laying out a long document can take the engine minutes (a 100,000-line text
// takes a minute on an idle machine); the time-out set in the options is the printer's.
constexpr int EngineWorkTimeoutFactor = 10;

// A printer side that has answered only closes its exchange files and ends; one that takes
// longer than this is stuck and is ended.
constexpr auto PrinterSideEndLimit = 10s;

// The printer side's turn ends with its process: it may still remove its reason file after
// answering, and the next job writes that file afresh.
void LetPrinterSideEnd(qint64 printerSide)
{
    if (printerSide > 0 && !platform::WaitForProcessEnd(printerSide, PrinterSideEndLimit))
        platform::KillProcessTree(printerSide);
}

// The engine's turn for this job: told the job's bounds and stop, and on every way out the
// document closed (which removes the engine's private copy), the stop forgotten and the
// default printer put back when the job made it the default.
class EngineTurn {
public:
    explicit EngineTurn(const Cancellation &stop)
    {
        engine::DocumentEngine &documentEngine = engine::DocumentEngine::instance();
        documentEngine.setDocumentTimeout(PrinterTimeoutSeconds() * EngineWorkTimeoutFactor);
        documentEngine.setIdleSeconds(SecuritySet ? SecuritySet->hEngineIdle : 600);
        documentEngine.setNoticeHandler([](const QString &notice) { WriteRunLog(QStringLiteral("Orvalis:-") + notice); });
        documentEngine.setStopCheck([&stop] { return stop.isRequested(); });
    }
    ~EngineTurn()
    {
        FreeWordObject();
        engine::DocumentEngine::instance().setStopCheck({});
        if (m_defaultPrinterSet)
            RestoreDefaultPrinter();
    }
    EngineTurn(const EngineTurn &) = delete;
    EngineTurn &operator=(const EngineTurn &) = delete;

    void makeVirtualPrinterDefault()
    {
        SetDefaultPrinter();
        m_defaultPrinterSet = true;
    }

private:
    bool m_defaultPrinterSet = false;
};

void Print(const QString &workFolder)
{
    const PrintChoice choice = PrintChoiceOf(SecuritySet);
    WordObject->PrintDocument(choice.pageType, choice.item, choice.fromPage, choice.toPage, choice.useRange,
                              workFolder);
}

PrintOutcome Outcome(PrintOutcome::End end, const QString &reason = {})
{
    PrintOutcome outcome;
    outcome.end = end;
    outcome.reason = reason;
    return outcome;
}

} // namespace

PrintChoice PrintChoiceOf(const TSecuritySet *settings)
{
    PrintChoice choice;
    if (!settings || !settings->hifPagerange)
        return choice;
    choice.pageType = settings->hPrint;
    choice.item = settings->hMulitplepages;
    choice.fromPage = settings->hPrintFrom;
    choice.toPage = settings->hPrintTo;
    choice.useRange = settings->hPagerange;
    return choice;
}

int PrinterTimeoutSeconds()
{
    const int configured = SecuritySet ? SecuritySet->hTimeout : MinimumTimeoutSeconds;
    return std::max(configured, MinimumTimeoutSeconds);
}

PrintJob WindowPrintJob()
{
    return PrintJob();
}

PrintJob CommandLinePrintJob()
{
    PrintJob job;
    job.asDefaultPrinter = true;
    return job;
}

PrintOutcome PrintToPdf(const PrintJob &job, const Cancellation &stop, const PrinterWaitHooks &hooks,
                        const std::function<void()> &printed)
{
    EngineTurn turn(stop);
    if (stop.isRequested())
        return Outcome(PrintOutcome::End::Cancelled);
    QString openFailure;
    OpenFailure failure = OpenFailure::None;
    if (!OpenWordDocument(job.documentPath, &openFailure, &failure)) {
        if (stop.isRequested())
            return Outcome(PrintOutcome::End::Cancelled);
        // The engine that did not start is not the document's fault.
        PrintOutcome notOpened = Outcome(
            failure == OpenFailure::EngineNotStarted ? PrintOutcome::End::Failed : PrintOutcome::End::NotOpened, openFailure);
        notOpened.documentRefused = failure == OpenFailure::DocumentRefused;
        return notOpened;
    }
    if (job.asDefaultPrinter)
        turn.makeVirtualPrinterDefault();

    const int timeoutSeconds = PrinterTimeoutSeconds();
    PrinterWaitResult wait;
    qint64 printerSide = 0;
    try {
        WriteOutputFileName(job.workFolder, job.pdfName);
        WriteRunLog(QStringLiteral("Orvalis:-Set Dest PDF name to save(noext) : ") + util::FileNameWithoutExt(job.documentPath)
                    + QStringLiteral(" OK "));
        Print(job.workFolder);
        WriteRunLog(QStringLiteral("Orvalis:-WordObject Printing  DOC ..."));
        printerSide = WordObject->PrinterSideProcess();
        wait = WaitForPrinterAnswer(std::chrono::seconds(timeoutSeconds), stop, hooks, job.workFolder, printerSide);
    } catch (const EngineError &e) {
        PrintOutcome failed =
            Outcome(stop.isRequested() ? PrintOutcome::End::Cancelled : PrintOutcome::End::Failed, e.text());
        failed.documentRefused = e.documentRefused();
        return failed;
    }

    switch (wait.end) {
    case PrinterWaitEnd::Answered: {
        LetPrinterSideEnd(printerSide);
        if (wait.answer.kind == PrinterAnswer::Kind::Succeeded) {
            if (stop.isRequested())
                return Outcome(PrintOutcome::End::Cancelled);
            if (printed)
                printed();
            return Outcome(PrintOutcome::End::Printed);
        }
        PrintOutcome failed = Outcome(PrintOutcome::End::Failed, wait.answer.reason);
        failed.printerFailed = true;
        return failed;
    }
    case PrinterWaitEnd::TimedOut:
        // A printer side that has not answered by now is stuck; nothing waits on it again.
        EndPrinterHelpers();
        return Outcome(PrintOutcome::End::TimedOut,
                       QStringLiteral("the virtual printer did not answer within %1 seconds").arg(timeoutSeconds));
    case PrinterWaitEnd::Cancelled:
        EndPrinterHelpers();
        return Outcome(PrintOutcome::End::Cancelled);
    }
    return Outcome(PrintOutcome::End::Failed);
}
