#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// An advisory flock() on a lock file, shared between processes. The lock belongs to this
// object's open file (close-on-exec, so child processes never inherit it) and the kernel
// drops it when the process dies, however it dies.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Opens the lock file (created with mode 0600 when missing; its folder must exist) and
    // takes the lock, waiting at most timeoutMs for another holder to let go (0: do not
    // wait). False with the reason when the lock is not had; *busy tells whether another
    // holder was the reason.
    bool lock(const QString &lockFilePath, Mode mode, int timeoutMs, QString *error = nullptr,
              bool *busy = nullptr);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    // Replaces what the locked file holds (a note for whoever finds it held); false when
    // not locked or the write fails.
    bool replaceContents(const QByteArray &bytes);

private:
    int m_fd = -1;
};

} // namespace platform
