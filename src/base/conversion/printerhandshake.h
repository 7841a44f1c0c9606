#pragma once

#include "base/workfolder/guardedstring.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>

// The outcome of one print to the virtual printer, shared by the user-interface thread
// (the printer poll) and the conversion's worker thread.
extern std::atomic<bool> PrinterWaiting;    // printed, waiting for the printer's answer
extern std::atomic<bool> PrinterSucceeded;  // the last answer was success
extern std::atomic<bool> DocumentConverted; // the current document reached the ePub step
extern std::atomic<bool> CancelRequested;   // the user asked to stop
extern std::atomic<int> CancelSignal;       // the termination signal that asked, 0 when the user did

// The most recent per-document status text.
extern GuardedString LastStatusText;
// The output folder of the current batch run or hot directory conversion.
extern GuardedString OutputFolder;

// One printer poll, called on every tick of the main window's status timer while a
// conversion may be waiting: reads the answer with ReadProcessResult (which sets the file
// back to "2"). "0" marks success and ends the wait; "1" marks failure, sets
// LastStatusText to Strings[PrinterFailedText] followed by the printer side's reason when it gave one,
// and ends the wait; anything else changes nothing. A poll that starts while another still
// runs does nothing. Answers what was read ("2" also when the poll was skipped).
// With printerSideEnded, a wait that finds no answer ends as a failure at once: the printer
// side ended without answering.
QString PrinterPoll();
QString PrinterPollIn(const QString &workFolder, bool printerSideEnded = false);

// Why the printer side failed, for the user: what it said in the work folder; for a
// printer side that ended without answering, that it did, and what it said if anything.
QString PrinterFailureReason(const QString &workFolder, bool endedWithoutAnswer);

// What the caller's window shows while a conversion waits for the printer; every hook is
// optional and called on the conversion's thread.
struct PrinterWaitHooks {
    std::function<void()> waitStarted;  // the bar goes to 1
    std::function<void()> waitStep;     // the bar advances by one, wrapping to 1 at its maximum
    std::function<void()> waitFinished; // the bar goes to its maximum
};

enum class PrinterWaitEnd { Answered, Cancelled, TimedOut };

// The wait after printing: PrinterWaiting is set while it lasts and cleared when it ends,
// whatever ends it (the poll's answer, CancelRequested, the time-out, an error in a hook),
// so no later conversion or dispatch ever finds a wait that belongs to nobody. Steps every
// 100 ms; with the work folder given, the answer is read the moment the printer side has
// written it, without waiting for the window's poll, and with the printer side's process
// given too, a printer side that ends without answering ends the wait as a failure at once.
PrinterWaitEnd WaitForPrinterAnswer(std::chrono::milliseconds timeout, const PrinterWaitHooks &hooks = {},
                                    const QString &workFolder = {}, qint64 printerSide = 0);
