/*
 * Finds the lock file and socket path for a name made safe under the runtime folder. It takes the
 * lock through FileLock without waiting and writes the holder's process id into the file, which
 * holderProcess reads back.
 */
#include "base/platform/singleinstancelock.h"

#include "base/platform/userfolders.h"

#include <QCoreApplication>
#include <QFile>

namespace platform {

SingleInstanceLock::SingleInstanceLock(QString name) : m_name(std::move(name)) {}

QString SingleInstanceLock::basePath() const
{
    // The name becomes a file name: anything but letters, digits, '.', '-' and '_' is
    // replaced, so a name can never point elsewhere.
    QString safe = m_name;
    for (QChar &c : safe) {
        // Only ASCII letters and digits pass the first test, so "my app/é" becomes "my_app__".
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    // An empty name, or one starting with a dot such as "..", gets a leading '_'.
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    return UserFolders::runtime() + QLatin1Char('/') + safe;
}

QString SingleInstanceLock::filePath() const
{
    return basePath() + QLatin1String(".lock");
}

QString SingleInstanceLock::channelPath() const
{
    return basePath() + QLatin1String(".socket");
}

qint64 SingleInstanceLock::holderProcess() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    // At most 32 bytes are read; anything that is not a positive number gives 0.
    const qint64 pid = file.read(32).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

SingleInstanceLock::Result SingleInstanceLock::acquire(QString *error)
{
    // Asking again while the lock is held succeeds without touching the file.
    if (m_lock.isLocked())
        return Result::Acquired;
    const QString folder = UserFolders::runtime();
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("no private folder for the instance lock");
        return Result::Failed;
    }
    bool busy = false;
    // A wait of 0 means no waiting; busy tells a lock held elsewhere apart from other failures.
    if (m_lock.lock(filePath(), FileLock::Mode::Exclusive, 0, error, &busy)) {
        // Only a note for a second start's message: the lock works without it.
        m_lock.replaceContents(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        return Result::Acquired;
    }
    return busy ? Result::HeldElsewhere : Result::Failed;
}

} // namespace platform
