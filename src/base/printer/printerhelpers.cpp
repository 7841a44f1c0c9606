#include "base/printer/printerhelpers.h"

#include "base/platform/processes.h"
#include "base/printer/printernames.h"

#include <QSet>

#include <algorithm>

int EndPrinterHelpers()
{
    const QList<platform::ProcessInfo> snapshot = platform::ProcessSnapshot();
    QList<platform::ProcessInfo> printerSides;
    QSet<qint64> printerIds;
    for (const platform::ProcessInfo &process : snapshot) {
        if (platform::ExecutableNameMatches(process, QLatin1String(PrinterSideProgram))) {
            printerSides.append(process);
            printerIds.insert(process.pid);
        }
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
