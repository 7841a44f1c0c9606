#pragma once

#include "base/util/cancellation.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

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
    int exitCode = -1;           // the exit code when Finished, otherwise -1
    QByteArray output;           // standard output, when asked for
    QByteArray errors;           // standard error, when asked for
    QString startError;          // why it could not be started, when NotStarted
    bool errorsInOutput = false; // standard error was merged into output

    bool finished() const { return status == Status::Finished; }
    bool succeeded() const { return finished() && exitCode == 0; }
    // The last non-blank line of the standard error (of the output when the two were merged),
    // where tools put their reason for failing; at most 300 characters.
    QString lastErrorLine() const;
    // Why the run failed, for a message: "qpdf ran out of time", "qpdf failed: <its last
    // line>", "qpdf failed with exit code 2" ...
    QString describeFailure(const QString &tool) const;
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
    // With captureOutput: standard error goes into RunResult::output too, in the order written.
    bool mergeErrors = false;
    // Empty: the caller's current folder.
    QString workingFolder;
    // None: the caller's environment.
    std::optional<QProcessEnvironment> environment;
    // Told the process id as soon as the program runs, so that a caller can end it from
    // elsewhere (a signal handler) while RunProgram waits.
    std::function<void(qint64 pid)> started;
    // Looked at while waiting: once requested, the program is ended as on a time-out.
    const Cancellation *stop = nullptr;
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

} // namespace platform
