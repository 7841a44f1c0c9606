/*
 * Opens a path the user gave for reading, accepts it only if the opened descriptor is a regular
 * file, and hands that descriptor to a QFile that then closes it.
 */
#include "regularfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OpenRegularFile(const QString &path, QFile &file, QString *error)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. The type is then
    // checked with fstat on this same descriptor, so the file that is checked is the file that is
    // read.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        *error = QString("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        *error = path + " is not a regular file";
        return false;
    }
    // Reads of a regular file do not wait anyway; the flag goes so that nothing else sees it.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // On success the QFile owns the descriptor; on failure the descriptor is closed here.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        *error = path + ": " + file.errorString();
        return false;
    }
    return true;
}
