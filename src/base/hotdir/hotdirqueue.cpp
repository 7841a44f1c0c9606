#include "base/hotdir/hotdirqueue.h"

#include <QFileInfo>

int HotdirQueue::appendMissing(const QStringList &paths)
{
    int added = 0;
    for (const QString &path : paths) {
        const auto handled = m_handled.constFind(path);
        if (handled != m_handled.constEnd() && handled.value() == QFileInfo(path).lastModified())
            continue;
        if (!m_paths.contains(path)) {
            m_paths << path;
            ++added;
        }
    }
    return added;
}

void HotdirQueue::removeFirst()
{
    if (!m_paths.isEmpty())
        m_paths.removeFirst();
}
