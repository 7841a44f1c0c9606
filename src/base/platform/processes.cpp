/*
 * Lists this user's processes from /proc and ends or waits for them. ProcessSnapshot reads each
 * process's stat, status, exe, cmdline and comm into a ProcessInfo. It keeps the start time so
 * that later calls can tell the same process from a new one holding a reused pid. The kill
 * functions match names or walk parent links over one snapshot, send SIGTERM and, after a grace
 * period, SIGKILL. WaitForProcessEnd watches one pid through a process handle.
 */
#include "base/platform/processes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray readProcFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray content;
    char buffer[4096];
    // /proc files report no size, so they are read until end of file, retrying on EINTR and
    // stopping once more than 1 MiB has been read.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        content.append(buffer, n);
        if (content.size() > 1 << 20)
            break;
    }
    ::close(fd);
    return content;
}

QByteArray procPath(qint64 pid, const char *entry)
{
    return "/proc/" + QByteArray::number(pid) + '/' + entry;
}

// The fields of /proc/<pid>/stat that matter here. The command name in parentheses may
// itself hold blanks and parentheses, so the fields are counted from the last ")".
struct StatFields {
    char state = '?';
    qint64 parentPid = 0;
    qint64 processGroup = 0;
    quint64 startTime = 0;
};

bool readStat(qint64 pid, StatFields &fields)
{
    const QByteArray stat = readProcFile(procPath(pid, "stat"));
    // Example: in "1234 (a) b) S 1 ..." the command is "a) b". The last ")" ends it, and the state
    // begins two bytes later, after the blank.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return false;
    const QList<QByteArray> parts = stat.mid(close + 2).split(' ');
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
    // cutime cstime priority nice threads itrealvalue starttime
    if (parts.size() < 20 || parts[0].isEmpty())
        return false;
    // parts[0] to parts[19] are fields 3 to 22 of the stat line; starttime counts clock ticks
    // since boot.
    fields.state = parts[0].at(0);
    fields.parentPid = parts[1].toLongLong();
    fields.processGroup = parts[2].toLongLong();
    fields.startTime = parts[19].toULongLong();
    return true;
}

bool isGone(char state)
{
    // Z is a zombie, while X and x are a dead task; none of them counts as running.
    return state == 'Z' || state == 'X' || state == 'x';
}

bool ownedByCurrentUser(qint64 pid)
{
    const QByteArray status = readProcFile(procPath(pid, "status"));
    const qsizetype at = status.indexOf("\nUid:");
    if (at < 0)
        return false;
    const qsizetype end = status.indexOf('\n', at + 1);
    // The Uid line holds the real, effective, saved and file-system ids. Only the first, the real
    // id, is compared, so a set-user-id program started by this user still counts.
    const QList<QByteArray> ids = status.mid(at + 5, end - at - 5).simplified().split(' ');
    bool ok = false;
    const uid_t realUid = static_cast<uid_t>(ids.value(0).toULongLong(&ok));
    return ok && realUid == ::getuid();
}

QString readExecutablePath(qint64 pid)
{
    char target[4096];
    // readlink does not end its text with a NUL, so only n bytes are taken. A link that cannot be
    // read gives an empty path.
    const ssize_t n = ::readlink(procPath(pid, "exe").constData(), target, sizeof target - 1);
    if (n <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(target, n));
    // An executable replaced while it runs (an upgrade) still names the old file.
    static const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Still the same live process as in the snapshot (not ended, not a reused id)?
bool stillRunning(const ProcessInfo &process)
{
    StatFields now;
    // Comparing start times catches a pid taken over by a new process after the old one ended.
    return readStat(process.pid, now) && !isGone(now.state) && now.startTime == process.startTime;
}

} // namespace

QString ProcessInfo::executableName() const
{
    if (!executablePath.isEmpty())
        return fileNameOf(executablePath);
    if (!argument0.isEmpty())
        return fileNameOf(argument0);
    return commandName;
}

QList<ProcessInfo> ProcessSnapshot()
{
    QList<ProcessInfo> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        // Only the current user's processes enter the snapshot, which also bounds what the kill
        // functions below can reach.
        if (!numeric || pid <= 0 || !ownedByCurrentUser(pid))
            continue;
        StatFields stat;
        if (!readStat(pid, stat) || isGone(stat.state))
            continue;
        ProcessInfo info;
        info.pid = pid;
        info.parentPid = stat.parentPid;
        info.processGroup = stat.processGroup;
        info.startTime = stat.startTime;
        info.executablePath = readExecutablePath(pid);
        const QByteArray cmdline = readProcFile(procPath(pid, "cmdline"));
        // This takes the first NUL-separated field of cmdline; without any NUL, left(-1) keeps all
        // of it. comm ends with a newline, which trimmed drops.
        info.argument0 = QFile::decodeName(cmdline.left(cmdline.indexOf('\0')));
        info.commandName = QFile::decodeName(readProcFile(procPath(pid, "comm"))).trimmed();
        processes.append(info);
    }
    return processes;
}

