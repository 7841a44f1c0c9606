/*
 * Loads an ePub into DOM documents and answers questions about its structure. The constructor
 * follows META-INF/container.xml to the package document and maps manifest ids to member paths. It
 * then parses each spine document in order, and the navigation document separately. Queries walk
 * those documents in pre-order with forEachElement. Each Element they return points into this
 * book's m_spine or m_navigation, so it stays valid only while the book does; linkTarget,
 * memberPath and headingFrom take such Elements back.
 */
#include "epubbook.h"

#include "ziparchive.h"

#include <QDir>
#include <QHash>
#include <QUrl>

namespace {

QDomDocument parsed(const QByteArray &xml)
{
    QDomDocument document;
    // Without namespace processing names keep their prefixes ("epub:type").
    document.setContent(xml);
    return document;
}

QString resolved(const QString &base, const QString &relative)
{
    const QString folder = base.contains('/') ? base.left(base.lastIndexOf('/') + 1) : QString();
    // Hrefs are percent-decoded, joined to the base's folder and cleaned; e.g. base
    // "OEBPS/text/c1.xhtml" with "../images/a%20b.png" gives "OEBPS/images/a b.png".
    return QDir::cleanPath(folder + QUrl::fromPercentEncoding(relative.toUtf8()));
}

template <class Visit> void forEachElement(const QDomElement &root, Visit &&visit)
{
    // The walk is pre-order and depth first, and the root itself is not visited: each element
    // comes before everything it holds.
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        visit(child);
        forEachElement(child, visit);
    }
}

// Note numbers and page marks are not part of the text a reader reads.
bool isReadingMark(const QDomElement &element)
{
    const QStringList types = element.attribute("epub:type").split(' ');
    return types.contains("noteref") || types.contains("pagebreak");
}

void collectText(const QDomNode &node, QString *text)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Text and CDATA are taken as they stand, with no blank added at element boundaries, so
        // "<b>a</b><i>b</i>" reads "ab". Comments and other nodes add nothing.
        if (child.isText() || child.isCDATASection())
            *text += child.toCharacterData().data();
        else if (child.isElement() && !isReadingMark(child.toElement()))
            collectText(child, text);
    }
}

int headingLevel(const QDomElement &element)
{
    const QString name = element.tagName();
    // Only the exact names h1 to h6 give 1 to 6; "hr", "h7" or "header" give 0, which callers
    // treat as "not a heading".
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6' ? name[1].digitValue() : 0;
}

// Pairs a contents entry's depth and label with its link; the link is null when a span labels the
// entry.
struct ContentsEntry {
    EpubBook::Heading heading;
    QDomElement link;
};

void collectEntries(const QDomElement &list, int depth, QList<ContentsEntry> *entries)
{
    // Entries come out in pre-order: each item, then its nested ol one level deeper. A null list,
    // as for an item without a nested ol, adds nothing.
    for (QDomElement item = list.firstChildElement("li"); !item.isNull(); item = item.nextSiblingElement("li")) {
        const QDomElement link = item.firstChildElement("a");
        const QDomElement label = link.isNull() ? item.firstChildElement("span") : link;
        entries->append({{depth, ElementText(label)}, link});
        collectEntries(item.firstChildElement("ol"), depth + 1, entries);
    }
}

QList<ContentsEntry> contentsEntries(const QDomElement &toc)
{
    QList<ContentsEntry> entries;
    if (!toc.isNull())
        collectEntries(toc.firstChildElement("ol"), 1, &entries);
    return entries;
}

} // namespace

QString ElementText(const QDomElement &element)
{
    QString text;
    collectText(element, &text);
    // Blanks collapse and the ends are trimmed, so indentation inside the XML does not reach the
    // result.
    return text.simplified();
}

QList<QDomElement> Descendants(const QDomElement &element, const QString &name)
{
    QList<QDomElement> found;
    forEachElement(element, [&](const QDomElement &descendant) {
        // An empty name matches every element.
        if (name.isEmpty() || descendant.tagName() == name)
            found.append(descendant);
    });
    return found;
}

