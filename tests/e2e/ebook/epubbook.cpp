/*
 * Reads an EPUB for the end-to-end checks. ParseXml turns XML bytes into an XmlElement tree in
 * which runs of text are nodes with no name, and the query methods walk that tree. EpubBook's
 * constructor lists the zip members, then follows META-INF/container.xml to the package document.
 * It maps manifest ids to paths in the container and parses the navigation document and each spine
 * document. Spine, navigation and metadata queries then read only those parsed trees, while
 * member() reads the zip again on each call.
 */
#include "epubbook.h"

#include "toolrunner.h"

#include <QDir>
#include <QXmlStreamReader>

namespace {

// Walks the tree in pre-order, so matches come in document order, each before the matches nested
// in it. The starting element itself is never tested.
void Collect(const XmlElement &element, const QString &name, std::vector<const XmlElement *> &out)
{
    for (const XmlElement &child : element.content) {
        if (child.isText())
            continue;
        if (child.name == name)
            out.push_back(&child);
        Collect(child, name, out);
    }
}

// Element nodes keep an empty textRun, so only text nodes add characters. For example, <p>Sow
// <b>the</b> peas</p> gives "Sow the peas".
void AppendText(const XmlElement &element, QString &text)
{
    text += element.textRun;
    for (const XmlElement &child : element.content)
        AppendText(child, text);
}

} // namespace

QString XmlElement::text() const
{
    QString result;
    AppendText(*this, result);
    return result.simplified();
}

std::vector<const XmlElement *> XmlElement::children() const
{
    std::vector<const XmlElement *> elements;
    for (const XmlElement &child : content) {
        if (!child.isText())
            elements.push_back(&child);
    }
    return elements;
}

std::vector<const XmlElement *> XmlElement::all(const QString &elementName) const
{
    std::vector<const XmlElement *> result;
    Collect(*this, elementName, result);
    return result;
}

const XmlElement *XmlElement::first(const QString &elementName) const
{
    const std::vector<const XmlElement *> found = all(elementName);
    return found.empty() ? nullptr : found.front();
}

XmlElement ParseXml(const QByteArray &xml, QString *error)
{
    XmlElement root;
    // Holds the elements still open, innermost last. Only the innermost element's content grows
    // while it is open, so these addresses into parents' content stay valid.
    std::vector<XmlElement *> open;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement element;
            element.name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            if (open.empty()) {
                root = std::move(element);
                open.push_back(&root);
            } else {
                open.back()->content.push_back(std::move(element));
                open.push_back(&open.back()->content.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Characters outside the root element have no parent and are dropped.
            if (!open.empty()) {
                XmlElement run;
                run.textRun = reader.text().toString();
                open.back()->content.push_back(std::move(run));
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (error)
            *error = reader.errorString();
        // On a parse error the partial tree is discarded. The empty element returned has no
        // content, so its all() and first() find nothing.
        return {};
    }
    return root;
}

EpubBook::EpubBook(const QString &path) : path(path)
{
    memberNames = QString::fromUtf8(RunTool("unzip", {"-Z1", path}).out).split('\n', Qt::SkipEmptyParts);
    const XmlElement container = ParseXml(member("META-INF/container.xml"));
    const XmlElement *rootfile = container.first("rootfile");
    // Without a rootfile the book keeps only its member list, and package, spine and navigation
    // stay empty.
    if (!rootfile)
        return;
    const QString packagePath = rootfile->attribute("full-path");
    // For example, full-path "OEBPS/content.opf" gives "OEBPS/", which prefixes every manifest
    // href. A package at the top level gives an empty prefix.
    packageDirectory = packagePath.contains('/') ? packagePath.left(packagePath.lastIndexOf('/') + 1) : QString();
    packageDocument = ParseXml(member(packagePath));
    QHash<QString, QString> manifest;
    for (const XmlElement *item : packageDocument.all("item")) {
        manifest.insert(item->attribute("id"), packageDirectory + item->attribute("href"));
        if (item->attribute("properties").split(' ').contains("nav")) {
            navigationFile = packageDirectory + item->attribute("href");
            navigationDocument = ParseXml(member(navigationFile));
        }
    }
    for (const XmlElement *itemref : packageDocument.all("itemref")) {
        const QString file = manifest.value(itemref->attribute("idref"));
        // Itemrefs whose idref names no manifest item are skipped, and so is the navigation
        // document.
        if (!file.isEmpty() && file != navigationFile)
            spineDocuments.emplace_back(file, ParseXml(member(file)));
    }
}

QByteArray EpubBook::member(const QString &name) const
{
    return ZipEntry(path, name);
}

QString EpubBook::resolve(const QString &from, const QString &href) const
{
    // From "OEBPS/text/ch1.xhtml", "../img/a.png#x" gives "OEBPS/img/a.png". A bare "#x" points
    // back to the document at from.
    const QString file = href.section('#', 0, 0);
    if (file.isEmpty())
        return from;
    const QString directory = from.contains('/') ? from.left(from.lastIndexOf('/') + 1) : QString();
    return QDir::cleanPath(directory + file);
}

QStringList EpubBook::metadata(const QString &element) const
{
    QStringList values;
    // Matches the literal qualified name, so Dublin Core bound to a prefix other than "dc" yields
    // no values.
    for (const XmlElement *found : packageDocument.all("dc:" + element))
        values << found->text();
    return values;
}
