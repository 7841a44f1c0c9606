#pragma once

#include <QString>

namespace platform {

// An INI profile file in the Windows manner, read as IniFile reads it ("[section]" lines and
// "key=value" lines, section and key names compared without regard to case, UTF-8) and
// written with CR LF line ends. A change keeps every other line as it was and replaces the
// file atomically under a lock, so other processes reading it never see half a file.
class ProfileFile {
public:
    explicit ProfileFile(QString filePath);

    // $XDG_CONFIG_HOME/Korvena/win.ini, which holds the default printer as "[windows] device=".
    static ProfileFile winIni();

    QString filePath() const { return m_filePath; }

    // The value trimmed of surrounding blanks; defaultValue when the file, the section or
    // the key is missing.
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // Sets the value, adding the section and the key where missing. False with the reason
    // when the file cannot be written. Line breaks in the value are not representable and
    // are replaced by blanks.
    bool setValue(const QString &section, const QString &key, const QString &value, QString *error = nullptr);

    static constexpr int LockTimeoutMs = 10000;

private:
    QString m_filePath;
};

} // namespace platform
