/*
 * Wraps loading and saving of one list file. A file that existed but failed to load is moved aside
 * before the first save writes over it, and that move is reported once.
 */
#include "base/watermark/watermarkliststore.h"

#include "base/platform/atomicfile.h"
#include "base/watermark/watermarklist.h"

#include <QFileInfo>

WatermarkListStore::WatermarkListStore(const QString &path)
    : m_path(path)
{
}

bool WatermarkListStore::Load(TWatermarkList &list)
{
    const bool exists = QFileInfo::exists(m_path);
    const bool loaded = list.LoadFromFile(m_path);
    // The flag sticks: a later successful load does not clear it, only Save does. A missing file
    // is never counted as a failure.
    m_loadFailed = m_loadFailed || (exists && !loaded);
    return loaded;
}

bool WatermarkListStore::Save(const TWatermarkList &list, QString *error)
{
    // If the file has vanished since the load, there is nothing left to keep and the save goes
    // ahead.
    if (m_loadFailed && QFileInfo::exists(m_path)) {
        const QString aside = platform::moveAsideAsCorrupt(m_path);
        if (aside.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 could not be read and cannot be moved aside").arg(m_path);
            return false;
        }
        m_setAsidePath = aside;
        m_noticePending = true;
    }
    m_loadFailed = false;
    return list.SaveToFile(m_path, error);
}

bool WatermarkListStore::TakeSetAsideNotice()
{
    const bool pending = m_noticePending;
    m_noticePending = false;
    return pending;
}
