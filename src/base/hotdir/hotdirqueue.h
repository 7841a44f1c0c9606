#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

// The full paths of arrived documents, oldest first. Changed only on the user-interface
// thread. A path waits in it once, however often it is closed; it is queued again only
// while it is being converted, as its next version.
class HotdirQueue {
public:
    void append(const QString &path) { m_paths << path; }
    // A close or move-in of the document at `when` (milliseconds of a steady clock): its
    // settling starts again; queued when it is not waiting already (answers whether it was).
    bool arrive(const QString &path, qint64 when);
    // Moves the oldest entry quiet for at least `settling` milliseconds at `now` to the
    // front; false when none is (or the first is being converted). Entries that came without
    // a close (a folder read again) are quiet.
    bool bringSettledFirst(qint64 now, qint64 settling);
    // The first entry is handed to the worker: a close of it from now on queues it again.
    void markFirstTaken() { m_firstTaken = !m_paths.isEmpty(); }
    // Appends those of the paths that are neither queued nor already handled in their
    // present state (same modification time) - what a folder read again after lost change
    // records brings; answers how many were added.
    int appendMissing(const QStringList &paths);
    // Notes that a document was handled as it was last modified at that moment.
    void recordHandled(const QString &path, const QDateTime &modified) { m_handled.insert(path, modified); }

    bool isEmpty() const { return m_paths.isEmpty(); }
    int size() const { return m_paths.size(); }
    // The oldest entry; it stays queued while it is converted.
    QString first() const { return m_paths.value(0); }
    // Removes the oldest entry when there is one (the taken one, after its conversion).
    void removeFirst();
    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
    QHash<QString, QDateTime> m_handled;
    QHash<QString, qint64> m_lastArrival; // path -> its last close or move-in
    bool m_firstTaken = false;
};
