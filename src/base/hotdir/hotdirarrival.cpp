/*
 * Decides which change records of a watched folder yield a document path to convert, and lists
 * such documents when the folder has to be read again. HotdirArrivalPath is the one filter:
 * HotdirScanFolder passes each file it finds through it as an added record, so a rescan queues the
 * same files that change records would.
 */
#include "base/hotdir/hotdirarrival.h"

#include "base/hotdir/directorymonitor.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

bool IsWordTempFile(const QString &fileName)
{
    return fileName.size() < 2 || fileName.startsWith(QLatin1String("~$"));
}

namespace {

bool HasDocumentExtension(const QString &path)
{
    static const QStringList extensions = {QStringLiteral(".doc"), QStringLiteral(".docx"), QStringLiteral(".dot"),
                                           QStringLiteral(".wri"), QStringLiteral(".rtf"),  QStringLiteral(".txt")};
    const QString name = QFileInfo(path).fileName();
    // The last dot decides, case aside: "report.final.DOCX" gives ".docx" and counts, while "docx"
    // has no dot and does not.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && extensions.contains(name.mid(dot).toLower());
}

QString WithTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString HotdirArrivalPath(const QString &directory, int action, const QString &relativeName)
{
    if (action != DirectoryAdded && action != DirectoryModified && action != DirectoryRenamedNew)
        return {};
    const QString path = WithTrailingSlash(directory.trimmed()) + relativeName;
    if (!HasDocumentExtension(path) || IsWordTempFile(QFileInfo(path).fileName()))
        return {};
    return path;
}

QStringList HotdirScanFolder(const QString &directory, bool includeSubdirectories)
{
    const QString root = WithTrailingSlash(directory.trimmed());
    QList<QFileInfo> found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    includeSubdirectories ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        it.next();
        // The iterator's paths begin with root as given, so cutting its length leaves the name
        // relative to the watched folder.
        const QString relative = it.filePath().mid(root.size());
        if (!HotdirArrivalPath(root, DirectoryAdded, relative).isEmpty())
            found << it.fileInfo();
    }
    // A stable sort keeps the iterator's order among files with equal modification times.
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo &info : std::as_const(found))
        paths << root + info.filePath().mid(root.size());
    return paths;
}

bool OutputInsideInput(const QString &inputFolder, const QString &outputFolder)
{
    const QString in = QDir::cleanPath(QDir(inputFolder.trimmed()).absolutePath());
    const QString out = QDir::cleanPath(QDir(outputFolder.trimmed()).absolutePath());
    // The trailing slash keeps a sibling such as "/data/input2" from counting as inside
    // "/data/input".
    return out == in || out.startsWith(WithTrailingSlash(in));
}
