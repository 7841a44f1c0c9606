#pragma once

#include <QList>
#include <QString>

#include <chrono>

namespace platform {

// One running process of the current user, as /proc shows it.
struct ProcessInfo {
    qint64 pid = 0;
    qint64 parentPid = 0;
    qint64 processGroup = 0;
    quint64 startTime = 0;  // clock ticks after boot; tells a reused process id apart
    QString executablePath; // target of /proc/<pid>/exe; empty when it cannot be read
    QString argument0;      // argv[0] as the process was started
    QString commandName;    // /proc/<pid>/comm, at most 15 characters

    // The executable's file name: from executablePath, else from argument0, else commandName.
    QString executableName() const;
};

// The processes whose real user is the current user, without zombies.
QList<ProcessInfo> ProcessSnapshot();

// True when the process's executable file name (from its executable, its argv[0] or its
// command name) or its whole executable path equals name, both upper-cased. A trailing
// ".exe" on name is ignored, so "gswin32c.exe" also finds a process named "GSWIN32C".
bool ExecutableNameMatches(const ProcessInfo &process, const QString &name);

// How long an ended process gets to quit after SIGTERM before SIGKILL follows.
inline constexpr std::chrono::milliseconds TerminateGrace{1500};

// Ends every process of the current user whose executable name matches (see
// ExecutableNameMatches), never the calling process: SIGTERM, then SIGKILL for those
// still running after TerminateGrace. Answers how many processes were signalled.
int KillProcessByName(const QString &name);

// The number of running processes of the current user whose executable name matches,
// the calling process included when it matches.
int CountRunningInstances(const QString &name);

// Ends the process pid, every process descending from it and every process of the
// process group it leads (SIGTERM, then SIGKILL after grace); never the calling process.
// Answers how many processes were signalled.
int KillProcessTree(qint64 pid, std::chrono::milliseconds grace = TerminateGrace);

// When the process pid started (clock ticks after boot), 0 when it does not run (or is a
// zombie). Together with the id it names one process: an id is reused, the pair is not.
quint64 ProcessStartTime(qint64 pid);

// Waits until the process pid has ended (a zombie counts as ended), at most `limit`; true
// when it has or never ran. Woken by the process's end itself, not by a poll.
bool WaitForProcessEnd(qint64 pid, std::chrono::milliseconds limit);

// Ends the given processes: SIGTERM to all, then SIGKILL to those still running (and still
// the same process) after grace. Answers how many were signalled.
int TerminateProcesses(const QList<ProcessInfo> &processes,
                       std::chrono::milliseconds grace = TerminateGrace);

} // namespace platform
