/*
 * Inspects entries of the hot directory with lstat and copies a regular file through one
 * descriptor opened without following a link, so the type check, the folder check and the copy all
 * concern the same file. CopyRegularFile opens the file first and checks the open file with fstat.
 * When a folder is given, it also checks the file's real path through /proc/self/fd. Only then
 * does it recreate the copy with O_EXCL and stream the contents. It answers the identity taken at
 * fstat time, which a later RegularFileIdentity can be compared against to see whether the file is
 * still the same. KindOf gives the refusal wording that HotdirRefusalReason and CopyRegularFile
 * share.
 */
#include "base/hotdir/hotdirsource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Maps a file type to its refusal text; a regular file, or any type not listed, gives an empty
// string, which callers read as no refusal.
QString KindOf(mode_t mode)
{
    const char *kind = S_ISLNK(mode)     ? "a symbolic link"
        : S_ISFIFO(mode)                 ? "a FIFO"
        : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
        : S_ISSOCK(mode)                 ? "a socket"
        : S_ISDIR(mode)                  ? "a folder"
                                         : nullptr;
    return kind ? QLatin1String(kind) + QStringLiteral(", not a regular file") : QString();
}

// The modification time becomes nanoseconds since the epoch: seconds 2 and nanoseconds 500 give
// 2000000500.
HotdirSourceIdentity IdentityOf(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

QString SystemMessage()
{
    // Reads errno, so it must run right after the failing call, before another call can overwrite
    // errno.
    return QStringLiteral("cannot copy it: ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Closes a descriptor however the copy ends.
struct Descriptor {
    // -1 means there is nothing to close.
    int fd = -1;
    // Runs on every early return below, so the source and copy descriptors are closed on each
    // path.
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The file open on fd is the one `path` names below `folder` with no link on the way: its real
// path is the folder's real path followed by the path's part below the folder.
bool LiesInside(int fd, const QString &path, const QString &folder)
{
    // canonicalFilePath resolves every link in the folder's own path; it is empty for a missing
    // folder, and that fails the check.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    // The /proc entry of a descriptor links to the path the open file really has.
    const QString opened = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    // Example: folder /hot and path /hot/sub/a.doc, with sub a link to /etc; the opened target is
    // /etc/a.doc, not /hot/sub/a.doc, so the check fails.
    return !realFolder.isEmpty() && opened == realFolder + QLatin1Char('/') + QDir(folder).relativeFilePath(path);
}

} // namespace

QString HotdirRefusalReason(const QString &path)
{
    struct stat info {};
    // lstat reports a link as a link, not as whatever it points at; a missing entry gives no
    // reason.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return KindOf(info.st_mode);
}

std::optional<HotdirSourceIdentity> CopyRegularFile(const QString &path, const QString &copyPath, const QString &folder,
                                                    QString *why)
{
    // Non-blocking: a FIFO put in place meanwhile must not hold the open.
    Descriptor source{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat info {};
    // O_NOFOLLOW makes the open fail with ELOOP when the last path part is a symbolic link, which
    // then gets the link wording.
    if (source.fd < 0) {
        *why = errno == ELOOP ? KindOf(S_IFLNK) : SystemMessage();
        return std::nullopt;
    }
    // fstat examines the file actually opened, so renaming or swapping the name after the open
    // cannot change what is checked.
    if (::fstat(source.fd, &info) != 0) {
        *why = SystemMessage();
        return std::nullopt;
    }
    // O_NONBLOCK lets the open of a FIFO return so that it is refused here rather than waiting for
    // a writer; folders, devices and sockets are refused the same way.
    if (!S_ISREG(info.st_mode)) {
        *why = KindOf(info.st_mode);
        return std::nullopt;
    }
    // An empty folder skips the containment check.
    if (!folder.isEmpty() && !LiesInside(source.fd, path, folder)) {
        *why = QStringLiteral("reached through a linked folder, not a file of the folder");
        return std::nullopt;
    }
    const QByteArray target = QFile::encodeName(copyPath);
    ::unlink(target.constData());
    // The unlink comes first and then O_EXCL with O_NOFOLLOW, so whatever was at copyPath is
    // removed, and the create fails rather than writing through anything put back there in
    // between. Mode 0600 limits the copy to this user.
    Descriptor copy{::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (copy.fd < 0) {
        *why = SystemMessage();
        return std::nullopt;
    }
    // These are declared after both Descriptors, so they are destroyed first and finish with the
    // descriptors before they are closed.
    QFile from;
    QFile to;
    if (!from.open(source.fd, QIODevice::ReadOnly) || !to.open(copy.fd, QIODevice::WriteOnly)) {
        *why = SystemMessage();
        return std::nullopt;
    }
    // Copies in 64 KiB pieces; a read error or a short write stops the copy with the message of
    // the side that failed.
    while (!from.atEnd()) {
        const QByteArray piece = from.read(64 * 1024);
        if (from.error() != QFileDevice::NoError || to.write(piece) != piece.size()) {
            *why =
                QStringLiteral("cannot copy it: ") + (from.error() != QFileDevice::NoError ? from : to).errorString();
            return std::nullopt;
        }
    }
    // flush pushes QFile's buffer out to the descriptor, so a write error is reported here rather
    // than lost when the file is destroyed.
    if (!to.flush()) {
        *why = QStringLiteral("cannot copy it: ") + to.errorString();
        return std::nullopt;
    }
    // info describes the file as opened, before any byte was read.
    return IdentityOf(info);
}

std::optional<HotdirSourceIdentity> RegularFileIdentity(const QString &path)
{
    struct stat info {};
    // lstat, so a link at the path gives nullopt rather than its target's identity.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return IdentityOf(info);
}
