#include "base/platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// An XDG base folder: the variable when it holds an absolute path (the XDG rules ignore
// relative ones), else the fallback below the home folder.
QString xdgFolder(const char *variable, const char *homeRelative)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(homeRelative));
}

// A real folder (not a symlink to one), ours, that nobody else may enter.
bool isPrivateFolder(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Others have no way in; the group may search at most, which is how a folder shows that
    // has an access list letting one named user (the printing system) search it.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 067) == 0;
}

// Said once a process: every run of the user meets the same untrusted folder.
std::once_flag g_untrustedTempSaid;

} // namespace

QString UserFolders::config()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config") + QLatin1String("/Korvena");
}

QString UserFolders::data()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

QString UserFolders::cache()
{
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

QString UserFolders::temp()
{
    QString base = qEnvironmentVariable("TMPDIR");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QStringLiteral("/tmp");
    base = QDir::cleanPath(base);

    const QString wanted = base + QLatin1String("/orvalis-") + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(wanted).constData(), 0700);
    if (isPrivateFolder(wanted))
        return wanted;

    // One folder of the user's own, the same run after run: a new one each run would give
    // each run its own instance lock and engine socket, and so an engine of its own.
    const QString fallback = cache() + QLatin1String("/orvalis");
    const bool made = makePrivatePath(fallback);
    // A folder of the user's own that was left open is closed; anything else is never used.
    struct stat st {};
    if (made && ::lstat(QFile::encodeName(fallback).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid())
        ::chmod(QFile::encodeName(fallback).constData(), 0700);
    if (!made || !isPrivateFolder(fallback)) {
        qWarning("Neither %s nor %s can be trusted as the private temporary folder", qPrintable(wanted),
                 qPrintable(fallback));
        return {};
    }
    std::call_once(g_untrustedTempSaid, [&] {
        qWarning("%s cannot be trusted as the private temporary folder; using %s instead", qPrintable(wanted),
                 qPrintable(fallback));
    });
    return fallback;
}

QString UserFolders::runtime()
{
    const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!value.isEmpty() && QDir::isAbsolutePath(value) && isPrivateFolder(value))
        return QDir::cleanPath(value);
    return temp();
}

bool UserFolders::makePrivatePath(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString current;
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(current);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(clean).isDir();
}

} // namespace platform
