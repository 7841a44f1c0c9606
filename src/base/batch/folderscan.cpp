/*
 * Walks a folder tree for the add-folder command. Each folder's entries are read once and sorted
 * by name, then matched against every mask in turn, so a file matching two masks is found twice.
 * Subfolders are scanned only after all of the folder's files. The stop flag is one member shared
 * by every recursive call, so a stop from the hook or from stop() ends all levels.
 */
#include "base/batch/folderscan.h"

#include "base/batch/filemask.h"
#include "base/util/paths.h"
#include "base/util/textsplit.h"

#include <QDir>
#include <QFileInfo>

#include <dirent.h>

namespace {

struct Entry {
    QString name;
    bool isDir = false;
};

// The folder's entries without "." and "..": plain folders as folders, everything else
// (files, and links whatever they point at) as files. readdir keeps this fast on big trees.
QList<Entry> ReadEntries(const QString &folder)
{
    QList<Entry> entries;
    const QByteArray encoded = QFile::encodeName(folder);
    DIR *dir = ::opendir(encoded.constData());
    if (!dir)
        return entries;
    while (const dirent *e = ::readdir(dir)) {
        const char *name = e->d_name;
        // Skips "." and "..", which would otherwise make the scan recurse into itself or its
        // parent.
        if ((name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0'))
            continue;
        Entry entry;
        entry.name = QFile::decodeName(name);
        if (e->d_type == DT_DIR) {
            entry.isDir = true;
        } else if (e->d_type == DT_UNKNOWN) {
            // When the directory entry gives no type, the path is looked up; a link to a folder
            // counts as a file here and is dropped before it is recorded.
            const QFileInfo info(folder + entry.name);
            entry.isDir = info.isDir() && !info.isSymLink();
        }
        entries << entry;
    }
    ::closedir(dir);
    // Plain QString order, so by code unit and case-sensitive: "B.doc" comes before "a.doc".
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return entries;
}

} // namespace

TFolderScan::TFolderScan(QStringList masks, FoundHook onFound)
    : m_masks(std::move(masks))
    , m_onFound(std::move(onFound))
{
}

void TFolderScan::ScanFolder(const QString &folder, bool includeSubfolders)
{
    // Entry names are joined to this base by plain concatenation, both here and in ReadEntries.
    const QString base = util::IncludeTrailingBackslash(folder);
    if (base.isEmpty())
        return;
    const QList<Entry> entries = ReadEntries(base);
    for (const QString &mask : std::as_const(m_masks)) {
        for (const Entry &entry : entries) {
            // Checked before every entry, so a false answer from the hook stops at once, here and
            // in every caller's frame.
            if (m_stop)
                return;
            if (entry.isDir || !MatchesMask(entry.name, mask))
                continue;
            const QString path = base + entry.name;
            // A link is taken when it leads to a file.
            if (QFileInfo(path).isDir())
                continue;
            m_found << path;
            if (m_onFound && !m_onFound(path))
                m_stop = true;
        }
    }
    if (!includeSubfolders)
        return;
    // Only true folders recurse; links to folders were never marked as folders, so they are not
    // followed.
    for (const Entry &entry : entries) {
        if (m_stop)
            return;
        if (entry.isDir)
            ScanFolder(base + entry.name, true);
    }
}

QStringList SplitMasks(const QString &filter)
{
    return util::SplitString(filter, QStringLiteral(","), QLatin1Char('\\'), QStringLiteral("\""));
}
