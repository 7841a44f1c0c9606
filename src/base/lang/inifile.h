#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// A read-only INI file as the language file uses it. Written here rather than taken from
// QSettings, whose INI format rewrites keys, splits values at commas, treats backslashes
// as escapes and percent-decodes: a language text must come back exactly as written.
//
// - the file is UTF-8; a leading byte-order mark and CR LF line ends are accepted;
// - "[name]" opens a section; section names compare case-insensitively, and a section
//   that appears twice is read as one;
// - inside a section every line with a "=" is an entry: the key is the text before the
//   first "=" without surrounding blanks, the value everything after it exactly as written
//   ("=" and blanks included, so a text can end in a blank); key lookups compare
//   case-insensitively, the first entry of a key wins;
// - lines starting with ";" are comments; other lines without "=" are ignored.
class IniFile {
public:
    using Entry = std::pair<QString, QString>;

    IniFile() = default;

    // An unreadable or missing file reads as an empty one; answers whether it was read.
    bool load(const QString &path);
    void parse(const QByteArray &bytes);

    bool hasSection(const QString &section) const;
    // The value of a key, or the default when the section or the key is missing.
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // Every entry of a section in file order (keys as written).
    QList<Entry> entries(const QString &section) const;

private:
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section *find(const QString &section) const;

    QList<Section> m_sections;
};
