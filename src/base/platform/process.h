#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>

namespace platform {

// How a program run by RunProgram ended.
struct RunResult {
    enum class Status {
        Finished,   // ended by itself; exitCode is its exit code
        NotStarted, // could not be started (missing, not executable ...)
        TimedOut,   // the time limit ran out; it and the processes it started were ended
        Crashed,    // ended by a signal
        Stopped,    // options.stop was set; it and the processes it started were ended
    };
    Status status = Status::NotStarted;
    int exitCode = -1;       // the exit code when Finished, otherwise -1
    QByteArray output;       // standard output, when asked for
    QByteArray errors;       // standard error, when asked for
};

struct RunOptions {
    std::chrono::milliseconds timeout{std::chrono::minutes(5)};
    // Hidden: no terminal output and no input. Otherwise the program shares ours.
    bool hidden = true;
    // Keep the program's standard output in RunResult::output.
    bool captureOutput = false;
    // Keep the program's standard error in RunResult::errors (otherwise it is dropped when
    // hidden, shared when not).
    bool captureErrors = false;
    // Empty: the caller's current folder.
    QString workingFolder;
    // Looked at while waiting: once true, the program is ended as on a time-out (a signal
    // handler may set it).
    const std::atomic<bool> *stop = nullptr;
};

// Runs a program with an argument vector (no shell) and waits for it, at most
// options.timeout. The program gets a session of its own, so when the time runs out it and
// every process it started are ended together (SIGTERM, then SIGKILL after a short grace).
// Safe to call from any thread; needs no event loop.
RunResult RunProgram(const QString &program, const QStringList &arguments, const RunOptions &options);

// The simple form: the program's exit code, or -1 when it could not be started, ran out
// of time or was ended by a signal.
int RunAndWait(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout,
               bool hidden = false);

// With no parameters: hands a document, folder or web address to the desktop's default
// application (DesktopShell::instance()); a relative name is looked up in the program
// folder first. With parameters: target is a program, started with them as its arguments
// in the program folder. Does not wait; answers whether the start succeeded.
bool ShellOpen(const QString &target, const QStringList &parameters = {});

// Starts a program with the arguments, without a window or terminal output, in the
// program folder (see ProgramFolder). Does not wait; answers whether the start succeeded (callers may
// ignore it), and the started process's id in *pid when asked.
bool ShellRunHidden(const QString &program, const QStringList &arguments, qint64 *pid = nullptr);

} // namespace platform
