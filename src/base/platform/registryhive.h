#pragma once

#include "base/platform/registrydata.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// What a read of a damaged hive left out: the lines that could not be understood, and
// where the file as it was has been kept.
struct RegistryDamage {
    QList<RegistryLineError> droppedLines;
    QString keptCopy; // empty when no copy could be made (the damaged file then stays)
    bool isEmpty() const { return droppedLines.isEmpty(); }
};

// A hive file shared between processes. Every change locks the file, reads it fresh,
// applies the change and replaces the file atomically, so concurrent writers lose nothing
// and a crash never leaves a torn file. A damaged file costs only its damaged lines: it is
// copied aside as it was, and the lines that parse are kept and written back.
class RegistryHive {
public:
    explicit RegistryHive(QString filePath, RegistryRoot root = RegistryRoot::CurrentUser);

    QString filePath() const { return m_filePath; }

    RegistryRoot root() const { return m_root; }

    // The hive as it is now on disk (empty when missing or unreadable).
    RegistryData read() const;
    // Like read(), but no answer when the file exists and cannot be read. A damaged file
    // is mended (see above) and `damage` tells what it lost.
    std::optional<RegistryData> readChecked(QString *error = nullptr, RegistryDamage *damage = nullptr) const;
    // Applies a change in one locked transaction; false (with the reason) when the file
    // cannot be written.
    bool modify(const std::function<void(RegistryData &)> &change, QString *error = nullptr);

    // The hive file for a root: $XDG_CONFIG_HOME/Korvena/<root name>.reg, for example
    // "HKEY_CURRENT_USER.reg".
    static QString defaultPath(RegistryRoot root);

    // How long a change waits for other processes' changes to finish.
    static constexpr int LockTimeoutMs = 10000;

private:
    QString lockFilePath() const;
    // Keeps a copy of a damaged file's bytes beside it; false when none could be made.
    bool keepDamagedCopy(const QByteArray &bytes, const QList<RegistryLineError> &dropped,
                         RegistryDamage *damage) const;
    QString m_filePath;
    RegistryRoot m_root;
};

// The process-wide hive of a root, at its default path (re-resolved when the XDG
// variables change, so tests can redirect it).
RegistryHive &registryHive(RegistryRoot root);

} // namespace platform
