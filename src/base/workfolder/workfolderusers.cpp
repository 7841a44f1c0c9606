/*
 * Tracks which processes share one work folder through lock files in its "users" subfolder. One
 * process-wide Membership, guarded by its mutex, holds the canonical folder joined, the mark's
 * path and the held lock. join releases any earlier mark first. It then creates the private users
 * folder and takes an exclusive lock on "<pid>.lock". others reads the same folder without the
 * mutex. It skips its own pid and names that are not numbers, and probes each mark's lock without
 * waiting. A mark it can lock is stale and is deleted; a mark that is busy counts as a live user.
 */
#include "base/workfolder/workfolderusers.h"

#include "base/platform/filelock.h"
#include "base/platform/userfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <algorithm>
#include <memory>

namespace WorkFolderUsers {

namespace {

struct Membership {
    QMutex mutex;
    QString folder;
    QString markPath;
    std::unique_ptr<platform::FileLock> lock;
};

Membership &membership()
{
    // Built on the first call and shared by join and joined for the rest of the process.
    static Membership m;
    return m;
}

QString usersFolder(const QString &workFolder)
{
    return QDir(workFolder).filePath(QStringLiteral("users"));
}

QString canonical(const QString &workFolder)
{
    // canonicalPath is empty for a path that does not exist. The cleaned path still lets join and
    // others compare spellings of the same folder.
    const QString path = QDir(workFolder).canonicalPath();
    return path.isEmpty() ? QDir::cleanPath(workFolder) : path;
}

} // namespace

bool join(const QString &workFolder, QString *error)
{
    Membership &m = membership();
    QMutexLocker locker(&m.mutex);
    const QString folder = canonical(workFolder);
    // Joining the folder already held does nothing, so the existing mark and lock stay.
    if (m.lock && m.lock->isLocked() && m.folder == folder)
        return true;
    if (m.lock) {
        m.lock.reset();
        // The lock is released before its mark file is removed.
        QFile::remove(m.markPath);
    }
    // Cleared before the new attempt, so a failure below leaves this process joined to no folder.
    m.folder.clear();
    const QString users = usersFolder(folder);
    if (!platform::UserFolders::makePrivatePath(users)) {
        if (error)
            *error = QStringLiteral("%1 cannot be created").arg(users);
        return false;
    }
    // For pid 4312 the mark is "<work folder>/users/4312.lock".
    const QString mark = QDir(users).filePath(QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".lock"));
    auto lock = std::make_unique<platform::FileLock>();
    // On failure the new lock is discarded and the membership stays empty; error goes to the lock
    // call.
    if (!lock->lock(mark, platform::FileLock::Mode::Exclusive, 0, error))
        return false;
    m.folder = folder;
    m.markPath = mark;
    m.lock = std::move(lock);
    return true;
}

QString joined()
{
    Membership &m = membership();
    QMutexLocker locker(&m.mutex);
    return m.folder;
}

QList<qint64> others(const QString &workFolder)
{
    if (workFolder.isEmpty())
        return {};
    const QDir users(usersFolder(canonical(workFolder)));
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> live;
    for (const QString &name : users.entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        bool number = false;
        // chopped(5) strips ".lock", so "4312.lock" gives 4312.
        const qint64 pid = name.chopped(5).toLongLong(&number);
        if (!number || pid == self)
            continue;
        // A mark whose lock can be had belongs to nobody any more.
        platform::FileLock probe;
        bool busy = false;
        // busy separates a mark another process holds from other failures. A mark that fails in
        // another way is neither removed nor counted.
        if (probe.lock(users.filePath(name), platform::FileLock::Mode::Exclusive, 0, nullptr, &busy)) {
            QFile::remove(users.filePath(name));
            continue;
        }
        if (busy)
            live << pid;
    }
    std::sort(live.begin(), live.end());
    return live;
}

} // namespace WorkFolderUsers
