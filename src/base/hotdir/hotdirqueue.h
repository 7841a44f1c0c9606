#pragma once

#include "base/hotdir/hotdirsource.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The full paths of arrived documents, oldest first. Changed only on the user-interface
// thread. A path waits in it once, however often it is closed; it is queued again only
// while it is being converted, as its next version.
//
// Every waiting document settles at once, each on its own: it is quiet once it has been
// neither closed nor changed (its size and modification time as a look finds them) for the
// settling time.
class HotdirQueue {
public:
    // A look at a document on disk; tests put their own in place.
    std::function<std::optional<HotdirSourceIdentity>(const QString &)> look = RegularFileIdentity;

    void append(const QString &path) { m_paths << path; }
    // A close or move-in of the document at `when` (milliseconds of a steady clock): it is
    // looked at and its settling starts again; queued when it is not waiting already
    // (answers whether it was).
    bool arrive(const QString &path, qint64 when);
    // Looks at the waiting entries at `now`: one found changed settles again from now. Moves
    // the oldest entry quiet for at least `settling` milliseconds to the front; false when
    // none is (or the first is being converted). An entry that came without a close (a
    // folder read again) settles from its first look.
    bool bringSettledFirst(qint64 now, qint64 settling);
    // When the first waiting entry may have settled, if nothing changes meanwhile; `now` for
    // one not looked at yet, nullopt when none waits.
    std::optional<qint64> nextSettling(qint64 now, qint64 settling) const;
    // The document as its last look found it (what the worker expects to find).
    std::optional<HotdirSourceIdentity> lastSeen(const QString &path) const;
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
    struct Settling {
        qint64 quietSince = 0; // its last close, or the look that found it changed
        std::optional<HotdirSourceIdentity> seen;
    };

    QStringList m_paths;
    QHash<QString, QDateTime> m_handled;
    QHash<QString, Settling> m_settling; // path -> since when it is quiet; none before its first look
    bool m_firstTaken = false;
};
