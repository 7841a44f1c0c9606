/*
 * Runs one tool at a time, with standard input from the null device, in a process group of its own
 * and under a time limit, then sorts its end into stopped, timed out, crashed or finished. The
 * stop handler and Run share two signal-safe globals: the signal received and the running tool's
 * pid. A stop kills the tool's whole group at once and makes every later Run refuse, so
 * InstallStopHandlers must come before the first Run for stops to be caught.
 */
#include "toolrunner.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace ToolRunner {

namespace {

// Once set it is never reset, so every Run after a stop returns "stopped" without starting
// anything.
volatile sig_atomic_t g_stopSignal = 0;
// Zero between runs, so a stop then kills nothing because killToolGroup needs a pid above zero.
volatile sig_atomic_t g_toolPid = 0;

void killToolGroup(pid_t pid)
{
    if (pid > 0) {
        ::kill(-pid, SIGKILL);
        // The group may not exist yet when the tool has not reached setpgid.
        ::kill(pid, SIGKILL);
    }
}

// Only stores the signal and calls kill, both of which may be done inside a signal handler.
void onStopSignal(int signal)
{
    g_stopSignal = signal;
    killToolGroup(pid_t(g_toolPid));
}

QString lastLine(const QByteArray &text)
{
    // Trimming first drops trailing newlines, so "warning\nerror: x\n" gives "error: x"; empty
    // error output gives an empty string.
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.last().trimmed());
}

} // namespace

void InstallStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

int StopSignal()
{
    return g_stopSignal;
}

Result Run(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout)
{
    Result result;
    if (g_stopSignal) {
        result.error = QStringLiteral("stopped");
        return result;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // A group of its own lets kill(-pid) reach the tool and its children without touching the
    // printer side.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(10000)) {
        result.error = QStringLiteral("%1 cannot be started: %2").arg(program, process.errorString());
        return result;
    }
    const pid_t pid = pid_t(process.processId());
    g_toolPid = pid;
    // A stop that arrived while the tool was being started has not reached it yet.
    if (g_stopSignal)
        killToolGroup(pid);

    const bool ended = process.waitForFinished(int(timeout.count()));
    if (!ended) {
        killToolGroup(pid);
        process.waitForFinished(5000);
    }
    g_toolPid = 0;
    result.output = process.readAllStandardOutput();
    const QString errorText = lastLine(process.readAllStandardError());
    // A stop is checked first because a stop also ends the tool early, and it would otherwise be
    // reported as a crash or a failure.
    if (g_stopSignal) {
        result.error = QStringLiteral("stopped");
    } else if (!ended) {
        // A 30000 ms limit reads "did not finish within 30 s"; whole seconds are kept by integer
        // division.
        result.error = QStringLiteral("%1 did not finish within %2 s").arg(program).arg(timeout.count() / 1000);
    } else if (process.exitStatus() != QProcess::NormalExit) {
        result.error = QStringLiteral("%1 crashed").arg(program);
    } else {
        result.finished = true;
        result.exitCode = process.exitCode();
        // Even after a success the last line of error output is kept, and it may be empty.
        result.error = errorText;
    }
    return result;
}

} // namespace ToolRunner
