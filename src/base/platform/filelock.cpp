#include "base/platform/filelock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FileLock::~FileLock()
{
    unlock();
}

bool FileLock::lock(const QString &lockFilePath, Mode mode, int timeoutMs, QString *error, bool *busy)
{
    unlock();
    if (busy)
        *busy = false;
    const int fd = ::open(QFile::encodeName(lockFilePath).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(lockFilePath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    // Polled rather than blocking, so that the wait has a limit. Holders keep the lock for
    // a few milliseconds at most, so short naps find the gaps between them.
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    QDeadlineTimer deadline(timeoutMs);
    unsigned long napUs = 50;
    for (;;) {
        if (::flock(fd, operation) == 0) {
            m_fd = fd;
            return true;
        }
        const int failure = errno;
        if (failure == EINTR)
            continue;
        if (failure != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(fd);
            if (busy)
                *busy = failure == EWOULDBLOCK;
            if (error) {
                *error = failure == EWOULDBLOCK
                    ? QStringLiteral("%1 is held by another process").arg(lockFilePath)
                    : QStringLiteral("cannot lock %1: %2").arg(lockFilePath, QString::fromLocal8Bit(std::strerror(failure)));
            }
            return false;
        }
        QThread::usleep(napUs);
        napUs = qMin<unsigned long>(napUs * 2, 2000);
    }
}

void FileLock::unlock()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing the only descriptor of the open file releases the flock
        m_fd = -1;
    }
}

bool FileLock::replaceContents(const QByteArray &bytes)
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
        return false;
    return ::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
}

} // namespace platform
