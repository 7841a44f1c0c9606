#include "base/platform/atomicfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(const QString &what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString temporary = path + QLatin1String(".tmp-") + QString::number(::getpid());
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    ::unlink(nativeTemporary.constData()); // a leftover of a dead process with our pid

    const int fd = ::open(nativeTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = systemError(QStringLiteral("cannot create"), temporary);
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok && error)
        *error = systemError(QStringLiteral("cannot write"), temporary);
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error)
            *error = systemError(QStringLiteral("cannot write"), temporary);
    }
    if (ok && ::rename(nativeTemporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ok = false;
        if (error)
            *error = systemError(QStringLiteral("cannot replace"), path);
    }
    if (!ok) {
        ::unlink(nativeTemporary.constData());
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool writeFileInFolder(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    return writeFileAtomically(path, bytes, error);
}

void removeStaleTemporaries(const QString &path)
{
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    const QStringList leftovers = folder.entryList({info.fileName() + QLatin1String(".tmp-*")},
                                                   QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers)
        folder.remove(name);
}

FileReadResult readWholeFile(const QString &path, QByteArray &bytes, QString *error)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
            return FileReadResult::Missing;
        if (error) {
            const QString reason = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder, not a file") : file.errorString();
            *error = QStringLiteral("cannot read %1: %2").arg(path, reason);
        }
        return FileReadResult::Failed;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        bytes.clear();
        return FileReadResult::Failed;
    }
    return FileReadResult::Read;
}

namespace {

// "<path>.corrupt-<yyyyMMdd-hhmmss>", with a counter when that is taken.
QString freeCorruptName(const QString &path)
{
    const QString base = path + QLatin1String(".corrupt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    return target;
}

} // namespace

QString moveAsideAsCorrupt(const QString &path)
{
    const QString target = freeCorruptName(path);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        return {};
    return target;
}

QString copyAsideAsCorrupt(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString target = freeCorruptName(path);
    return writeFileAtomically(target, bytes, error) ? target : QString();
}

} // namespace platform
