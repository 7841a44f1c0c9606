#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The recursive scan of the add-folder command. For every mask in turn the folder's
// files that match it are found (hidden and system files included, folders not); then,
// with subfolders, every subfolder is scanned the same way. Symbolic links to folders are
// not followed, so a link loop cannot make the scan endless. A folder that cannot be read
// finds nothing and the scan goes on.
class TFolderScan {
public:
    // Called after each found file with its path; answers false to stop the scan.
    using FoundHook = std::function<bool(const QString &path)>;

    TFolderScan(QStringList masks, FoundHook onFound = {});

    void ScanFolder(const QString &folder, bool includeSubfolders);

    const QStringList &found() const { return m_found; }
    bool stopped() const { return m_stop; }
    void stop() { m_stop = true; }

private:
    QStringList m_masks;
    FoundHook m_onFound;
    QStringList m_found;
    bool m_stop = false;
};

// The masks of a filter text: split at "," with the double quote quoting and the
// backslash escaping; not trimmed.
QStringList SplitMasks(const QString &filter);
