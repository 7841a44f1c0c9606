#include "base/platform/process.h"

#include "base/platform/desktopshell.h"
#include "base/platform/processes.h"
#include "base/platform/programfile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <climits>
#include <unistd.h>

namespace platform {

namespace {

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
    const QDeadlineTimer deadline(options.timeout);
    while (!*options.stop) {
        const auto slice = std::min<qint64>(std::max<qint64>(deadline.remainingTime(), 0), 100);
        if (process.waitForFinished(int(slice)))
            return true;
        if (deadline.hasExpired())
            return false;
    }
    return false;
}

} // namespace

RunResult RunProgram(const QString &program, const QStringList &arguments, const RunOptions &options)
{
    RunResult result;
    if (program.isEmpty())
        return result;

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setChildProcessModifier(startOwnSession);
    if (!options.workingFolder.isEmpty())
        process.setWorkingDirectory(options.workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    if (options.hidden) {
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
    const auto takeOutput = [&] {
        if (options.captureOutput)
            result.output = process.readAllStandardOutput();
        if (options.captureErrors)
            result.errors = process.readAllStandardError();
    };

    process.start();
    // A program that cannot be executed is reported by start() itself; the wait is
    // bounded all the same.
    if (!process.waitForStarted(std::max(clampedMilliseconds(options.timeout), 1000)))
        return result;

    const qint64 pid = process.processId();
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

    result.status = options.stop && *options.stop ? RunResult::Status::Stopped : RunResult::Status::TimedOut;
    KillProcessTree(pid);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    takeOutput();
    return result;
}

int RunAndWait(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout,
               bool hidden)
{
    RunOptions options;
    options.timeout = timeout;
    options.hidden = hidden;
    return RunProgram(program, arguments, options).exitCode;
}

namespace {

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder,
                   bool hidden, qint64 *pid = nullptr)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty() && QFileInfo(workingFolder).isDir())
        process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    if (hidden) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    return process.startDetached(pid);
}

} // namespace

bool ShellOpen(const QString &target, const QStringList &parameters)
{
    if (target.isEmpty())
        return false;
    if (!parameters.isEmpty())
        return startDetached(target, parameters, ProgramFolder(), false);

    // Relative names mean files beside the program, where they exist there.
    QString what = target;
    const QFileInfo info(target);
    if (info.isRelative() && QFileInfo::exists(ProgramFolder() + target))
        what = ProgramFolder() + target;
    return DesktopShell::instance().open(what);
}

bool ShellRunHidden(const QString &program, const QStringList &arguments, qint64 *pid)
{
    if (program.isEmpty())
        return false;
    return startDetached(program, arguments, ProgramFolder(), true, pid);
}

} // namespace platform
