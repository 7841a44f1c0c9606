/*
 * Holds a parsed INI file as an ordered list of sections, each an ordered list of key and value
 * pairs. load reads the whole file and hands it to parse, which rebuilds the list from scratch.
 * Lookups go through find, a case-insensitive linear search by section name shared by hasSection,
 * value and entries. Both load and parse clear earlier contents, so a failed load leaves the
 * object empty.
 */
#include "base/lang/inifile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString trimBlanks(QStringView text)
{
    return text.trimmed().toString();
}

} // namespace

bool IniFile::load(const QString &path)
{
    m_sections.clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    parse(file.readAll());
    return true;
}

void IniFile::parse(const QByteArray &bytes)
{
    m_sections.clear();
    // Invalid UTF-8 bytes come out as replacement characters rather than stopping the parse.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // An index, not a pointer: appending a section may move the others.
    qsizetype current = -1;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        // The test is on the trimmed line, so an indented ";" line is a comment too.
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[')) {
            // Text after "]" is ignored; a "[" line with no "]" is skipped, and the current
            // section stays as it was.
            const qsizetype close = trimmed.indexOf(u']');
            if (close < 0)
                continue;
            const QString name = trimBlanks(trimmed.mid(1, close - 1));
            current = -1;
            // A repeated section name finds the earlier section, so its entries are appended
            // there.
            for (qsizetype i = 0; i < m_sections.size() && current < 0; ++i) {
                if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    current = i;
            }
            if (current < 0) {
                m_sections.append(Section{name, {}});
                current = m_sections.size() - 1;
            }
            continue;
        }
        // Entries before the first section header are dropped.
        if (current < 0)
            continue;
        // The untrimmed line is searched so that the value keeps its blanks: "Key = a b " gives
        // the key "Key" and the value " a b ".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // Entries are appended in file order, so the forward scan in value returns the first of
        // any duplicate keys.
        m_sections[current].entries.append({trimBlanks(line.left(equals)), line.mid(equals + 1).toString()});
    }
}

const IniFile::Section *IniFile::find(const QString &section) const
{
    // The pointer points into m_sections and is only valid until the next load or parse.
    for (const Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

bool IniFile::hasSection(const QString &section) const
{
    return find(section) != nullptr;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (const Section *s = find(section)) {
        for (const Entry &entry : s->entries) {
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
                return entry.second;
        }
    }
    return defaultValue;
}

QList<IniFile::Entry> IniFile::entries(const QString &section) const
{
    const Section *s = find(section);
    return s ? s->entries : QList<Entry>();
}
