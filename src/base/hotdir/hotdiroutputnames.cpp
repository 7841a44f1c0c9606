#include "base/hotdir/hotdiroutputnames.h"

#include <QFileInfo>
#include <QMutexLocker>

QString HotdirOutputNames::claim(const QString &naturalEpubPath, const QString &sourcePath)
{
    QMutexLocker locker(&m_mutex);
    const auto owner = m_sourceOf.constFind(naturalEpubPath);
    if (owner == m_sourceOf.constEnd() || owner.value() == sourcePath) {
        m_sourceOf.insert(naturalEpubPath, sourcePath);
        return naturalEpubPath;
    }
    const QString stem = naturalEpubPath.chopped(QStringLiteral(".epub").size());
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2).epub").arg(stem).arg(n);
        const auto taken = m_sourceOf.constFind(candidate);
        if (taken != m_sourceOf.constEnd() && taken.value() == sourcePath)
            return candidate;
        if (taken == m_sourceOf.constEnd() && !QFileInfo::exists(candidate)) {
            m_sourceOf.insert(candidate, sourcePath);
            return candidate;
        }
    }
}
