/*
 * Finds this user's engine processes by scanning /proc and tells live processes from gone ones,
 * with zombies counted as gone.
 */
#include "engineprocesses.h"

#include "base/engine/userengine.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>

bool ProcessAlive(qint64 pid)
{
    // Signal 0 only tests whether the process exists. ESRCH means it is gone, while other
    // failures, such as no permission, fall through to the /proc check.
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
        return false;
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // The state letter follows the last ")" and one blank, because the command name in parentheses
    // may itself hold ")". A missing ")" counts as alive.
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

QList<qint64> EngineProcessesOfThisUser()
{
    const QByteArray socket = QFile::encodeName(engine::UserEngineSocket());
    QList<qint64> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        QFile commandLine("/proc/" + entry + "/cmdline");
        // Processes that end between the listing and this open are skipped because their cmdline
        // no longer opens.
        if (!numeric || !commandLine.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = commandLine.readAll().split('\0');
        // The socket path must appear as one whole argument, compared in the file-name encoding.
        if (!arguments.isEmpty() && arguments.first().endsWith("/vellengine") && arguments.contains(socket)
            && ProcessAlive(pid))
            found << pid;
    }
    return found;
}
