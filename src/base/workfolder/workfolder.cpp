/*
 * Finds the work folder, "$VELL\tmp\" under a drive root, and tells whether it exists. Each lookup
 * turns a drive letter into a drive path, maps it to a local path through the drive map, and tests
 * that path on disk. There are two lookups. The writer's lookup walks every fixed drive and keeps
 * the last match. The readers' lookup tries only C to F and takes the first folder that holds
 * ConfigFileName. WorkFolder, the text shared between threads, is defined here.
 */
#include "base/workfolder/workfolder.h"

#include "base/platform/drivemap.h"
#include "base/platform/userfolders.h"
#include "base/workfolder/exchangefiles.h"

#include <QFileInfo>

#include <algorithm>

GuardedString WorkFolder;

namespace {

bool isFolder(const QString &path)
{
    // An empty path never counts as a folder, whatever QFileInfo would make of it.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString WorkFolderOnDrive(QChar driveLetter)
{
    return platform::DriveMap::toLocalPath(WorkFolderDrivePath(driveLetter));
}

QString WorkFolderDrivePath(QChar driveLetter)
{
    // The letter is upper-cased, so 'c' and 'C' both give "C:\$VELL\tmp\".
    return driveLetter.toUpper() + QLatin1String(":\\$VELL\\tmp\\");
}

QString FindWorkFolder()
{
    // fixedDrives() lists the mapped letters in order A to Z; the last work folder wins.
    QString found;
    // Every drive is tested and a later match overwrites an earlier one. With work folders on C
    // and E, E is returned.
    for (QChar letter : platform::DriveMap::fixedDrives()) {
        const QString folder = WorkFolderOnDrive(letter);
        if (isFolder(folder))
            found = folder;
    }
    return found;
}

bool WorkFolderExists()
{
    const QList<QChar> drives = platform::DriveMap::fixedDrives();
    // Stops at the first drive that holds the work folder.
    return std::any_of(drives.cbegin(), drives.cend(), [](QChar letter) { return isFolder(WorkFolderOnDrive(letter)); });
}

QString FindExchangeFolder()
{
    for (char letter : {'C', 'D', 'E', 'F'}) {
        const QString folder = WorkFolderOnDrive(QLatin1Char(letter));
        // The file name is appended to the folder as given, so this relies on the folder's
        // trailing separator.
        if (!folder.isEmpty() && QFileInfo(folder + QLatin1String(ConfigFileName)).isFile())
            return folder;
    }
    return {};
}

QString ConversionWorkFolder(QString *error)
{
    const QString folder = FindExchangeFolder();
    // The reason is written only when the caller passed somewhere to put it. The empty result is
    // returned either way.
    if (folder.isEmpty() && error)
        *error = QStringLiteral("No work folder with %1 on drive C:, D:, E: or F:").arg(QLatin1String(ConfigFileName));
    return folder;
}

bool CreateWorkFolder(const QString &folder, QString *error)
{
    // An empty folder is rejected without any attempt to create it. The message then names an
    // empty path.
    if (!folder.isEmpty() && platform::UserFolders::makePrivatePath(folder))
        return true;
    if (error)
        *error = QStringLiteral("%1 cannot be created").arg(folder);
    return false;
}
