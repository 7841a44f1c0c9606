/*
 * Reads and writes the watermark list file as XML: a root element, a version element and one
 * element per entry. Each entry element is named after its kind, carries the entry name as an
 * attribute and holds every published setting as a child element with text. Loading first parses
 * the whole file into a flat tree of these three levels, then creates one entry per recognised
 * element and fills it through its kind's property table. Saving walks the same tables the other
 * way and cleans the text so that the output stays readable XML.
 */
#include "base/watermark/watermarklist.h"

#include "base/platform/atomicfile.h"
#include "base/watermark/myrtti.h"
#include "base/watermark/watermarkentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <memory>

namespace {

// Element and attribute names must match exactly on reading; the version constant is what every
// save writes, whatever was read.
const QString RootElement = QStringLiteral("WaterMarks");
const QString VersionElement = QStringLiteral("WatermarkVersion");
const QString ListVersion = QStringLiteral("1.1");
const QString NameAttribute = QStringLiteral("Name");

// The parts of a list file the reader looks at: the children of the document element
// and, for each, its "Name" attribute, its own text and its child elements with their text
// (all text inside them, as an element's text is read). Deeper structure plays no part.
struct SettingElement {
    QString name;
    QString text;
};
struct EntryElement {
    QString name;
    QString nameAttribute;
    QString text;
    std::vector<SettingElement> settings;

    // A linear search by exact element name; when a setting element occurs twice, the first one
    // wins.
    const SettingElement *find(const QString &settingName) const
    {
        for (const SettingElement &s : settings)
            if (s.name == settingName)
                return &s;
        return nullptr;
    }
};
struct ListDocument {
    QString rootName;
    std::vector<EntryElement> children;
};

// Reads the whole document first: a file that is not well-formed gives nothing at all.
bool parseListDocument(const QByteArray &bytes, ListDocument &document)
{
    // depth counts the open elements: 1 is the document element, 2 an entry, 3 a setting. Text
    // deeper than that is added to the enclosing setting.
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1) {
                document.rootName = reader.name().toString();
            } else if (depth == 2) {
                EntryElement child;
                child.name = reader.name().toString();
                child.nameAttribute = reader.attributes().value(NameAttribute).toString();
                document.children.push_back(std::move(child));
            } else if (depth == 3) {
                // An entry always exists here, because it was pushed when its depth-2 start tag
                // was read.
                document.children.back().settings.push_back({reader.name().toString(), QString()});
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text directly inside an entry element collects into the entry's text, which is how
            // the version element's value is read. Text at depth 0 or 1, such as whitespace
            // between entries, is dropped.
            if (depth == 2)
                document.children.back().text += reader.text();
            else if (depth >= 3)
                document.children.back().settings.back().text += reader.text();
            break;
        default:
            break;
        }
    }
    // On an error, readNext makes atEnd true and ends the loop, so the error is checked only after
    // the loop.
    return !reader.hasError();
}

// Characters XML 1.0 cannot hold: writing them would make the whole file unreadable.
QString xmlSafe(const QString &text)
{
    // Example: "a", U+0001, "b" becomes "ab". Tab, line feed and carriage return are kept, and a
    // lone surrogate is dropped.
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A valid surrogate pair is copied whole and the index skips its low half, so that half is
        // not judged again below as a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            safe += c;
            safe += text[++i];
            continue;
        }
        // Below 0x20 only tab, line feed and carriage return are allowed; 0xFFFE and 0xFFFF are
        // not XML characters.
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD
            || (u >= 0x20 && !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF);
        if (allowed)
            safe += c;
    }
    return safe;
}

// A carriage return in element text would come back as a plain line feed; written as a
// character reference it survives.
void writeSettingElement(QXmlStreamWriter &writer, const QString &name, const QString &text)
{
    writer.writeStartElement(name);
    // Example: "a\rb" splits into "a" and "b" and is written as "a&#13;b"; the reader turns the
    // reference back into the carriage return.
    const QStringList parts = xmlSafe(text).split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            writer.writeEntityReference(QStringLiteral("#13"));
        writer.writeCharacters(parts[i]);
    }
    writer.writeEndElement();
}

