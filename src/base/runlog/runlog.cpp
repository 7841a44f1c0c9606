#include "base/runlog/runlog.h"

#include "base/platform/userfolders.h"
#include "base/platform/atomicfile.h"
#include "base/util/paths.h"
#include "base/workfolder/workfolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A lock held longer than this belongs to a stuck writer; the line is then appended
// without it (a single append to a file opened for appending still lands whole).
constexpr int LockWaitMs = 2000;

bool lockWithin(int fd, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

QString RunLogFolder()
{
    const QString inUse = WorkFolder.get();
    return inUse.isEmpty() ? FindWorkFolder() : inUse;
}

QString RunLogFilePath(const QString &workFolder, const QDateTime &when)
{
    const QString date = when.isValid() ? when.toString(QStringLiteral("yyyy_MM_dd")) : QString();
    const QString name = date.isEmpty() ? QStringLiteral("Korvena.log") : QStringLiteral("Korvena %1.log").arg(date);
    return util::IncludeTrailingBackslash(workFolder) + name;
}

QByteArray RunLogLine(const QDateTime &when, const QString &message)
{
    const QString stamp = when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    return (stamp + QLatin1String(": ") + message).toUtf8() + "\r\n";
}

namespace {

void appendRunLogLine(const QString &workFolder, const QDateTime &when, const QString &message)
{
    const QString path = RunLogFilePath(workFolder, when);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool locked = lockWithin(fd, LockWaitMs);
    platform::writeAll(fd, RunLogLine(when, message));
    if (locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
}

} // namespace

QString RunLogFallbackFolder()
{
    return platform::UserFolders::data() + QStringLiteral("/Korvena/");
}

QString RunLogWritingFolder()
{
    // Never the current folder: that may be the read-only program folder, or wherever the
    // user happened to start the program.
    const QString folder = RunLogFolder();
    return folder.isEmpty() ? RunLogFallbackFolder() : folder;
}

void WriteRunLogAt(const QDateTime &when, const QString &message)
{
    const QString folder = RunLogWritingFolder();
    if (folder == RunLogFallbackFolder() && !platform::UserFolders::makePrivatePath(folder))
        return;
    appendRunLogLine(folder, when, message);
}

void WriteRunLog(const QString &message)
{
    WriteRunLogAt(QDateTime::currentDateTime(), message);
}
