/*
 * Gives each source an ePub path of its own under one mutex: claim records which source a path
 * went to, and keepBook bars a path from being handed out again, even to its own source.
 */
#include "base/hotdir/hotdiroutputnames.h"

#include <QFileInfo>
#include <QMutexLocker>

QString HotdirOutputNames::claim(const QString &naturalEpubPath, const QString &sourcePath)
{
    QMutexLocker locker(&m_mutex);
    if (!m_sourceOf.contains(naturalEpubPath) || reusableFor(naturalEpubPath, sourcePath)) {
        m_sourceOf.insert(naturalEpubPath, sourcePath);
        return naturalEpubPath;
    }
    const QString stem = naturalEpubPath.chopped(QStringLiteral(".epub").size());
    // With "out/a.epub" taken, this tries "out/a (2).epub", "out/a (3).epub" and so on, and ends
    // only on a name that is reusable or free.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2).epub").arg(stem).arg(n);
        if (reusableFor(candidate, sourcePath))
            return candidate;
        if (!m_sourceOf.contains(candidate) && !QFileInfo::exists(candidate)) {
            m_sourceOf.insert(candidate, sourcePath);
            return candidate;
        }
    }
}

void HotdirOutputNames::keepBook(const QString &epubPath)
{
    QMutexLocker locker(&m_mutex);
    m_kept.insert(epubPath);
}

bool HotdirOutputNames::reusableFor(const QString &epubPath, const QString &sourcePath) const
{
    return m_sourceOf.value(epubPath) == sourcePath && !m_kept.contains(epubPath);
}
