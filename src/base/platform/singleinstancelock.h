#pragma once

#include "base/platform/filelock.h"

#include <QString>

namespace platform {

// One running instance per user: an exclusive flock on "<runtime folder>/<name>.lock"
// (the runtime folder is $XDG_RUNTIME_DIR, or the private temporary folder). The kernel
// lets go of it when the process ends, however it ends, so a crash never leaves a stale
// lock behind. The holder writes its process id into the file, so a second start can
// name it.
class SingleInstanceLock {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    explicit SingleInstanceLock(QString name);

    // Takes the lock without waiting. HeldElsewhere when another process (or another
    // SingleInstanceLock of this one) holds it; Failed when the lock file cannot be had.
    Result acquire(QString *error = nullptr);
    void release() { m_lock.unlock(); }
    bool isHeld() const { return m_lock.isLocked(); }

    // The lock file for the name, as resolved now.
    QString filePath() const;
    // The local socket the holder listens on for a second start, beside the lock file.
    QString channelPath() const;
    // The process id the holder wrote into the lock file; 0 when there is none to read.
    qint64 holderProcess() const;

private:
    // The runtime folder and the name made safe as a file name, without an extension.
    QString basePath() const;

    QString m_name;
    FileLock m_lock;
};

} // namespace platform
