#include "epubbook.h"

#include "toolrunner.h"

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
    return QDir::cleanPath(folder + QUrl::fromPercentEncoding(relative.toUtf8()));
}

template <class Visit> void forEachElement(const QDomElement &root, Visit &&visit)
{
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        visit(child);
        forEachElement(child, visit);
    }
}

bool isNoteReference(const QDomElement &element)
{
    return element.attribute("epub:type").split(' ').contains("noteref");
}

void collectText(const QDomNode &node, QString *text)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection())
            *text += child.toCharacterData().data();
        else if (child.isElement() && !isNoteReference(child.toElement()))
            collectText(child, text);
    }
}

int headingLevel(const QDomElement &element)
{
    const QString name = element.tagName();
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6' ? name[1].digitValue() : 0;
}

void collectEntries(const QDomElement &list, int depth, QList<EpubBook::Heading> *entries)
{
    for (QDomElement item = list.firstChildElement("li"); !item.isNull(); item = item.nextSiblingElement("li")) {
        const QDomElement label = item.firstChildElement("a").isNull() ? item.firstChildElement("span")
                                                                       : item.firstChildElement("a");
        entries->append({depth, ElementText(label)});
        collectEntries(item.firstChildElement("ol"), depth + 1, entries);
    }
}

} // namespace

QString ElementText(const QDomElement &element)
{
    QString text;
    collectText(element, &text);
    return text.simplified();
}

EpubBook::EpubBook(const QString &epub)
{
    const QDomDocument container = parsed(ZipEntry(epub, "META-INF/container.xml"));
    const QString packagePath = container.elementsByTagName("rootfile").item(0).toElement().attribute("full-path");
    const QDomDocument package = parsed(ZipEntry(epub, packagePath));
    QHash<QString, QString> manifest;
    QString navigationPath;
    const QDomNodeList items = package.elementsByTagName("item");
    for (int i = 0; i < items.size(); ++i) {
        const QDomElement item = items.item(i).toElement();
        const QString path = resolved(packagePath, item.attribute("href"));
        manifest.insert(item.attribute("id"), path);
        if (item.attribute("properties").split(' ').contains("nav"))
            navigationPath = path;
    }
    const QDomNodeList spine = package.elementsByTagName("itemref");
    for (int i = 0; i < spine.size(); ++i) {
        const QString path = manifest.value(spine.item(i).toElement().attribute("idref"));
        if (!path.isEmpty() && path != navigationPath)
            m_spine.append({path, parsed(ZipEntry(epub, path))});
    }
    if (!navigationPath.isEmpty())
        m_navigation = {navigationPath, parsed(ZipEntry(epub, navigationPath))};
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

QList<EpubBook::Heading> EpubBook::tableOfContents() const
{
    QList<Heading> entries;
    forEachElement(m_navigation.xml.documentElement(), [&](const QDomElement &element) {
        if (element.tagName() == "nav" && element.attribute("epub:type").split(' ').contains("toc"))
            collectEntries(element.firstChildElement("ol"), 1, &entries);
    });
    return entries;
}

EpubBook::Element EpubBook::linkTarget(const Element &link) const
{
    const QString href = link.element.attribute("href");
    const qsizetype hash = href.indexOf('#');
    const QString file = hash < 0 ? href : href.left(hash);
    const QString id = hash < 0 ? QString() : href.mid(hash + 1);
    const QString path = file.isEmpty() ? link.document->path : resolved(link.document->path, file);
    for (const Document &document : m_spine) {
        if (document.path != path)
            continue;
        if (id.isEmpty())
            return {&document, document.xml.documentElement()};
        Element target;
        forEachElement(document.xml.documentElement(), [&](const QDomElement &element) {
            if (target.element.isNull() && element.attribute("id") == id)
                target = {&document, element};
        });
        return target;
    }
    return {};
}

QDomElement EpubBook::headingFrom(const Element &from) const
{
    if (headingLevel(from.element))
        return from.element;
    bool reached = false;
    QDomElement heading;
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
