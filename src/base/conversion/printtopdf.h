#pragma once

#include "base/util/cancellation.h"
#include "base/conversion/printerhandshake.h"

#include <QString>

#include <functional>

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
};

// The jobs of the window's conversions and of the command line's. No step waits on the
// clock: the engine answers when the document is open and when the job is handed over, the
// printer side when it has written its answer, and its process ends once it has let go of
// the exchange files; the next job starts then.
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

// What a print takes of the Page Setting options. The range, what to print and the odd or
// even pages are the user's only while "Apply Page Setting" is ticked: a switched-off page
// leaves every book whole.
struct PrintChoice {
    int pageType = 0; // position in "All pages in range", "Odd Pages Only", "Even Pages Only"
    int item = 0;     // position in the "Print what:" list
    int fromPage = 0;
    int toPage = 0;
    bool useRange = false;
    bool operator==(const PrintChoice &) const = default;
};
class TSecuritySet;
PrintChoice PrintChoiceOf(const TSecuritySet *settings);

// `printed`, when given, is called once the printer side has made the PDF and before the
// engine closes the document: what comes next (the ePub converter) may start beside the close.
PrintOutcome PrintToPdf(const PrintJob &job, const Cancellation &stop, const PrinterWaitHooks &hooks = {},
                        const std::function<void()> &printed = {});
