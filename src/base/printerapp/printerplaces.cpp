/*
 * Derives every path of one user's printer from that user's runtime folder, checks that the
 * runtime folder named by the environment is the platform's own, builds the queue's device address
 * for the socket, and grants the printing system's backend user search access to a folder through
 * an access control list. The path helpers only append fixed names to the folder they are given,
 * so the same runtime folder always yields the same paths; they neither create nor check anything.
 */
#include "base/printerapp/printerplaces.h"

#include "base/platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace printerapp {

QString PrinterFolder(const QString &runtimeFolder)
{
    return runtimeFolder + QLatin1String("/orvalis-printer");
}

QString SocketPath(const QString &runtimeFolder)
{
    return PrinterFolder(runtimeFolder) + QLatin1String("/printer.sock");
}

QString ProcessIdPath(const QString &runtimeFolder)
{
    return PrinterFolder(runtimeFolder) + QLatin1String("/printer.pid");
}

QString JobsFolder(const QString &runtimeFolder)
{
    return PrinterFolder(runtimeFolder) + QLatin1String("/jobs");
}

QString OwnRuntimeFolder(QString *error)
{
    const QString runtime = platform::UserFolders::runtime();
    // The variable is cleaned ("/run/user/1000/" becomes "/run/user/1000") so a trailing slash or
    // ".." does not make it differ; the folder is answered only when it equals the platform's
    // runtime folder, and an unset variable always fails.
    const QString asked = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (!asked.isEmpty() && runtime == asked)
        return runtime;
    if (error)
        *error = asked.isEmpty()
            ? QStringLiteral("there is no runtime folder for this user (XDG_RUNTIME_DIR is not set: log in to a "
                             "desktop or a login session)")
            : QStringLiteral("the runtime folder %1 is not a private folder of this user").arg(asked);
    return {};
}

QString StateFolder()
{
    return platform::UserFolders::data() + QLatin1String("/Korvena/printer");
}

QString DeviceUri(const QString &socketPath)
{
    // The host part of the address is the socket's path, every "/" written as "%2F".
    const QByteArray path = QUrl::toPercentEncoding(socketPath);
    return QStringLiteral("ipp://%1/ipp/print").arg(QString::fromLatin1(path));
}

namespace {

// The POSIX access control list as the kernel stores it in "system.posix_acl_access".
struct AclEntry {
    // AclBytes writes each entry field by field as 2 + 2 + 4 bytes, so the struct's own layout and
    // padding do not matter.
    quint16 tag;
    quint16 permissions;
    quint32 id;
};
constexpr quint16 AclUserObject = 0x01, AclUser = 0x02, AclGroupObject = 0x04, AclMask = 0x10, AclOther = 0x20;
// Owner, owning-group, mask and other entries carry no id.
constexpr quint32 AclNoId = 0xffffffff;
constexpr quint16 AclSearch = 1;

// The list repeats the folder's own owner, group and other bits and adds one named entry giving
// the backend search only; the mask must include search, or the named entry would have no effect.
// Example: mode 0700 gives owner 7, group 0, mask 1, other 0, so the backend can pass through
// while the group still cannot. The result is a 4-byte version followed by five 8-byte entries, 44
// bytes.
QByteArray AclBytes(mode_t mode, uid_t backend)
{
    const AclEntry entries[] = {
        {AclUserObject, quint16((mode >> 6) & 7), AclNoId},
        {AclUser, AclSearch, backend},
        {AclGroupObject, quint16((mode >> 3) & 7), AclNoId},
        {AclMask, quint16(((mode >> 3) & 7) | AclSearch), AclNoId},
        {AclOther, quint16(mode & 7), AclNoId},
    };
    QByteArray bytes;
    const quint32 version = 2;
    bytes.append(reinterpret_cast<const char *>(&version), sizeof version);
    for (const AclEntry &entry : entries) {
        bytes.append(reinterpret_cast<const char *>(&entry.tag), sizeof entry.tag);
        bytes.append(reinterpret_cast<const char *>(&entry.permissions), sizeof entry.permissions);
        bytes.append(reinterpret_cast<const char *>(&entry.id), sizeof entry.id);
    }
    return bytes;
}

} // namespace

bool LetBackendEnter(const QString &folder, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // The backend's uid is looked up by name on each call; a missing user ends here before the
    // folder is touched.
    const passwd *backend = ::getpwnam(BackendUser);
    if (!backend)
        return fail(QStringLiteral("the printing system's user \"%1\" does not exist (is CUPS installed?)")
                        .arg(QLatin1String(BackendUser)));
    const QByteArray path = QFile::encodeName(folder);
    struct stat status {};
    // lstat does not follow links, so a link to a folder is refused rather than having the list
    // set on its target.
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return fail(QStringLiteral("%1 is not a folder").arg(folder));
    const QByteArray acl = AclBytes(status.st_mode & 0777, backend->pw_uid);
    // setxattr with flags 0 creates the list or replaces any existing one as a whole, so named
    // entries already on the folder are dropped.
    if (::setxattr(path.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
        return fail(QStringLiteral("the printing system cannot be let into %1: %2")
                        .arg(folder,
                             errno == EOPNOTSUPP ? QStringLiteral("its file system takes no access lists")
                                                 : QString::fromLocal8Bit(std::strerror(errno))));
    return true;
}

} // namespace printerapp