QList<QDomElement> ChildElements(const QDomElement &element, const QString &name)
{
    QList<QDomElement> children;
    for (QDomElement child = element.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
        children.append(child);
    return children;
}

QStringList ListItemTexts(const QDomElement &list)
{
    QStringList texts;
    for (const QDomElement &item : ChildElements(list, "li")) {
        QString text;
        for (QDomNode child = item.firstChild(); !child.isNull(); child = child.nextSibling()) {
            const QDomElement element = child.toElement();
            // Nested lists are left to their own items. Bare text nodes give their value and each
            // element gives its text plus a blank, so an item "One <em>two</em>" followed by a
            // nested ul gives "One two".
            if (element.tagName() == "ul" || element.tagName() == "ol")
                continue;
            text += element.isNull() ? child.nodeValue() : ElementText(element) + " ";
        }
        texts << text.simplified();
    }
    return texts;
}

EpubBook::EpubBook(const QString &epub) : m_epub(epub)
{
    const QDomDocument container = parsed(ZipArchive::readOne(epub, "META-INF/container.xml"));
    // Only the first rootfile counts.
    const QString packagePath = container.elementsByTagName("rootfile").item(0).toElement().attribute("full-path");
    m_package = {packagePath, parsed(ZipArchive::readOne(epub, packagePath))};
    const QDomDocument &package = m_package.xml;
    QHash<QString, QString> manifest;
    QString navigationPath;
    const QDomNodeList items = package.elementsByTagName("item");
    for (int i = 0; i < items.size(); ++i) {
        const QDomElement item = items.item(i).toElement();
        // Manifest hrefs are resolved against the package path, so spine and navigation paths are
        // member names inside the container.
        const QString path = resolved(packagePath, item.attribute("href"));
        manifest.insert(item.attribute("id"), path);
        // properties is split into tokens, so a value of "nav scripted" still marks the navigation
        // document; a later nav item replaces an earlier one.
        if (item.attribute("properties").split(' ').contains("nav"))
            navigationPath = path;
    }
    const QDomNodeList spine = package.elementsByTagName("itemref");
    for (int i = 0; i < spine.size(); ++i) {
        const QString path = manifest.value(spine.item(i).toElement().attribute("idref"));
        // An idref without a manifest item gives an empty path and is dropped, as is the
        // navigation document, so m_spine holds only reading documents.
        if (!path.isEmpty() && path != navigationPath)
            m_spine.append({path, parsed(ZipArchive::readOne(epub, path))});
    }
    // Without a nav item, m_navigation keeps an empty path, which isComplete reports.
    if (!navigationPath.isEmpty())
        m_navigation = {navigationPath, parsed(ZipArchive::readOne(epub, navigationPath))};
}

QByteArray EpubBook::member(const QString &name) const
{
    return ZipArchive::readOne(m_epub, name);
}

QStringList EpubBook::metadata(const QString &element) const
{
    QStringList values;
    // Without namespace processing the prefix is part of the tag name, so only elements written
    // with the dc prefix match. Every match is kept, in document order.
    for (const QDomElement &found : Descendants(m_package.xml.documentElement(), "dc:" + element))
        values << found.text().simplified();
    return values;
}

QList<EpubBook::Element> EpubBook::elements(const QString &name) const
{
    QList<Element> found;
    for (const Document &document : m_spine) {
        forEachElement(document.xml.documentElement(), [&](const QDomElement &element) {
            if (element.tagName() == name)
                found.append({&document, element});
        });
    }
    return found;
}

QList<EpubBook::Element> EpubBook::elementsWith(const QString &attribute, const QString &word) const
{
    QList<Element> found;
    for (const Document &document : m_spine) {
        forEachElement(document.xml.documentElement(), [&](const QDomElement &element) {
            // The attribute is split on blanks and matched by whole token. An element lacking the
            // attribute gives an empty string, which never matches a non-empty word.
            if (element.attribute(attribute).split(' ').contains(word))
                found.append({&document, element});
        });
    }
    return found;
}

QList<EpubBook::Heading> EpubBook::headings() const
{
    QList<Heading> found;
    for (const Document &document : m_spine) {
        forEachElement(document.xml.documentElement(), [&](const QDomElement &element) {
            if (const int level = headingLevel(element))
                found.append({level, ElementText(element)});
        });
    }
    return found;
}

QDomElement EpubBook::navigationList(const QString &type) const
{
    // The first nav whose epub:type holds the word wins. With no navigation document the root is
    // null and nothing is found.
    for (const QDomElement &nav : Descendants(m_navigation.xml.documentElement(), "nav")) {
        if (nav.attribute("epub:type").split(' ').contains(type))
            return nav;
    }
    return {};
}

QList<EpubBook::Heading> EpubBook::tableOfContents() const
{
    QList<Heading> headings;
    // This method and tableOfContentsLinks rebuild the same entry list, so their results line up
    // index by index.
    for (const ContentsEntry &entry : contentsEntries(navigationList("toc")))
        headings.append(entry.heading);
    return headings;
}

QList<EpubBook::Element> EpubBook::tableOfContentsLinks() const
{
    QList<Element> links;
    for (const ContentsEntry &entry : contentsEntries(navigationList("toc")))
        links.append({&m_navigation, entry.link});
    return links;
}

EpubBook::Element EpubBook::linkTarget(const Element &link) const
{
    const QString href = link.element.attribute("href");
    // Everything after the first "#" is the id; e.g. "chapter2.xhtml#n1" gives file
    // "chapter2.xhtml" and id "n1", while "#n1" stays in the link's own document.
    const QString id = href.contains('#') ? href.section('#', 1) : QString();
    const QString path = memberPath(link, href);
    for (const Document &document : m_spine) {
        if (document.path != path)
            continue;
        // A link with no fragment points at the whole document, returned as its root element.
        if (id.isEmpty())
            return {&document, document.xml.documentElement()};
        Element target;
        // The first element in document order with that id wins.
        forEachElement(document.xml.documentElement(), [&](const QDomElement &element) {
            if (target.element.isNull() && element.attribute("id") == id)
                target = {&document, element};
        });
        return target;
    }
    // A path outside the spine, including the navigation document, gives a null Element.
    return {};
}

QString EpubBook::memberPath(const Element &from, const QString &reference) const
{
    const QString file = reference.section('#', 0, 0);
    // A reference with no file part ("#n1") names the document it comes from, so from.document
    // must not be null.
    return file.isEmpty() ? from.document->path : resolved(from.document->path, file);
}

QDomElement EpubBook::headingFrom(const Element &from) const
{
    // An element that is itself a heading is its own answer.
    if (headingLevel(from.element))
        return from.element;
    bool reached = false;
    QDomElement heading;
    // The whole document is walked in pre-order, and the first heading after the element is
    // reached is kept. That heading may be nested inside the element, as with a section's h2.
    forEachElement(from.document->xml.documentElement(), [&](const QDomElement &element) {
        if (element == from.element)
            reached = true;
        else if (reached && heading.isNull() && headingLevel(element))
            heading = element;
    });
    return heading;
}

QString EpubBook::allText() const
{
    QString text;
    for (const Document &document : m_spine)
        text += document.xml.documentElement().text() + ' ';
    return text + m_navigation.xml.documentElement().text();
}
