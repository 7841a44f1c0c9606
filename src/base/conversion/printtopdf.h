#pragma once

#include "base/util/cancellation.h"
#include "base/conversion/printerhandshake.h"

#include <QString>

#include <chrono>

// The one step every conversion takes, whoever asks (the batch run, the hot directory, the
// command line): the engine opens the document, prints it to the virtual printer, and the
// printer side's answer is waited for. The document is closed and the default printer put
// back on every path; a printer side that did not answer in time or was stopped is ended.
// ConversionState follows it. The PDF it leaves is the work folder's "tmp.pdf".

struct PrintJob {
    QString documentPath;
    QString workFolder;
    // The PDF's name without extension, as the printer side is told it.
    QString pdfName;
    // The virtual printer is the default printer while this job prints (the command line;
    // the window makes it the default for as long as it runs).
    bool asDefaultPrinter = false;
    // Pauses kept from the conversion's earlier timing, until measurements show they can
    // go: before opening (the previous document's printer side lets go of the exchange
    // files), and between opening and naming the PDF (the engine settles on the document).
    std::chrono::milliseconds pauseBeforeOpening{0};
    std::chrono::milliseconds pauseAfterOpening{0};
};

// The pauses of the window's conversions and of the command line's.
PrintJob WindowPrintJob();
PrintJob CommandLinePrintJob();

struct PrintOutcome {
    enum class End {
        Printed,   // the printer side made the PDF
        NotOpened, // the engine could not open the document; reason is the engine's
        Failed,    // the engine could not print it, or the printer side failed; reason says why
        TimedOut,  // the printer side did not answer within the time-out; reason says so
        Cancelled, // the stop was requested
    };
    End end = End::Failed;
    QString reason;
    bool printerFailed = false; // with Failed: the printer side, not the engine, failed
    // With NotOpened or Failed: the engine refused the document for a reason of its own and
    // runs on; another try, on any machine, fails alike. False for the machine's failures.
    bool documentRefused = false;
};

// A stuck engine or printer is given up on after the time-out setting, never less than this.
inline constexpr int MinimumTimeoutSeconds = 60;
// The printer's time-out in seconds: the setting, never less than the minimum.
int PrinterTimeoutSeconds();

PrintOutcome PrintToPdf(const PrintJob &job, const Cancellation &stop, const PrinterWaitHooks &hooks = {});
