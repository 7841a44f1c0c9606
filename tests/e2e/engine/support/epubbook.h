#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

// An ePub's documents read as XML for checks of its structure. Names keep their prefixes
// ("epub:type"), so elements and attributes are found by the names the book writes.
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

    // The reading order (spine), the navigation document left out.
    const QList<Document> &readingOrder() const { return m_spine; }
    const Document &navigation() const { return m_navigation; }
    bool isComplete() const { return !m_spine.isEmpty() && !m_navigation.path.isEmpty(); }

    // Every element of that name in reading order ("h2", "p", "table" ...).
    QList<Element> elements(const QString &name) const;
    // Every element whose attribute holds the word ("epub:type", "footnote").
    QList<Element> elementsWith(const QString &attribute, const QString &word) const;
    // The headings h1 to h6 in reading order.
    QList<Heading> headings() const;
    // The navigation document's table of contents (nav epub:type="toc"), each entry with
    // its depth in the nesting (1 for the outer list).
    QList<Heading> tableOfContents() const;
    // The element a link of a document points to ("chapter2.xhtml#n1", "#n1"); a null
    // element when the file or the id is not in the book.
    Element linkTarget(const Element &link) const;
    // The first heading at or after the element in its document, in document order.
    QDomElement headingFrom(const Element &element) const;
    // The text of every document, the navigation document too.
    QString allText() const;

private:
    QList<Document> m_spine;
    Document m_navigation;
};

// An element's text with blanks simplified, the marks of note references left out.
QString ElementText(const QDomElement &element);
