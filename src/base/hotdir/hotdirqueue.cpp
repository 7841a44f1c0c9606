/*
 * Keeps the ordered waiting paths and, per path, when it last went quiet and how the last look
 * found it. arrive and bringSettledFirst restart that quiet time on any change, and nextSettling
 * tells the caller when to look again. removeFirst drops a path's settling record once no second
 * entry of it waits.
 */
#include "base/hotdir/hotdirqueue.h"

#include <QFileInfo>

int HotdirQueue::appendMissing(const QStringList &paths)
{
    int added = 0;
    for (const QString &path : paths) {
        const auto handled = m_handled.constFind(path);
        // Skipped only while its modification time still equals the one recorded when it was
        // handled, so a later write lets it in again.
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
    m_settling.insert(path, Settling{when, look(path)});
    // While the first entry is converted, the search starts at index 1, so a close of that path
    // queues a second entry for it.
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
    qsizetype settled = -1;
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        const std::optional<HotdirSourceIdentity> seen = look(m_paths[i]);
        const auto known = m_settling.find(m_paths[i]);
        // A first look starts the quiet time and a changed look restarts it. Only an unchanged
        // look counts toward settling, and the lowest such index wins.
        if (known == m_settling.end())
            m_settling.insert(m_paths[i], Settling{now, seen});
        else if (known->seen != seen)
            *known = Settling{now, seen};
        else if (settled < 0 && now - known->quietSince >= settling)
            settled = i;
    }
    if (settled < 0)
        return false;
    m_paths.move(settled, 0);
    return true;
}

std::optional<qint64> HotdirQueue::nextSettling(qint64 now, qint64 settling) const
{
    std::optional<qint64> next;
    for (qsizetype i = m_firstTaken ? 1 : 0; i < m_paths.size(); ++i) {
        const auto known = m_settling.constFind(m_paths[i]);
        const qint64 at = known == m_settling.constEnd() ? now : known->quietSince + settling;
        if (!next || at < *next)
            next = at;
    }
    return next;
}

std::optional<HotdirSourceIdentity> HotdirQueue::lastSeen(const QString &path) const
{
    const auto known = m_settling.constFind(path);
    return known == m_settling.constEnd() ? std::nullopt : known->seen;
}

void HotdirQueue::removeFirst()
{
    m_firstTaken = false;
    if (m_paths.isEmpty())
        return;
    const QString path = m_paths.takeFirst();
    if (!m_paths.contains(path))
        m_settling.remove(path);
}
