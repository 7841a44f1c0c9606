/*
 * Runs an external program through QProcess without an event loop and turns how it ended into a
 * RunResult. RunProgram sets up the process, lets setChannels route its output, waits for it to
 * start, reports its id through options.started, then lets waitForEnd wait for the end while
 * watching options.stop. On a time-out or a stop, the whole session is ended and what output there
 * is is still read. RunAndWait is a thin wrapper that keeps only the exit code, and lastErrorLine
 * and describeFailure build messages from the result.
 */
#include "base/platform/runprogram.h"

#include "base/platform/processes.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace platform {

namespace {

// QProcess waits take int milliseconds. Zero or negative becomes 0 and anything past INT_MAX is
// capped, so five minutes gives 300000.
int clampedMilliseconds(std::chrono::milliseconds duration)
{
    if (duration.count() <= 0)
        return 0;
    return duration.count() > INT_MAX ? INT_MAX : static_cast<int>(duration.count());
}

// Its own session (and so its own process group), so the whole family can be ended together.
void startOwnSession()
{
    ::setsid();
}

// Waits until the program ends (true), the time runs out or a stop is asked for (false).
bool waitForEnd(QProcess &process, const RunOptions &options)
{
    if (!options.stop)
        return process.waitForFinished(clampedMilliseconds(options.timeout));
    // With a stop to watch, the wait is cut into slices of at most 100 ms so that a request is
    // seen soon. Each slice is the remaining time, never negative and capped at 100, so 250 ms
    // left gives waits of 100, 100 and 50.
    const QDeadlineTimer deadline(options.timeout);
    while (!options.stop->isRequested()) {
        const auto slice = std::min<qint64>(std::max<qint64>(deadline.remainingTime(), 0), 100);
        if (process.waitForFinished(int(slice)))
            return true;
        if (deadline.hasExpired())
            return false;
    }
    // Reached only once the stop is requested; the caller tells Stopped from TimedOut by looking
    // at the stop again.
    return false;
}

void setChannels(QProcess &process, const RunOptions &options)
{
    // Merging wins over hidden. When hidden, uncaptured channels go to the null device and
    // captured ones stay in pipes; when not hidden, uncaptured channels are forwarded to ours.
    if (options.captureOutput && options.mergeErrors) {
        process.setProcessChannelMode(QProcess::MergedChannels);
    } else if (options.hidden) {
        if (!options.captureErrors)
            process.setStandardErrorFile(QProcess::nullDevice());
        if (!options.captureOutput)
            process.setStandardOutputFile(QProcess::nullDevice());
    } else if (options.captureOutput) {
        process.setProcessChannelMode(options.captureErrors ? QProcess::SeparateChannels
                                                            : QProcess::ForwardedErrorChannel);
    } else {
        process.setProcessChannelMode(options.captureErrors ? QProcess::ForwardedOutputChannel
                                                            : QProcess::ForwardedChannels);
    }
}

} // namespace

QString RunResult::lastErrorLine() const
{
    // Searched from the end, so the last non-blank line is taken. The empty piece left after a
    // final newline is skipped.
    const QList<QByteArray> lines = (errorsInOutput ? output : errors).split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromUtf8(it->trimmed());
        if (!line.isEmpty())
            return line.left(300);
    }
    return {};
}

QString RunResult::describeFailure(const QString &tool) const
{
    switch (status) {
    case Status::NotStarted:
        return tool + QLatin1String(" could not be started")
            + (startError.isEmpty() ? QString() : QLatin1String(": ") + startError);
    case Status::TimedOut: return tool + QLatin1String(" ran out of time");
    case Status::Crashed: return tool + QLatin1String(" crashed");
    case Status::Stopped: return tool + QLatin1String(" was stopped");
    case Status::Finished: break;
    }
    const QString line = lastErrorLine();
    if (line.isEmpty())
        return tool + QLatin1String(" failed with exit code ") + QString::number(exitCode);
    return tool + QLatin1String(" failed: ") + line;
}

RunResult RunProgram(const QString &program, const QStringList &arguments, const RunOptions &options)
{
    RunResult result;
    // An empty program is reported as NotStarted with its own reason, and nothing is started.
    if (program.isEmpty()) {
        result.startError = QStringLiteral("no program given");
        return result;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setChildProcessModifier(startOwnSession);
    if (!options.workingFolder.isEmpty())
        process.setWorkingDirectory(options.workingFolder);
    if (options.environment)
        process.setProcessEnvironment(*options.environment);
    // The program reads from the null device, so it can never wait for input.
    process.setStandardInputFile(QProcess::nullDevice());
    setChannels(process, options);
    // Recorded so that lastErrorLine looks in output rather than errors when the two were merged.
    result.errorsInOutput = options.captureOutput && options.mergeErrors;
    // Read once, after the program has ended, both on a normal end and after it was killed.
    const auto takeOutput = [&] {
        if (options.captureOutput)
            result.output = process.readAllStandardOutput();
        if (options.captureErrors && !result.errorsInOutput)
            result.errors = process.readAllStandardError();
    };

    process.start();
    // A program that cannot be executed is reported by start() itself; the wait is
    // bounded all the same.
    if (!process.waitForStarted(std::max(clampedMilliseconds(options.timeout), 1000))) {
        result.startError = process.errorString();
        return result;
    }

    // Kept now: once the process has ended, processId no longer gives it, and KillProcessTree
    // needs it.
    const qint64 pid = process.processId();
    if (options.started)
        options.started(pid);
    if (waitForEnd(process, options)) {
        takeOutput();
        if (process.exitStatus() == QProcess::NormalExit) {
            result.status = RunResult::Status::Finished;
            result.exitCode = process.exitCode();
        } else {
            result.status = RunResult::Status::Crashed;
        }
        return result;
    }

    result.status = options.stop && options.stop->isRequested() ? RunResult::Status::Stopped : RunResult::Status::TimedOut;
    KillProcessTree(pid);
    // If the session has not ended within 5 s, the direct child is killed and waited for once
    // more.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    takeOutput();
    return result;
}

int RunAndWait(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout, bool hidden)
{
    RunOptions options;
    options.timeout = timeout;
    options.hidden = hidden;
    // exitCode stays -1 unless the program finished by itself.
    return RunProgram(program, arguments, options).exitCode;
}

} // namespace platform
