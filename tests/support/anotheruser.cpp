/*
 * Copies a file or a whole folder tree to a new place, depth first, and answers the target path.
 * CopyProgram uses it to copy the build's program folder and answers the path of the program
 * inside that copy.
 */
#include "anotheruser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace AnotherUser {

QString Copy(const QString &source, const QString &target)
{
    // Anything that is not a folder is copied as a single file once its parent folder exists.
    // QFile::copy refuses a target that already exists, so that case answers empty.
    if (!QFileInfo(source).isDir())
        return QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(source, target) ? target : QString();
    if (!QDir().mkpath(target))
        return {};
    QDirIterator entries(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    while (entries.hasNext()) {
        const QString entry = entries.next();
        // The first entry that fails ends the walk. What was already copied stays in place.
        if (Copy(entry, target + QLatin1Char('/') + entries.fileName()).isEmpty())
            return {};
    }
    return target;
}

QString CopyProgram(const QString &folder)
{
    const QString copy = Copy(QStringLiteral(ORVALIS_PROGRAM_DIR), folder);
    return copy.isEmpty() ? QString() : copy + QStringLiteral("/orvalis");
}

} // namespace AnotherUser
