/*
 * Maps drive letters to local folders through string values under DriveMap::RegistryKey in the
 * current user's hive. mappedRoots reads all 26 letters in one pass and gives C its default folder
 * when C has no value. Every query re-reads the hive through it, so map and unmap take effect on
 * the next call. toLocalPath and toDrivePath convert between "X:\..." paths and local paths, and
 * toLocalPath rejects paths that climb above a root.
 */
#include "base/platform/drivemap.h"

#include "base/platform/registryhive.h"
#include "base/platform/userfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace platform {

namespace {

using Roots = std::array<QString, 26>;

int indexOf(QChar letter)
{
    // Upper-casing lets 'c' and 'C' share index 2; anything outside A..Z gives -1.
    const char16_t c = letter.toUpper().unicode();
    return c >= u'A' && c <= u'Z' ? int(c - u'A') : -1;
}

QChar letterAt(int index)
{
    return QChar(u'A' + index);
}

Roots mappedRoots()
{
    const RegistryData data = registryHive(RegistryRoot::CurrentUser).read();
    Roots roots;
    for (int i = 0; i < 26; ++i) {
        const auto value = data.value(DriveMap::RegistryKey, QString(letterAt(i)));
        // Only a missing C value falls back to the default folder. An empty string, as unmap
        // writes, or a non-string value leaves the letter unmapped.
        if (value && value->type == RegistryType::String && !value->string.isEmpty())
            roots[i] = QDir::cleanPath(value->string);
        else if (!value && i == 2)
            roots[i] = DriveMap::defaultRootOfC();
    }
    // The default C: comes into being on first use.
    if (!roots[2].isEmpty() && roots[2] == DriveMap::defaultRootOfC())
        UserFolders::makePrivatePath(roots[2]);
    return roots;
}

} // namespace

QString DriveMap::defaultRootOfC()
{
    return UserFolders::data() + QLatin1String("/Korvena/C");
}

QList<QChar> DriveMap::fixedDrives()
{
    const Roots roots = mappedRoots();
    QList<QChar> letters;
    for (int i = 0; i < 26; ++i) {
        if (!roots[i].isEmpty() && QFileInfo(roots[i]).isDir())
            letters << letterAt(i);
    }
    return letters;
}

bool DriveMap::isFixedDrive(QChar letter)
{
    const QString root = rootFolder(letter);
    return !root.isEmpty() && QFileInfo(root).isDir();
}

bool DriveMap::isFixedDrive(const QString &driveRoot)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]:[\\\\/]?$"));
    // Accepts "D:", "D:\" and "d:/" but not "D:\x"; the letter's mapping decides the rest.
    return pattern.match(driveRoot).hasMatch() && isFixedDrive(driveRoot.at(0));
}

QString DriveMap::rootFolder(QChar letter)
{
    const int index = indexOf(letter);
    return index < 0 ? QString() : mappedRoots()[index];
}

bool DriveMap::map(QChar letter, const QString &folder, QString *error)
{
    const int index = indexOf(letter);
    if (index < 0) {
        if (error)
            *error = QStringLiteral("%1 is not a drive letter").arg(letter);
        return false;
    }
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        if (error)
            *error = QStringLiteral("a drive needs an absolute folder, not \"%1\"").arg(folder);
        return false;
    }
    const QString root = QDir::cleanPath(folder);
    if (!QDir().mkpath(root)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(root);
        return false;
    }
    // The folder is created before the hive is written, so a failed write can leave a created
    // folder without a mapping.
    return registryHive(RegistryRoot::CurrentUser).modify([&](RegistryData &data) {
        data.setValue(RegistryKey, QString(letterAt(index)), RegistryValue::fromString(root));
    }, error);
}

bool DriveMap::unmap(QChar letter, QString *error)
{
    const int index = indexOf(letter);
    // A non-letter has no mapping to forget, so it succeeds without touching the hive.
    if (index < 0)
        return true;
    return registryHive(RegistryRoot::CurrentUser).modify([&](RegistryData &data) {
        // An empty value keeps C: from falling back to its default folder.
        if (index == 2)
            data.setValue(RegistryKey, QStringLiteral("C"), RegistryValue::fromString(QString()));
        else
            data.deleteValue(RegistryKey, QString(letterAt(index)));
    }, error);
}

QString DriveMap::toLocalPath(const QString &drivePath)
{
    if (drivePath.size() < 2 || drivePath.at(1) != QLatin1Char(':') || indexOf(drivePath.at(0)) < 0)
        return {};
    QString rest = drivePath.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/')))
        return {}; // "C:name" is relative to a current folder we do not have
    const bool trailing = rest.endsWith(QLatin1Char('/'));
    // cleanPath resolves ".." within the rest: "C:\a\..\b" gives "b", while "C:\..\x" gives "../x"
    // and is rejected.
    const QString relative = QDir::cleanPath(rest.mid(1));
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return {};

    const QString root = rootFolder(drivePath.at(0));
    if (root.isEmpty())
        return {};
    QString local = root;
    // For "C:\" the relative part is empty, so the result is the root plus '/' from the trailing
    // separator.
    if (!relative.isEmpty() && relative != QLatin1String("."))
        local += (local.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + relative;
    if (trailing && !local.endsWith(QLatin1Char('/')))
        local += QLatin1Char('/');
    return local;
}

QString DriveMap::toDrivePath(const QString &localPath)
{
    if (localPath.isEmpty() || !QDir::isAbsolutePath(localPath))
        return {};
    const QString path = QDir::cleanPath(localPath);
    // The trailing separator is taken from the input before cleanPath drops it; "/" itself counts
    // as not trailing.
    const bool trailing = localPath.endsWith(QLatin1Char('/')) && path != QLatin1String("/");
    const Roots roots = mappedRoots();
    int best = -1;
    QString relative;
    for (int i = 0; i < 26; ++i) {
        const QString &root = roots[i];
        // A root no longer than the best so far is skipped, so the deepest matching root wins and
        // ties go to the earlier letter. With C at /home/u/C and D at /home/u, /home/u/C/x gives
        // "C:\x".
        if (root.isEmpty() || (best >= 0 && roots[best].size() >= root.size()))
            continue;
        // The added '/' keeps /home/u/Cx from matching the root /home/u/C.
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if (path == root)
            relative.clear();
        else if (path.startsWith(prefix))
            relative = path.mid(prefix.size());
        else
            continue;
        best = i;
    }
    if (best < 0)
        return {};
    // A path equal to the root gives just "C:\", with no second separator added.
    QString drive = QString(letterAt(best)) + QLatin1String(":\\") + relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (trailing && !relative.isEmpty())
        drive += QLatin1Char('\\');
    return drive;
}

} // namespace platform
