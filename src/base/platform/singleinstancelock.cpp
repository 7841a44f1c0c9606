#include "platform/singleinstancelock.h"

#include "platform/userfolders.h"

namespace platform {

SingleInstanceLock::SingleInstanceLock(QString name) : m_name(std::move(name)) {}

QString SingleInstanceLock::filePath() const
{
    // The name becomes a file name: anything but letters, digits, '.', '-' and '_' is
    // replaced, so a name can never point elsewhere.
    QString safe = m_name;
    for (QChar &c : safe) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    return UserFolders::runtime() + QLatin1Char('/') + safe + QLatin1String(".lock");
}

SingleInstanceLock::Result SingleInstanceLock::acquire(QString *error)
{
    if (m_lock.isLocked())
        return Result::Acquired;
    const QString folder = UserFolders::runtime();
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("no private folder for the instance lock");
        return Result::Failed;
    }
    bool busy = false;
    if (m_lock.lock(filePath(), FileLock::Mode::Exclusive, 0, error, &busy))
        return Result::Acquired;
    return busy ? Result::HeldElsewhere : Result::Failed;
}

} // namespace platform
