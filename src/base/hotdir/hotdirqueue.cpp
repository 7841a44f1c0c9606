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

bool HotdirQueue::arrive(const QString &path, qint64 when)
{
    m_lastArrival.insert(path, when);
    const qsizetype waitingFrom = m_firstTaken ? 1 : 0;
    if (m_paths.indexOf(path, waitingFrom) >= 0)
        return false;
    m_paths << path;
    return true;
}

bool HotdirQueue::bringSettledFirst(qint64 now, qint64 settling)
{
    if (m_firstTaken)
        return false;
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        if (now - m_lastArrival.value(m_paths[i], now - settling) < settling)
            continue;
        m_paths.move(i, 0);
        return true;
    }
    return false;
}

void HotdirQueue::removeFirst()
{
    m_firstTaken = false;
    if (m_paths.isEmpty())
        return;
    const QString path = m_paths.takeFirst();
    if (!m_paths.contains(path))
        m_lastArrival.remove(path);
}
