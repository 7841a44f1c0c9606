/*
 * Reads the pid of a lock file's holder.
 */
#include "base/platform/lockholder.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

qint64 LockHolderPid(const QString &lockFile)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    qint64 pid = 0;
    // The shared attempt fails with EWOULDBLOCK only under an exclusive flock. When it succeeds,
    // nobody holds one, and close releases it again.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        char text[32] = {};
        if (::pread(fd, text, sizeof text - 1, 0) > 0)
            pid = QByteArray(text).trimmed().toLongLong();
    }
    ::close(fd);
    return pid;
}

} // namespace platform