bool readEntrySettings(const EntryElement &element, TComponent &settings)
{
    // Walks the kind's property table rather than the file's elements, so any element the table
    // does not name is ignored.
    for (const published::Property &p : settings.publishedProperties()) {
        // The name comes from the attribute, so a property called Name is not read here; Tag and
        // properties of kind Other are skipped as well.
        if (p.name == NameAttribute || p.name == QLatin1String("Tag") || p.kind == published::Kind::Other)
            continue;
        const SettingElement *stored = element.find(p.name);
        if (!stored)
            continue; // keeps the default
        published::Value value;
        // A text that ReadValueText rejects stops the entry at this property: properties set
        // before it keep their read values, and later ones keep their defaults.
        if (!Tmyrtti::ReadValueText(p.kind, stored->text, value))
            return false;
        p.set(settings, value);
    }
    return true;
}

} // namespace

TWatermarkList::TWatermarkList(quintptr ownerHandle)
    : OwnerHandle(ownerHandle)
{
}

// Only the pointer is stored; no duplicate check is made and ownership does not pass to the list.
void TWatermarkList::Add(TWaterMark *entry)
{
    m_entries.push_back(entry);
}

bool TWatermarkList::Remove(TWaterMark *entry)
{
    // Comparison is by identity, and only the first occurrence of the pointer is removed.
    const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

bool TWatermarkList::LoadFromFile(const QString &path)
{
    // A missing path or a folder gives false before anything is read, leaving the list untouched.
    if (!QFileInfo(path).isFile())
        return false;
    QByteArray bytes;
    if (platform::readWholeFile(path, bytes) != platform::FileReadResult::Read)
        return false;
    ListDocument document;
    if (!parseListDocument(bytes, document))
        return false;
    // A well-formed document with another root counts as loaded, so WatermarkListStore will not
    // move it aside before saving over it.
    if (document.rootName != RootElement)
        return true; // a document without a list holds no entries

    // Only the first version element counts.
    for (const EntryElement &child : document.children) {
        if (child.name == VersionElement) {
            Version = child.text;
            break;
        }
    }
    // Every child of a known kind becomes an entry, in file order; the version element and unknown
    // names get -1 from KindOfElement and are skipped.
    for (const EntryElement &child : document.children) {
        const int kind = TWaterMark::KindOfElement(child.name);
        if (kind < 0)
            continue;
        auto entry = std::make_unique<TWaterMark>(child.nameAttribute, kind);
        const bool read = readEntrySettings(child, *entry->Settings());
        // release gives up the unique_ptr's hold before the result is checked, so when this
        // function answers false the caller must destroy the appended entries, this one included.
        Add(entry.release());
        if (!read)
            return false;
    }
    return true;
}

bool TWatermarkList::SaveToFile(const QString &path, QString *error) const
{
    QByteArray bytes;
    // The whole document is built in memory first and handed to the file writer in one call.
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(RootElement);
    writer.writeTextElement(VersionElement, ListVersion);
    for (const TWaterMark *entry : m_entries) {
        const QString element = TWaterMark::ElementName(entry->Kind);
        const TComponent *settings = entry->Settings();
        // An entry whose kind has no element name or no settings object is left out of the file
        // without notice.
        if (element.isEmpty() || !settings)
            continue;
        writer.writeStartElement(element);
        // The name also goes through xmlSafe, so a control character in it is dropped instead of
        // making the file unreadable.
        writer.writeAttribute(NameAttribute, xmlSafe(entry->Name));
        // Each name and text pair from GetPublishedValues becomes one child element, in the order
        // given.
        for (const auto &[name, text] : Tmyrtti::GetPublishedValues(*settings))
            writeSettingElement(writer, name, text);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();

    return platform::writeFileInFolder(path, bytes, error);
}

// The entries are deleted before Clear, so the list never holds pointers to destroyed entries once
// this returns.
void DestroyWatermarkEntries(TWatermarkList &list)
{
    for (TWaterMark *entry : list.Entries())
        delete entry;
    list.Clear();
}
