#include "base/platform/regularfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool OpenRegularFile(QFile &file, QString *reason)
{
    const QString path = file.fileName();
    const QByteArray native = QFile::encodeName(path);
    const QString notRegular = QStringLiteral("%1 is not a regular file").arg(path);
    // A socket cannot be opened at all: it is told apart before.
    struct stat info {};
    if (::stat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *reason = notRegular;
        return false;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = QStringLiteral("%1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // What was opened may have been put in the name's place meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *reason = notRegular;
        return false;
    }
    // A regular file never blocks; reads then behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString RegularFileProblem(const QString &path)
{
    QFile file(path);
    QString reason;
    return OpenRegularFile(file, &reason) ? QString() : reason;
}

} // namespace platform
