#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class SingleInstanceLock;
}

// How a start that found another instance running ends.
enum class SecondStartOutcome {
    BroughtForward,      // the running one answered and brings its window forward
    NotReached,          // the running one did not answer (no window yet, or none at all)
    ConversionRefused,   // a command-line conversion is not run beside it
    DocumentsHandedOver, // "--add": the running one took the documents into its list
};

// The one line a second start writes on standard error; runningProcess 0 when unknown.
QString SecondStartReason(SecondStartOutcome outcome, qint64 runningProcess);

// A start that found the lock held: without conversion paths it asks the running instance to
// bring its window forward (with "--add", to take the documents into its list as well), and
// shows the "already running" box only when that one could not be reached; with them it
// shows nothing. Either way it says why on standard error. The answer is the process's exit
// code: 0 for documents handed over, else 10.
int RunSecondStart(const QStringList &arguments, const platform::SingleInstanceLock &lock);
