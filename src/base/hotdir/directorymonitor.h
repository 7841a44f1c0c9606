#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <stdexcept>

// What happened to an entry of the watched folder.
enum DirectoryAction : int {
    // The kernel's event queue overflowed: changes were lost, the folder has to be read again.
    DirectoryOverflow = 0,
    DirectoryAdded = 1,       // a file closed after writing, or a folder created
    DirectoryRemoved = 2,
    DirectoryModified = 3,
    DirectoryRenamedOld = 4,  // moved away (old name)
    DirectoryRenamedNew = 5,  // moved in (new name)
};

// Start's failure, with the text to show.
class DirectoryMonitorError : public std::runtime_error {
public:
    explicit DirectoryMonitorError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

class TWaitThread;

// Watches one folder (and on request its whole subtree) through inotify. A wait thread
// reads the change records and hands each one, in order, to the thread this object lives
// on, waiting until it has been handled there (signal DirChange). The monitor does not
// interpret the records.
class DirectoryMonitor : public QObject {
    Q_OBJECT
public:
    explicit DirectoryMonitor(QObject *parent = nullptr);
    ~DirectoryMonitor() override;

    // Set before Start. Start trims the folder in place; its letter case stays, since names
    // that differ only in case are different folders here.
    QString directory;
    bool includeSubdirectories = false;

    // Begins watching. Throws DirectoryMonitorError with the system's message when the
    // folder cannot be watched, or "Please input split directory firstly" when it names
    // no folder; nothing is left running then. Starting a running monitor restarts it.
    void Start();
    // Ends watching and waits for the wait thread while still handling the records it
    // hands over, so neither can block the other. Does nothing when not running.
    void Stop();
    bool isRunning() const;

Q_SIGNALS:
    // One change record: the action and the name relative to the watched folder (with
    // subfolder names when the subtree is watched; empty for DirectoryOverflow).
    void DirChange(int action, const QString &fileName);

private:
    friend class TWaitThread;
    void dispatch(int action, const QString &fileName);

    TWaitThread *m_waitThread = nullptr;
    int m_inotify = -1;
    int m_wakeUp = -1;
    int m_dispatching = 0;
};
