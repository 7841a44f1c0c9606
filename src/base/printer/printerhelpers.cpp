#include "base/printer/printerhelpers.h"

#include "base/platform/process.h"
#include "base/platform/processes.h"

#include <QList>
#include <QMutex>
#include <QSet>

#include <algorithm>

namespace {

// A process id with its start time names one process: an id is reused, the pair is not.
struct StartedPrinterSide {
    qint64 pid = 0;
    quint64 startTime = 0;
};

QMutex g_startedMutex;
QList<StartedPrinterSide> g_started;

bool IsStartedHere(const platform::ProcessInfo &process)
{
    return std::any_of(g_started.cbegin(), g_started.cend(), [&](const StartedPrinterSide &started) {
        return started.pid == process.pid && started.startTime == process.startTime;
    });
}

} // namespace

bool StartPrinterSide(const QString &program, const QStringList &arguments, qint64 *pid)
{
    qint64 started = 0;
    if (!platform::ShellRunHidden(program, arguments, &started))
        return false;
    if (pid)
        *pid = started;
    const quint64 startTime = platform::ProcessStartTime(started);
    QMutexLocker lock(&g_startedMutex);
    // Those that ended are forgotten; their ids may name other processes by now.
    g_started.removeIf(
        [](const StartedPrinterSide &side) { return platform::ProcessStartTime(side.pid) != side.startTime; });
    // One that ended at once needs no record.
    if (startTime != 0)
        g_started.append({started, startTime});
    return true;
}

int EndPrinterHelpers()
{
    const QList<platform::ProcessInfo> snapshot = platform::ProcessSnapshot();
    QList<platform::ProcessInfo> printerSides;
    QSet<qint64> printerIds;
    {
        QMutexLocker lock(&g_startedMutex);
        for (const platform::ProcessInfo &process : snapshot) {
            if (IsStartedHere(process)) {
                printerSides.append(process);
                printerIds.insert(process.pid);
            }
        }
        g_started.clear();
    }
    if (printerSides.isEmpty())
        return 0;

    // The tools a printer side runs are its children, each leading a process group of its
    // own; everything in those groups belongs to the job too.
    QSet<qint64> toolGroups;
    QList<platform::ProcessInfo> tools;
    for (const platform::ProcessInfo &process : snapshot) {
        if (printerIds.contains(process.parentPid) && !printerIds.contains(process.pid)) {
            tools.append(process);
            if (process.processGroup == process.pid)
                toolGroups.insert(process.pid);
        }
    }
    for (const platform::ProcessInfo &process : snapshot) {
        const bool listed = printerIds.contains(process.pid)
            || std::any_of(tools.cbegin(), tools.cend(), [&](const auto &tool) { return tool.pid == process.pid; });
        if (!listed && toolGroups.contains(process.processGroup))
            tools.append(process);
    }

    // Asked to stop, a printer side ends its own tools and leaves no answer behind, so a
    // stale "1" never reaches the next conversion. Whatever outlives it is ended here.
    platform::TerminateProcesses(printerSides);
    platform::TerminateProcesses(tools);
    return int(printerSides.size() + tools.size());
}
