#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

// An ePub's documents read as XML for checks of its structure. Names keep their prefixes
// ("epub:type", "dc:title"), so elements and attributes are found by the names the book writes.
class EpubBook {
public:
    struct Document {
        QString path; // inside the container
        QDomDocument xml;
    };
    // One element and the document that holds it.
    struct Element {
        const Document *document = nullptr;
        QDomElement element;
    };
    struct Heading {
        int level = 0;
        QString text;
        bool operator==(const Heading &) const = default;
    };

    explicit EpubBook(const QString &epub);

    // Any member of the container as it is stored ("OEBPS/toc.ncx").
    QByteArray member(const QString &name) const;
    const Document &package() const { return m_package; }
    // The reading order (spine), the navigation document left out.
    const QList<Document> &readingOrder() const { return m_spine; }
    const Document &navigation() const { return m_navigation; }
    bool isComplete() const { return !m_spine.isEmpty() && !m_navigation.path.isEmpty(); }
    // The texts of every Dublin Core element of that name, in order ("subject" gives all
    // subjects).
    QStringList metadata(const QString &element) const;

    // Every element of that name in reading order ("h2", "p", "table" ...).
    QList<Element> elements(const QString &name) const;
    // Every element whose attribute holds the word ("epub:type", "footnote").
    QList<Element> elementsWith(const QString &attribute, const QString &word) const;
    // The headings h1 to h6 in reading order.
    QList<Heading> headings() const;
    // The navigation document's nav of that epub:type ("toc", "page-list"); null when none.
    QDomElement navigationList(const QString &type) const;
    // The navigation document's table of contents (nav epub:type="toc"), each entry with
    // its depth in the nesting (1 for the outer list).
    QList<Heading> tableOfContents() const;
    // The links of those entries, in the same order; a null element for an entry without one.
    QList<Element> tableOfContentsLinks() const;
    // The element a link of a document points to ("chapter2.xhtml#n1", "#n1"); a null
    // element when the file or the id is not in the book.
    Element linkTarget(const Element &link) const;
    // The member a reference of a document names ("images/figure1.png"), fragment dropped.
    QString memberPath(const Element &from, const QString &reference) const;
    // The first heading at or after the element in its document, in document order.
    QDomElement headingFrom(const Element &element) const;
    // The text of every document, the navigation document too.
    QString allText() const;

private:
    QString m_epub;
    Document m_package;
    QList<Document> m_spine;
    Document m_navigation;
};

// An element's text with blanks simplified, the marks of note references and of printed
// pages left out.
QString ElementText(const QDomElement &element);
// Every element of that name below the element (not the element itself), in document order;
// every element below it when the name is empty.
QList<QDomElement> Descendants(const QDomElement &element, const QString &name);
// The element's child elements of that name (any name when empty).
QList<QDomElement> ChildElements(const QDomElement &element, const QString &name = {});
// Each item's own text in a list element: the item without the lists nested in it, its
// paragraphs joined by a blank.
QStringList ListItemTexts(const QDomElement &list);
