#pragma once

#include "base/platform/registryhive.h"

#include <QString>

// What the start found wrong with the settings file (the user hive), in words for the user:
// a file that cannot be read at all, or one whose damaged lines were left out.
class SettingsFileProblem {
public:
    enum class Kind { None, Unreadable, Damaged };

    // Reads the hive once, as the start does before loading the records; a damaged file is
    // mended on the way (its damaged lines dropped, the file as it was kept as a copy).
    static SettingsFileProblem check(const platform::RegistryHive &hive);

    Kind kind() const { return m_kind; }
    QString filePath() const { return m_filePath; }
    // Unreadable: why.
    QString reason() const { return m_reason; }
    // Damaged: the lines left out and where the file was kept.
    const platform::RegistryDamage &damage() const { return m_damage; }

    // The whole story for a message box or standard error: which file, what it cost,
    // what to do. Empty when there is no problem.
    QString message() const;
    // The same in one line, for the run log.
    QString logLine() const;

    // The most damaged lines a message lists one by one.
    static constexpr int ListedLines = 10;

private:
    Kind m_kind = Kind::None;
    QString m_filePath;
    QString m_reason;
    platform::RegistryDamage m_damage;
};
