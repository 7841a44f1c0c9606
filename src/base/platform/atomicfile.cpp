/*
 * Replaces files so that readers see only the old or the new content, and moves, reads and sets
 * aside files around that. writeFileAtomically picks a path by durability: writeLasting goes
 * through QSaveFile and then syncs the folder, while writeTransient creates its own six-letter
 * temporary, writes it with writeAll and renames it without syncing. moveIntoPlaceDurably gives a
 * file written elsewhere the same sync, rename and folder sync. freeCorruptName supplies the
 * unused timestamped names used to move or copy an unreadable file aside.
 */
#include "base/platform/atomicfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Syncs a file or a folder to the disk; false with errno set when it cannot.
bool syncPath(const QString &path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // errno is saved before close, which may overwrite it, so callers such as
    // moveIntoPlaceDurably's fail() report the fsync's own reason.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

void syncFolder(const QString &folder)
{
    syncPath(folder, true);
}

// QSaveFile's temporary: the file's name, a dot and six random ASCII letters.
bool isSaveFileTemporary(const QString &name, const QString &fileName)
{
    // A match is exactly the name plus seven characters, the dot and six letters: for "a.ini",
    // "a.ini.QxZbRt" has 12 = 5 + 7 characters.
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName + QLatin1Char('.')))
        return false;
    return std::all_of(name.cend() - 6, name.cend(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("cannot write %1: %2").arg(path, reason);
}

// QSaveFile: the bytes synced beside the file, renamed over it, the folder synced.
bool writeLasting(const QString &path, const QByteArray &bytes, QString *error, FileAccess access)
{
    QSaveFile file(path);
    // QSaveFile gives the new content the old file's mode; a private file stays private
    // whatever mode it was found with.
    // Unbuffered, so a full disk fails the write itself: a buffered write's error at commit
    // can go unseen and an empty file would take the old one's place.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && (access == FileAccess::Usual || ::fchmod(file.handle(), 0600) == 0) && file.write(bytes) == bytes.size()
        && file.commit();
    if (!written) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false; // the temporary goes with the unfinished QSaveFile
    }
    // The folder sync makes the rename itself last; its result is ignored because the new content
    // is already in place.
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

// "<file>.XXXXXX", six random letters, created here and nowhere else.
int createTemporary(const QByteArray &path, QByteArray &temporary, mode_t mode)
{
    // O_EXCL makes open fail with EEXIST when the name is taken, so only that error draws a new
    // name; any other error returns at once, and after 100 collisions -1 comes back with EEXIST in
    // errno.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + '.';
        for (int i = 0; i < 6; ++i) {
            // bounded(52) gives 0..51: 0..25 become 'a'..'z' and 26..51 become 'A'..'Z', so 30
            // gives 'E'.
            const quint32 letter = QRandomGenerator::global()->bounded(52);
            temporary += char(letter < 26 ? 'a' + letter : 'A' + letter - 26);
        }
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The same replacement by rename, without the syncs.
bool writeTransient(const QString &path, const QByteArray &bytes, QString *error, FileAccess access)
{
    const QByteArray target = QFile::encodeName(path);
    // As QSaveFile does: a file the user handles keeps its mode, a new one gets the umask's.
    struct stat old {};
    // The old mode is read only for an existing Usual file; otherwise the temporary keeps its
    // creation mode, 0600 or 0666 less the umask.
    const bool keepMode = access == FileAccess::Usual && ::stat(target.constData(), &old) == 0;
    QByteArray temporary;
    const int fd = createTemporary(target, temporary, access == FileAccess::OwnerOnly ? 0600 : 0666);
    int failure = fd < 0 ? errno : 0;
    // failure holds the first errno met and later steps run only while it is zero; a failed write
    // that left errno at 0 still counts as EIO.
    if (!failure && ((keepMode && ::fchmod(fd, old.st_mode & 07777) != 0) || !writeAll(fd, bytes)))
        failure = errno ? errno : EIO;
    // The descriptor is closed even after a failure, but a close error is recorded only when
    // nothing failed before it.
    if (fd >= 0 && ::close(fd) != 0 && !failure)
        failure = errno;
    if (!failure && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure) {
        // A temporary exists only when fd is valid, and it is removed after any later failure, a
        // failed rename included, so the old file stays untouched.
        if (fd >= 0)
            ::unlink(temporary.constData());
        if (error)
            *error = cannotWrite(path, QString::fromLocal8Bit(std::strerror(failure)));
        return false;
    }
    return true;
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error, FileAccess access,
                         Durability durability)
{
    return durability == Durability::Lasting ? writeLasting(path, bytes, error, access)
                                             : writeTransient(path, bytes, error, access);
}

bool moveIntoPlaceDurably(const QString &from, const QString &to, QString *error, Placing placing)
{
    const auto fail = [&](const QString &path) {
        if (error)
            *error = cannotWrite(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    // The source is synced before the rename, so its content is on disk before it takes the new
    // name.
    if (!syncPath(from, false))
        return fail(from);
    // RENAME_NOREPLACE makes renameat2 fail with EEXIST instead of overwriting an existing `to`.
    const unsigned flags = placing == Placing::KeepExisting ? RENAME_NOREPLACE : 0;
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(), flags)
        != 0)
        return fail(to);
    const QString folder = QFileInfo(to).absolutePath();
    return syncPath(folder, true) || fail(folder);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A partial write advances done and the rest goes in the next turn; a write of zero bytes
        // ends the loop with false.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool writeFileInFolder(const QString &path, const QByteArray &bytes, QString *error, FileAccess access,
                       Durability durability)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    return writeFileAtomically(path, bytes, error, access, durability);
}

void removeStaleTemporaries(const QString &path)
{
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    // "?" matches any six characters, so isSaveFileTemporary narrows the candidates to letters
    // only; Hidden and System add entries the plain listing would skip.
    const QStringList candidates =
        folder.entryList({info.fileName() + QLatin1String(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        if (isSaveFileTemporary(name, info.fileName()))
            folder.remove(name);
    }
}

FileReadResult readWholeFile(const QString &path, QByteArray &bytes, QString *error)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        struct stat st {};
        // The result is Missing only when stat confirms that the path or a folder on it is absent;
        // any other cause, including a folder in the file's place, is Failed.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
            return FileReadResult::Missing;
        if (error) {
            // st stays zeroed when stat failed, so only a path that stat reports as a folder gets
            // the folder wording.
            const QString reason = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder, not a file") : file.errorString();
            *error = QStringLiteral("cannot read %1: %2").arg(path, reason);
        }
        return FileReadResult::Failed;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        // Partial bytes are dropped after a read error, so a truncated file is never answered as
        // Read.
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
    // A dangling symbolic link also counts as taken. If the timestamped name exists, "<name>-1" is
    // tried next, then "<name>-2".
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
    // The copy takes writeFileAtomically's defaults, owner-only and Lasting.
    return writeFileAtomically(target, bytes, error) ? target : QString();
}

} // namespace platform
