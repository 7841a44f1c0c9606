#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// A read-only INI file: the language file and the profile files (win.ini) are both read
// here. Written rather than taken from QSettings, whose INI format rewrites keys, splits
// values at commas, treats backslashes as escapes and percent-decodes: a language text must
// come back exactly as written.
//
// - the file is UTF-8; a leading byte-order mark and CR LF line ends are accepted;
// - "[name]" opens a section (anything after the "]" is ignored); section names compare
//   case-insensitively, and a section that appears twice is read as one;
// - inside a section every line with a "=" is an entry: the key is the text before the
//   first "=" without surrounding blanks, the value everything after it exactly as written
//   ("=" and blanks included, so a text can end in a blank); key lookups compare
//   case-insensitively, the first entry of a key wins;
// - lines starting with ";" are comments; other lines without "=" are ignored, and so are
//   entries before the first section.
class IniFile {
public:
    using Entry = std::pair<QString, QString>;

    // One line as the grammar above reads it; a writer that keeps every other line as it
    // was (ProfileFile) finds its section and key with it.
    struct Line {
        enum class Kind { Other, Section, Entry } kind = Kind::Other;
        QString name;  // the section's name or the entry's key, without surrounding blanks
        QString value; // an entry's value as written
    };
    static Line classify(QStringView line);
    // The file's lines, decoded, without the byte-order mark and the line ends.
    static QStringList splitLines(const QByteArray &bytes);

    IniFile() = default;

    // An unreadable or missing file reads as an empty one; answers whether it was read.
    bool load(const QString &path);
    void parse(const QByteArray &bytes);

    bool hasSection(const QString &section) const;
    // The value of a key, or nothing when the section or the key is missing.
    std::optional<QString> find(const QString &section, const QString &key) const;
    // The value of a key, or the default when the section or the key is missing.
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // Every entry of a section in file order (keys as written).
    QList<Entry> entries(const QString &section) const;

private:
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section *findSection(const QString &section) const;

    QList<Section> m_sections;
};
