#include "base/conversion/printtopdf.h"

#include "base/conversion/conversionstate.h"
#include "base/conversion/defaultprinter.h"
#include "base/conversion/wordobject.h"
#include "base/engine/documentengine.h"
#include "base/printer/printerhelpers.h"
#include "base/runlog/runlog.h"
#include "base/settings/securityset.h"
#include "base/util/paths.h"
#include "base/workfolder/exchangefiles.h"

#include <QThread>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Opening and laying out a long document can take the engine minutes (a 100,000-line text
// takes a minute on an idle machine); the time-out set in the options is the printer's.
constexpr int EngineWorkTimeoutFactor = 10;

void Pause(std::chrono::milliseconds duration)
{
    if (duration > 0ms)
        QThread::msleep(static_cast<unsigned long>(duration.count()));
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
    if (!SecuritySet) {
        WordObject->PrintDocument(0, 0, 0, 0, false, workFolder);
        return;
    }
    WordObject->PrintDocument(SecuritySet->hPrint, SecuritySet->hMulitplepages, SecuritySet->hPrintFrom,
                              SecuritySet->hPrintTo, SecuritySet->hPagerange, workFolder);
}

PrintOutcome Outcome(PrintOutcome::End end, const QString &reason = {})
{
    PrintOutcome outcome;
    outcome.end = end;
    outcome.reason = reason;
    return outcome;
}

} // namespace

int PrinterTimeoutSeconds()
{
    const int configured = SecuritySet ? SecuritySet->hTimeout : MinimumTimeoutSeconds;
    return std::max(configured, MinimumTimeoutSeconds);
}

PrintJob WindowPrintJob()
{
    PrintJob job;
    job.pauseBeforeOpening = 400ms;
    job.pauseAfterOpening = 100ms;
    return job;
}

PrintJob CommandLinePrintJob()
{
    PrintJob job;
    job.asDefaultPrinter = true;
    job.pauseAfterOpening = 200ms;
    return job;
}

PrintOutcome PrintToPdf(const PrintJob &job, const Cancellation &stop, const PrinterWaitHooks &hooks)
{
    EngineTurn turn(stop);
    Pause(job.pauseBeforeOpening);
    if (stop.isRequested())
        return Outcome(PrintOutcome::End::Cancelled);
    QString openFailure;
    bool refused = false;
    if (!OpenWordDocument(job.documentPath, &openFailure, &refused)) {
        PrintOutcome notOpened =
            Outcome(stop.isRequested() ? PrintOutcome::End::Cancelled : PrintOutcome::End::NotOpened, openFailure);
        notOpened.documentRefused = refused;
        return notOpened;
    }
    if (job.asDefaultPrinter)
        turn.makeVirtualPrinterDefault();

    const int timeoutSeconds = PrinterTimeoutSeconds();
    PrinterWaitResult wait;
    try {
        Pause(job.pauseAfterOpening);
        WriteOutputFileName(job.workFolder, job.pdfName);
        WriteRunLog(QStringLiteral("Orvalis:-Set Dest PDF name to save(noext) : ") + util::FileNameWithoutExt(job.documentPath)
                    + QStringLiteral(" OK "));
        Print(job.workFolder);
        WriteRunLog(QStringLiteral("Orvalis:-WordObject Printing  DOC ..."));
        wait = WaitForPrinterAnswer(std::chrono::seconds(timeoutSeconds), stop, hooks, job.workFolder,
                                    WordObject->PrinterSideProcess());
    } catch (const EngineError &e) {
        PrintOutcome failed =
            Outcome(stop.isRequested() ? PrintOutcome::End::Cancelled : PrintOutcome::End::Failed, e.text());
        failed.documentRefused = e.documentRefused();
        return failed;
    }

    switch (wait.end) {
    case PrinterWaitEnd::Answered: {
        if (wait.answer.kind == PrinterAnswer::Kind::Succeeded)
            return Outcome(stop.isRequested() ? PrintOutcome::End::Cancelled : PrintOutcome::End::Printed);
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
