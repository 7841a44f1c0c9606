/*
 * Accepts tracked changes in a flat OpenDocument text in two passes over it. deletionIds first
 * collects the ids of the changed regions that record a deletion. WithChangesAccepted then copies
 * the document token by token to a writer. It drops the tracked-changes records whole and never
 * writes change marks. It also writes nothing between a change-start whose id is a deletion and
 * that deletion's change-end. Each opened element goes on a stack with its namespaces and
 * attributes, so its start tag can still be written late, when a deletion ends inside it. End tags
 * are written only for start tags that went out.
 */
#include "acceptedchanges.h"

#include <QBuffer>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace {

const QString kTextNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// Both namespace and local name must match, so a same-named element from another namespace is not
// taken for a text element.
bool isText(const QXmlStreamReader &reader, QStringView name)
{
    return reader.namespaceUri() == kTextNamespace && reader.name() == name;
}

// The ids of the changes that are deletions, from the changes' records.
QSet<QString> deletionIds(const QByteArray &document)
{
    QSet<QString> ids;
    QXmlStreamReader reader(document);
    QString region;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (isText(reader, u"changed-region")) {
            // The region's id is taken as text:id first, then as xml:id.
            region = reader.attributes().value(kTextNamespace, "id").toString();
            if (region.isEmpty())
                region = reader.attributes().value("http://www.w3.org/XML/1998/namespace", "id").toString();
        } else if (isText(reader, u"deletion") && !region.isEmpty()) {
            ids.insert(region);
        }
    }
    return ids;
}

// An element the reader has opened, with what is needed to write its start tag later.
struct OpenElement {
    QString namespaceUri;
    QString name;
    QXmlStreamNamespaceDeclarations namespaces;
    QXmlStreamAttributes attributes;
    // Stays false while the start tag is held back, because the element is a change mark or opened
    // inside a deletion.
    bool written = false;
};

void writeStart(QXmlStreamWriter &writer, OpenElement &element)
{
    // Declarations are given before the start element so the writer puts them on that element.
    for (const QXmlStreamNamespaceDeclaration &declaration : element.namespaces)
        writer.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
    writer.writeStartElement(element.namespaceUri, element.name);
    writer.writeAttributes(element.attributes);
    element.written = true;
}

} // namespace

QByteArray WithChangesAccepted(const QByteArray &flatDocument)
{
    const QSet<QString> deletions = deletionIds(flatDocument);
    QByteArray result;
    QBuffer buffer(&result);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    QXmlStreamReader reader(flatDocument);
    std::vector<OpenElement> open;
    QString deleting; // the deletion whose text is being left out
    int skippedRecords = 0; // depth inside the changes' records
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Inside the records every start only deepens the count and every end lessens it, so
            // the whole subtree is skipped.
            if (skippedRecords > 0 || isText(reader, u"tracked-changes")) {
                ++skippedRecords;
                continue;
            }
            const QString id = reader.attributes().value(kTextNamespace, "change-id").toString();
            // Only the outermost deletion is followed: a deletion starting inside it leaves
            // `deleting` as it is, and its end does not match.
            if (isText(reader, u"change-start") && deletions.contains(id) && deleting.isEmpty())
                deleting = id;
            if (isText(reader, u"change-end") && id == deleting) {
                deleting.clear();
                // Elements the deletion opened and left open are the text's again.
                for (OpenElement &element : open) {
                    if (!element.written)
                        writeStart(writer, element);
                }
            }
            const bool mark = isText(reader, u"change-start") || isText(reader, u"change-end") || isText(reader, u"change");
            // Marks and skipped elements are pushed too, so each end tag pops exactly one entry.
            open.push_back({reader.namespaceUri().toString(), reader.name().toString(), reader.namespaceDeclarations(),
                            reader.attributes(), false});
            if (!mark && deleting.isEmpty())
                writeStart(writer, open.back());
        } else if (token == QXmlStreamReader::EndElement) {
            if (skippedRecords > 0) {
                --skippedRecords;
                continue;
            }
            if (!open.empty()) {
                // An end tag is written only when its start tag was, which keeps the output
                // balanced.
                if (open.back().written)
                    writer.writeEndElement();
                open.pop_back();
            }
        } else if (token == QXmlStreamReader::StartDocument) {
            writer.writeStartDocument(reader.documentVersion().toString());
        } else if (token == QXmlStreamReader::Characters) {
            if (skippedRecords == 0 && deleting.isEmpty())
                writer.writeCurrentToken(reader);
        } else if (token != QXmlStreamReader::Invalid && skippedRecords == 0 && deleting.isEmpty()) {
            writer.writeCurrentToken(reader);
        }
    }
    // On malformed input the partial output is abandoned and the input is answered as it came.
    if (reader.hasError())
        return flatDocument;
    writer.writeEndDocument();
    return result;
}
