#pragma once

#include "base/util/cancellation.h"

#include <QString>

#include <chrono>
#include <functional>

// The printer side's answer in the work folder ("ProcessResult.dat"), as one read finds it.
struct PrinterAnswer {
    enum class Kind { None, Succeeded, Failed };
    Kind kind = Kind::None;
    // Why it failed: what the printer side said, or that it ended without answering.
    QString reason;
};

// One read of the answer with ReadProcessResultIn (which sets the file back to "2"): "0"
// is success, "1" failure with the printer side's reason, both logged; anything else is no
// answer yet, unless the printer side has ended: then no answer will come, a failure.
PrinterAnswer ReadPrinterAnswer(const QString &workFolder, bool printerSideEnded = false);

// Why the printer side failed, for the user: what it said in the work folder; for a
// printer side that ended without answering, that it did, and what it said if anything.
QString PrinterFailureReason(const QString &workFolder, bool endedWithoutAnswer);

// A printer failure as a document's status: the printer's failure text, which stays what
// it is, and the reason beside it.
QString PrinterFailureStatus(const QString &reason);

// What the caller's window shows while a conversion waits for the printer; every hook is
// optional and called on the conversion's thread.
struct PrinterWaitHooks {
    std::function<void()> waitStarted;  // the bar goes to 1
    std::function<void()> waitStep;     // the bar advances by one, wrapping to 1 at its maximum
    std::function<void()> waitFinished; // the bar goes to its maximum
};

enum class PrinterWaitEnd { Answered, Cancelled, TimedOut };

struct PrinterWaitResult {
    PrinterWaitEnd end = PrinterWaitEnd::TimedOut;
    PrinterAnswer answer; // with Answered: success or failure
};

// The wait after printing. ConversionState's waiting is set while it lasts and cleared
// however it ends (an answer, `stop`, the time-out, an error in a hook), so no later
// conversion or dispatch finds a wait that belongs to nobody. The answer is read the
// moment the printer side has written it and every half second in case that went unseen;
// given the printer side's process, one that ends without answering ends the wait as a
// failure at once.
PrinterWaitResult WaitForPrinterAnswer(std::chrono::milliseconds timeout, const Cancellation &stop,
                                       const PrinterWaitHooks &hooks, const QString &workFolder,
                                       qint64 printerSide = 0);
