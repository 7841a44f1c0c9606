#pragma once

#include <QString>

#include <sys/types.h>

// Starting, finding and stopping the Orvalis printer of one user.
namespace printerapp {

// The user whose printer and queue a command is about: the one who runs it, or under sudo
// the one who called sudo (whose runtime folder is /run/user/<uid>).
struct PrinterOwner {
    QString name;
    uid_t uid = 0;
    QString runtimeFolder; // empty, with `problem`, when the owner has none
    QString problem;
    bool throughSudo = false;
};
PrinterOwner FindOwner();

// The process id of the owner's running printer; 0 when none runs (its lock is free).
qint64 RunningPrinter(const QString &runtimeFolder);

// Whether the printer answers on its socket.
bool PrinterAnswers(const QString &runtimeFolder);

enum class PrinterStart { Started, AlreadyRunning, Failed };
// Starts the printer in the background (it outlives this process) and waits until it
// answers, at most ten seconds; on failure *message holds its reason.
PrinterStart StartPrinter(const QString &runtimeFolder, QString *message);

// Asks the printer to end (the print in hand is stopped) and waits for it, at most thirty
// seconds before it is killed. True when none runs afterwards.
bool StopPrinter(const QString &runtimeFolder, QString *message);

} // namespace printerapp
