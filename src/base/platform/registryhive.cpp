/*
 * Keeps a hive file consistent across processes by pairing it with a lock file beside it. Reads
 * take a shared lock and parse the whole file. If parsing drops lines, readChecked moves to an
 * exclusive lock, rereads, and mends the file by copying the old bytes aside and writing back what
 * parses. modify holds the exclusive lock for the whole read, change and write cycle, and it
 * rewrites only when the text changed. registryHive hands out one long-lived hive per resolved
 * default path.
 */
#include "base/platform/registryhive.h"

#include "base/platform/atomicfile.h"
#include "base/platform/filelock.h"
#include "base/platform/userfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace platform {

RegistryHive::RegistryHive(QString filePath, RegistryRoot root) : m_filePath(std::move(filePath)), m_root(root) {}

QString RegistryHive::lockFilePath() const
{
    // The lock lives in its own file beside the hive, for example "HKEY_CURRENT_USER.reg.lock", so
    // the hive itself can be replaced while the lock is held.
    return m_filePath + QLatin1String(".lock");
}

QString RegistryHive::defaultPath(RegistryRoot root)
{
    return UserFolders::config() + QLatin1Char('/') + RegistryData::rootName(root) + QLatin1String(".reg");
}

RegistryData RegistryHive::read() const
{
    std::optional<RegistryData> data = readChecked();
    // A failed read and a missing file both end as an empty hive of this root; callers that must
    // tell them apart use readChecked.
    return data ? std::move(*data) : RegistryData(m_root);
}

std::optional<RegistryData> RegistryHive::readChecked(QString *error, RegistryDamage *damage) const
{
    RegistryData data(m_root);
    QByteArray bytes;
    {
        // Writers replace the file by rename, so the lock only keeps us from racing a
        // writer that is about to mend a damaged file; reading goes on without it.
        FileLock lock;
        // The lock is tried only when the hive's folder exists, and its result is not checked: the
        // read goes on whether or not the shared lock was obtained.
        if (QFileInfo(m_filePath).absoluteDir().exists())
            lock.lock(lockFilePath(), FileLock::Mode::Shared, LockTimeoutMs);
        const FileReadResult result = readWholeFile(m_filePath, bytes, error);
        // A missing file is an empty hive, not an error.
        if (result == FileReadResult::Missing)
            return data;
        if (result == FileReadResult::Failed)
            return std::nullopt;
        // parse fails on any dropped line, including a missing header; on failure it empties
        // `data`, which parseKeepingWhatParses below fills again.
        if (data.parse(bytes))
            return data;
    }

    // Damaged: look again under the exclusive lock, and mend it if it still is.
    QList<RegistryLineError> dropped;
    // The block above has ended, so its lock object is gone before this exclusive lock is asked
    // for.
    FileLock lock;
    if (!lock.lock(lockFilePath(), FileLock::Mode::Exclusive, LockTimeoutMs)) {
        // Cannot mend now: what parses is still the answer.
        data.parseKeepingWhatParses(bytes, dropped);
        if (damage)
            damage->droppedLines = dropped;
        return data;
    }
    // The file is read again because another process may have mended or replaced it while no lock
    // was held; if it now parses cleanly, `dropped` stays empty and nothing is written.
    switch (readWholeFile(m_filePath, bytes, error)) {
    case FileReadResult::Failed: return std::nullopt;
    // The file was removed in the meantime, so the answer is an empty hive.
    case FileReadResult::Missing: return RegistryData(m_root);
    case FileReadResult::Read: break;
    }
    data.parseKeepingWhatParses(bytes, dropped);
    // The mended text is written only after the old bytes were copied aside; if the copy fails,
    // the damaged file stays and only the parsed part is returned.
    if (!dropped.isEmpty() && keepDamagedCopy(bytes, dropped, damage)) {
        QString reason;
        // A failed write is only logged; the caller still gets what parsed.
        if (!writeFileAtomically(m_filePath, data.toText(), &reason))
            qWarning("Registry file %s cannot be mended: %s", qPrintable(m_filePath), qPrintable(reason));
    }
    return data;
}

bool RegistryHive::keepDamagedCopy(const QByteArray &bytes, const QList<RegistryLineError> &dropped,
                                   RegistryDamage *damage) const
{
    QString reason;
    const QString copy = copyAsideAsCorrupt(m_filePath, bytes, &reason);
    // With a caller-supplied damage record, reporting is left to the caller and nothing is logged;
    // without one, the outcome is logged here.
    if (damage) {
        // The caller tells the user.
        damage->droppedLines = dropped;
        damage->keptCopy = copy;
        return !copy.isEmpty();
    }
    const RegistryLineError &first = dropped.first();
    if (copy.isEmpty()) {
        qWarning("Registry file %s has %lld damaged line(s) (line %d: %s) and cannot be copied aside: %s",
                 qPrintable(m_filePath), qlonglong(dropped.size()), first.line, qPrintable(first.reason),
                 qPrintable(reason));
        return false;
    }
    qWarning("Registry file %s has %lld damaged line(s) (line %d: %s); kept as %s, the other lines stay",
             qPrintable(m_filePath), qlonglong(dropped.size()), first.line, qPrintable(first.reason),
             qPrintable(copy));
    return true;
}

bool RegistryHive::modify(const std::function<void(RegistryData &)> &change, QString *error)
{
    // The folder is created before locking, because the lock file lives in it.
    if (!UserFolders::makePrivatePath(QFileInfo(m_filePath).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of %1").arg(m_filePath);
        return false;
    }
    FileLock lock;
    if (!lock.lock(lockFilePath(), FileLock::Mode::Exclusive, LockTimeoutMs, error))
        return false;
    removeStaleTemporaries(m_filePath);

    RegistryData data(m_root);
    QByteArray before;
    switch (readWholeFile(m_filePath, before, error)) {
    case FileReadResult::Failed:
        return false; // never overwrite what we could not read
    case FileReadResult::Missing:
        break;
    case FileReadResult::Read: {
        QList<RegistryLineError> dropped;
        data.parseKeepingWhatParses(before, dropped);
        if (!dropped.isEmpty()) {
            // A damaged file is replaced only once its bytes are kept aside; if the copy fails,
            // nothing is written and the change is never applied.
            if (!keepDamagedCopy(before, dropped, nullptr)) {
                if (error)
                    *error = QStringLiteral("%1 is damaged and cannot be copied aside").arg(m_filePath);
                return false;
            }
            // Clearing the old bytes makes the comparison below differ, so the mended text is
            // written even when the change itself alters nothing.
            before.clear();
        }
        break;
    }
    }

    // The change sees the content read under the lock, so changes other processes finished before
    // the lock was taken are kept.
    change(data);
    const QByteArray after = data.toText();
    // An unchanged text skips the write. A missing file leaves `before` empty, so even a change
    // that does nothing creates the file with its header.
    if (after == before)
        return true;
    return writeFileAtomically(m_filePath, after, error);
}

RegistryHive &registryHive(RegistryRoot root)
{
    // Hives are kept for the whole process, one per path, so references stay valid when
    // the XDG variables point elsewhere later.
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<RegistryHive>> hives;
    // The path is resolved on every call, so a changed XDG variable yields a different hive while
    // earlier references keep pointing at the old one.
    const QString path = RegistryHive::defaultPath(root);
    QMutexLocker locker(&mutex);
    // Entries are only ever added, never removed, which is what keeps the returned references
    // valid.
    auto &hive = hives[path];
    if (!hive)
        hive = std::make_unique<RegistryHive>(path, root);
    return *hive;
}

} // namespace platform
