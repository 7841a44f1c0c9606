#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// An XML element as the checks of a book read it: name as written ("epub:type" stays
// qualified), attributes, and its content in order, where a run of text is a node with an
// empty name.
struct XmlElement {
    QString name;
    QHash<QString, QString> attributes;
    std::vector<XmlElement> content;
    QString textRun; // for a text node

    bool isText() const { return name.isEmpty(); }
    // The child elements, text left out.
    std::vector<const XmlElement *> children() const;

    QString attribute(const QString &attributeName) const { return attributes.value(attributeName); }
    // All text inside, children included, blanks collapsed.
    QString text() const;
    // Every element of that name at any depth below (not this one), in document order.
    std::vector<const XmlElement *> all(const QString &elementName) const;
    const XmlElement *first(const QString &elementName) const;
};

// The root element of an XML document; an empty element when it does not parse.
XmlElement ParseXml(const QByteArray &xml, QString *error = nullptr);

// An EPUB opened for checks: its members, package document, spine and navigation.
class EpubBook
{
public:
    explicit EpubBook(const QString &path);

    QStringList members() const { return memberNames; }
    QByteArray member(const QString &name) const;
    const XmlElement &package() const { return packageDocument; }
    // The content documents in reading order, navigation document left out: path in the
    // container and parsed document.
    const std::vector<std::pair<QString, XmlElement>> &spine() const { return spineDocuments; }
    const XmlElement &navigation() const { return navigationDocument; }
    QString navigationPath() const { return navigationFile; }
    // The file a relative href of the content document at `from` points to, fragment dropped.
    QString resolve(const QString &from, const QString &href) const;
    // The first Dublin Core elements of that name, in order ("subject" gives all subjects).
    QStringList metadata(const QString &element) const;

private:
    QString path;
    QStringList memberNames;
    XmlElement packageDocument;
    QString packageDirectory;
    std::vector<std::pair<QString, XmlElement>> spineDocuments;
    XmlElement navigationDocument;
    QString navigationFile;
};
