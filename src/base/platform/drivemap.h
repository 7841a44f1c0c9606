#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace platform {

// The fixed drives A: to Z:, each a folder of this system. The map lives in the user
// hive under "Software\Korvena\Drives", one string value per letter ("C" = root folder).
// While C has no value of its own it is mapped to $XDG_DATA_HOME/Korvena/C, which is
// created when it is first asked for; every other letter is unmapped until mapped.
class DriveMap {
public:
    static inline const QString RegistryKey = QStringLiteral("Software\\Korvena\\Drives");

    // The letters (upper case) of the drives that are mapped to an existing folder, in
    // letter order.
    static QList<QChar> fixedDrives();
    // Whether the letter (either case) or a drive root ("D:\", "d:") names a fixed drive.
    static bool isFixedDrive(QChar letter);
    static bool isFixedDrive(const QString &driveRoot);
    // The folder a letter is mapped to, without a trailing separator; empty when unmapped.
    static QString rootFolder(QChar letter);

    // Maps a letter to an absolute folder (created when missing). False with the reason
    // when the letter or the folder will not do or the hive cannot be written.
    static bool map(QChar letter, const QString &folder, QString *error = nullptr);
    // Forgets a letter; C: stops being a drive too (until mapped again).
    static bool unmap(QChar letter, QString *error = nullptr);

    // "C:\$VELL\tmp\" -> "<root of C>/$VELL/tmp/": a drive path in this system's terms,
    // keeping a trailing separator. Empty when the letter is not a fixed drive or the path
    // would lead outside the drive's root ("C:\..\x").
    static QString toLocalPath(const QString &drivePath);
    // The way back: the drive path of a local path that lies on a mapped drive (the
    // drive with the deepest root wins); empty when it lies on none.
    static QString toDrivePath(const QString &localPath);

    // $XDG_DATA_HOME/Korvena/C.
    static QString defaultRootOfC();
};

} // namespace platform
