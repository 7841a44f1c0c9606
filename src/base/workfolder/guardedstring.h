#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>

// A process-wide text that the user-interface thread and the workers share: every read
// and write takes the lock, and no lock is held across calls.
class GuardedString {
public:
    QString get() const
    {
        QMutexLocker locker(&m_mutex);
        return m_value;
    }
    void set(const QString &value)
    {
        QMutexLocker locker(&m_mutex);
        m_value = value;
    }

private:
    mutable QMutex m_mutex;
    QString m_value;
};
