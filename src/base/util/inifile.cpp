/*
 * Parses INI text in three steps: splitLines decodes the bytes and splits them into lines,
 * classify reads each line as a section header, an entry or something else, and parse gathers the
 * entries into sections in file order. Lookups are linear, case-insensitive scans over sections
 * and then entries, and they return the first match.
 */
#include "base/util/inifile.h"

#include <QFile>
#include <QStringDecoder>

IniFile::Line IniFile::classify(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    Line result;
    // Blank lines and comment lines come back as Kind::Other.
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
        return result;
    if (trimmed.startsWith(u'[')) {
        // "[Main] x" opens section Main. "[Main" with no "]" is Other, not an entry, even when it
        // contains "=".
        const qsizetype close = trimmed.indexOf(u']');
        if (close >= 0) {
            result.kind = Line::Kind::Section;
            result.name = trimmed.mid(1, close - 1).trimmed().toString();
        }
        return result;
    }
    // The untrimmed line is searched, so the value keeps its blanks: "key = a " gives the key
    // "key" and the value " a ".
    const qsizetype equals = line.indexOf(u'=');
    if (equals >= 0) {
        result.kind = Line::Kind::Entry;
        // "=x" gives an entry whose key is empty.
        result.name = line.left(equals).trimmed().toString();
        result.value = line.mid(equals + 1).toString();
    }
    return result;
}

QStringList IniFile::splitLines(const QByteArray &bytes)
{
    // The bytes are decoded in one call; invalid UTF-8 sequences decode as replacement characters
    // instead of failing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // A byte-order mark shows up as U+FEFF after decoding.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    // The line end of the last line does not open another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        // The CR is removed only after splitting at LF, so a lone CR never ends a line.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

bool IniFile::load(const QString &path)
{
    m_sections.clear();
    QFile file(path);
    // The sections are cleared first, so a failed load leaves the file reading as empty.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    parse(file.readAll());
    return true;
}

void IniFile::parse(const QByteArray &bytes)
{
    m_sections.clear();
    // An index, not a pointer: appending a section may move the others.
    qsizetype current = -1;
    for (const QString &text : splitLines(bytes)) {
        Line line = classify(text);
        if (line.kind == Line::Kind::Section) {
            // A header whose name is already known switches back to that section, so a section
            // that appears twice merges into one.
            current = -1;
            for (qsizetype i = 0; i < m_sections.size() && current < 0; ++i) {
                if (m_sections[i].name.compare(line.name, Qt::CaseInsensitive) == 0)
                    current = i;
            }
            if (current < 0) {
                m_sections.append(Section{line.name, {}});
                current = m_sections.size() - 1;
            }
        } else if (line.kind == Line::Kind::Entry && current >= 0) {
            // Entries before the first header are dropped, since current is still -1. A repeated
            // key is appended again, but find returns the first one.
            m_sections[current].entries.append({std::move(line.name), std::move(line.value)});
        }
    }
}

const IniFile::Section *IniFile::findSection(const QString &section) const
{
    for (const Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

std::optional<QString> IniFile::find(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section)) {
        for (const Entry &entry : s->entries) {
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
                return entry.second;
        }
    }
    return std::nullopt;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    return find(section, key).value_or(defaultValue);
}

QList<IniFile::Entry> IniFile::entries(const QString &section) const
{
    const Section *s = findSection(section);
    return s ? s->entries : QList<Entry>();
}