bool ExecutableNameMatches(const ProcessInfo &process, const QString &name)
{
    if (name.isEmpty())
        return false;
    const QString wanted = name.toUpper();
    QString wantedWithoutExe = wanted;
    // Example: "gs.exe" also matches a process named "gs". The size test leaves a bare ".exe" as
    // it is. Full paths and file names alike compare case-insensitively.
    if (wantedWithoutExe.endsWith(QLatin1String(".EXE")) && wantedWithoutExe.size() > 4)
        wantedWithoutExe.chop(4);
    const QString candidates[] = {process.executablePath, fileNameOf(process.executablePath),
                                  process.argument0, fileNameOf(process.argument0),
                                  process.commandName};
    for (const QString &candidate : candidates) {
        if (candidate.isEmpty())
            continue;
        const QString upper = candidate.toUpper();
        if (upper == wanted || upper == wantedWithoutExe)
            return true;
    }
    return false;
}

int TerminateProcesses(const QList<ProcessInfo> &processes, std::chrono::milliseconds grace)
{
    const qint64 self = ::getpid();
    QList<ProcessInfo> signalled;
    for (const ProcessInfo &process : processes) {
        // Skipped here: this process itself, invalid pids, and entries that have ended or whose
        // pid was reused since the snapshot.
        if (process.pid == self || process.pid <= 0 || !stillRunning(process))
            continue;
        if (::kill(static_cast<pid_t>(process.pid), SIGTERM) == 0)
            signalled.append(process);
    }

    QElapsedTimer clock;
    clock.start();
    QList<ProcessInfo> remaining = signalled;
    // Polls every 20 ms until all signalled processes are gone or the grace period has passed;
    // survivors then get SIGKILL. The count returned is of those sent SIGTERM, including any
    // killed later.
    while (!remaining.isEmpty()) {
        remaining.removeIf([](const ProcessInfo &p) { return !stillRunning(p); });
        if (remaining.isEmpty() || clock.elapsed() >= grace.count())
            break;
        QThread::msleep(20);
    }
    for (const ProcessInfo &process : remaining)
        ::kill(static_cast<pid_t>(process.pid), SIGKILL);
    return static_cast<int>(signalled.size());
}

int KillProcessByName(const QString &name)
{
    QList<ProcessInfo> matches;
    const QList<ProcessInfo> snapshot = ProcessSnapshot();
    for (const ProcessInfo &process : snapshot) {
        if (ExecutableNameMatches(process, name))
            matches.append(process);
    }
    return TerminateProcesses(matches);
}

int CountRunningInstances(const QString &name)
{
    const QList<ProcessInfo> snapshot = ProcessSnapshot();
    return static_cast<int>(std::count_if(snapshot.begin(), snapshot.end(), [&](const ProcessInfo &p) {
        return ExecutableNameMatches(p, name);
    }));
}

int KillProcessTree(qint64 pid, std::chrono::milliseconds grace)
{
    if (pid <= 0)
        return 0;
    const QList<ProcessInfo> snapshot = ProcessSnapshot();
    QHash<qint64, QList<qint64>> children;
    for (const ProcessInfo &process : snapshot)
        children[process.parentPid].append(process.pid);

    QSet<qint64> chosen{pid};
    QList<qint64> pending{pid};
    // Depth-first walk from pid: 100 with child 101 and grandchild 102 yields {100, 101, 102}. The
    // chosen set keeps any process from being queued twice.
    while (!pending.isEmpty()) {
        const qint64 parent = pending.takeLast();
        for (qint64 child : children.value(parent)) {
            if (!chosen.contains(child)) {
                chosen.insert(child);
                pending.append(child);
            }
        }
    }
    QList<ProcessInfo> victims;
    for (const ProcessInfo &process : snapshot) {
        // Processes whose group id equals pid are taken too, even when they have left the tree.
        // Only snapshot entries, which belong to this user, can be reached.
        if (chosen.contains(process.pid) || process.processGroup == pid)
            victims.append(process);
    }
    return TerminateProcesses(victims, grace);
}

quint64 ProcessStartTime(qint64 pid)
{
    StatFields stat;
    // A return of 0 means not running: no such pid, an unreadable stat, or a zombie.
    if (pid <= 0 || !readStat(pid, stat) || isGone(stat.state))
        return 0;
    return stat.startTime;
}

bool WaitForProcessEnd(qint64 pid, std::chrono::milliseconds limit)
{
    if (ProcessStartTime(pid) == 0)
        return true;
    const QDeadlineTimer deadline(limit);
    // A process handle: it becomes readable when that very process ends, whoever its parent.
    const int handle = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (handle < 0) {
        // ESRCH from pidfd_open means the process has already gone.
        if (errno == ESRCH)
            return true;
        // A kernel without process handles: look again now and then.
        while (ProcessStartTime(pid) != 0 && !deadline.hasExpired())
            QThread::msleep(10);
        return ProcessStartTime(pid) == 0;
    }
    // Ended between the first look and the handle: the handle is readable at once.
    pollfd watch{handle, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&watch, 1, int(deadline.remainingTime()));
    while (ready < 0 && errno == EINTR);
    ::close(handle);
    // On timeout or a poll failure, a last start-time check decides.
    return ready > 0 || ProcessStartTime(pid) == 0;
}

} // namespace platform
