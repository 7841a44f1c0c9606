#include "stopsignals.h"

#include "base/platform/terminationhandler.h"

#include <csignal>
#include <unistd.h>

namespace StopSignals {

namespace {

volatile sig_atomic_t g_stopSignal = 0;
volatile sig_atomic_t g_toolPid = 0;

void killToolGroup(pid_t pid)
{
    if (pid > 0) {
        ::kill(-pid, SIGKILL);
        // The group may not exist yet when the tool has not reached setsid.
        ::kill(pid, SIGKILL);
    }
}

void onStopSignal(int signal)
{
    g_stopSignal = signal;
    killToolGroup(pid_t(g_toolPid));
}

} // namespace

void Install()
{
    platform::InstallTerminationHandler(onStopSignal, 0);
}

int Received()
{
    return g_stopSignal;
}

platform::RunResult RunTool(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout)
{
    if (g_stopSignal)
        return {};
    platform::RunOptions options;
    options.timeout = timeout;
    options.captureOutput = true;
    options.captureErrors = true;
    options.started = [](qint64 pid) {
        g_toolPid = sig_atomic_t(pid);
        // A stop that arrived while the tool was being started has not reached it yet.
        if (g_stopSignal)
            killToolGroup(pid_t(pid));
    };
    const platform::RunResult result = platform::RunProgram(program, arguments, options);
    g_toolPid = 0;
    return result;
}

} // namespace StopSignals
