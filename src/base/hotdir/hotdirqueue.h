#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

// The full paths of arrived documents, oldest first. A path may occur more than once: each
// change record that asks for a conversion gets one. Changed only on the user-interface
// thread.
class HotdirQueue {
public:
    void append(const QString &path) { m_paths << path; }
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
    // Removes the oldest entry when there is one.
    void removeFirst();
    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
    QHash<QString, QDateTime> m_handled;
};
