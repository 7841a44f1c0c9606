/*
 * Turns the metadata of a flat OpenDocument text into a list of labelled properties, and turns
 * such a list into a one-page flat OpenDocument text. ReadDocumentProperties streams the XML once,
 * stores each child of office:meta under a "namespace#name" key, stores statistics under "stat#"
 * keys and collects keywords in a list, then maps them to labels in a fixed order.
 * PropertiesPageDocument writes one paragraph per entry, in the list's order.
 */
#include "propertiespage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const QString kMetaNs = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
const QString kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const QString kDcNs = "http://purl.org/dc/elements/1.1/";
const QString kXlinkNs = "http://www.w3.org/1999/xlink";

// Only the first 19 characters, date and time to the second, are parsed, so any fraction of a
// second or time zone suffix is dropped. Text that does not parse comes back unchanged.
QString readableDate(const QString &isoDate)
{
    if (isoDate.isEmpty())
        return {};
    QDateTime when = QDateTime::fromString(isoDate.left(19), Qt::ISODate);
    return when.isValid() ? when.toString("yyyy-MM-dd HH:mm:ss") : isoDate;
}

// An ISO 8601 duration such as "PT1H2M3S", in whole minutes.
QString durationMinutes(const QString &duration)
{
    // Years, months and weeks do not match, so such a duration gives an empty string. Seconds,
    // with any fraction, match but are not counted, so they are dropped rather than rounded. A
    // bare "P" matches and gives "0 Minutes".
    static const QRegularExpression pattern(
        "^P(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:\\.\\d+)?S)?)?$");
    const QRegularExpressionMatch m = pattern.match(duration);
    if (duration.isEmpty() || !m.hasMatch())
        return {};
    // Days count 1440 minutes each: "PT1H2M3S" gives 62 Minutes and "P1DT30M" gives 1470 Minutes.
    const long long minutes = m.captured(1).toLongLong() * 1440 + m.captured(2).toLongLong() * 60
        + m.captured(3).toLongLong();
    return QString::number(minutes) + (minutes == 1 ? " Minute" : " Minutes");
}

} // namespace

PropertyList ReadDocumentProperties(const QByteArray &flatOdt, const QString &sourcePath)
{
    QHash<QString, QString> meta;
    QStringList keywords;
    QXmlStreamReader xml(flatOdt);
    bool inMeta = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Reading stops at the end of office:meta, so the document body is never parsed.
        if (xml.isStartElement() && xml.namespaceUri() == kOfficeNs && xml.name() == QLatin1String("meta")) {
            inMeta = true;
        } else if (xml.isEndElement() && xml.namespaceUri() == kOfficeNs && xml.name() == QLatin1String("meta")) {
            break;
        } else if (inMeta && xml.isStartElement()) {
            // The key joins the namespace URI and the local name, so the prefix used in the file
            // does not matter. QHash::insert replaces, so an element that appears twice keeps its
            // last value.
            const QString key = xml.namespaceUri().toString() + '#' + xml.name().toString();
            if (key == kMetaNs + "#document-statistic") {
                // Every attribute of the statistic element is kept under "stat#" plus its local
                // name, whatever its namespace.
                for (const auto &attribute : xml.attributes())
                    meta.insert("stat#" + attribute.name().toString(), attribute.value().toString());
            } else if (key == kMetaNs + "#template") {
                meta.insert(key, xml.attributes().value(kXlinkNs, "title").toString());
            } else if (key == kMetaNs + "#keyword") {
                // Each keyword element adds one entry, in document order, and the entries are
                // joined with commas later.
                keywords << xml.readElementText().trimmed();
            } else if (key == kMetaNs + "#user-defined") {
                // User-defined properties are skipped whole, so none of their text lands under a
                // key.
                xml.skipCurrentElement();
            } else {
                meta.insert(key, xml.readElementText().trimmed());
            }
        }
    }

    const QFileInfo source(sourcePath);
    // A property the document lacks still gets its line, with an empty value.
    return {
        {"Filename", source.fileName()},
        {"Directory", source.absolutePath()},
        {"Template", meta.value(kMetaNs + "#template")},
        {"Title", meta.value(kDcNs + "#title")},
        {"Subject", meta.value(kDcNs + "#subject")},
        {"Author", meta.value(kMetaNs + "#initial-creator")},
        {"Keywords", keywords.join(", ")},
        {"Comments", meta.value(kDcNs + "#description")},
        {"Creation Date", readableDate(meta.value(kMetaNs + "#creation-date"))},
        {"Change Number", meta.value(kMetaNs + "#editing-cycles")},
        {"Last Saved On", readableDate(meta.value(kDcNs + "#date"))},
        {"Last Saved By", meta.value(kDcNs + "#creator")},
        {"Total Editing Time", durationMinutes(meta.value(kMetaNs + "#editing-duration"))},
        {"Last Printed On", readableDate(meta.value(kMetaNs + "#print-date"))},
        {"Number of Pages", meta.value("stat#page-count")},
        {"Number of Words", meta.value("stat#word-count")},
        {"Number of Characters", meta.value("stat#character-count")},
    };
}

QByteArray PropertiesPageDocument(const PropertyList &properties)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kOfficeNs, "office");
    xml.writeNamespace(kTextNs, "text");
    xml.writeStartElement(kOfficeNs, "document");
    xml.writeAttribute(kOfficeNs, "version", "1.2");
    xml.writeAttribute(kOfficeNs, "mimetype", "application/vnd.oasis.opendocument.text");
    xml.writeStartElement(kOfficeNs, "body");
    xml.writeStartElement(kOfficeNs, "text");
    for (const auto &[name, value] : properties) {
        xml.writeStartElement(kTextNs, "p");
        // An empty value still gives a line, such as "Title: ".
        xml.writeCharacters(name + ": " + value);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
