/*
 * GoogleTest checks that compare an EpubBook with the headings, paragraphs, footnotes and
 * forbidden texts a test expects. Each comparison goes through Words, so spacing, line breaks and
 * whatever else NormalisedWords drops never decide a result. ExpectHeadingsAndContents matches
 * both the heading list and the table of contents against the expected list, then follows each
 * contents link to its target heading. The other checks look at single elements (p, noteref links
 * and their asides) or at the whole text of each document.
 */
#include "structuredbookchecks.h"

#include "documenttext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins the normalised words with single spaces. Because the checks below then use contains on
// these strings, a match can also start or end inside a longer word.
QString Words(const QString &text)
{
    return NormalisedWords(text).join(' ');
}

// Takes the list by value and returns the copy with each text put into Words form; the levels are
// left as they are.
QList<EpubBook::Heading> InWords(QList<EpubBook::Heading> headings)
{
    for (EpubBook::Heading &heading : headings)
        heading.text = Words(heading.text);
    return headings;
}

// Failure message listing one heading per line as "level text", for example "2 Hand Tools\n".
std::string Shown(const QList<EpubBook::Heading> &headings)
{
    std::string text;
    for (const EpubBook::Heading &heading : headings)
        text += std::to_string(heading.level) + " " + heading.text.toStdString() + "\n";
    return text;
}

} // namespace

void ExpectHeadingsAndContents(const EpubBook &book, const QList<EpubBook::Heading> &expected)
{
    const QList<EpubBook::Heading> expectedWords = InWords(expected);
    const QList<EpubBook::Heading> headings = InWords(book.headings());
    const QList<EpubBook::Heading> contents = InWords(book.tableOfContents());
    EXPECT_EQ(headings, expectedWords) << Shown(headings);
    EXPECT_EQ(contents, expectedWords) << Shown(contents);

    const QDomElement toc = book.navigationList("toc");
    ASSERT_FALSE(toc.isNull());
    EXPECT_EQ(toc.attribute("role"), "doc-toc");
    const QList<EpubBook::Element> links = book.tableOfContentsLinks();
    // Makes the link list as long as the contents list, so at(i) below is in range for both.
    ASSERT_EQ(links.size(), contents.size());
    for (int i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(contents.at(i).text.toStdString());
        ASSERT_FALSE(links.at(i).element.isNull());
        const EpubBook::Element target = book.linkTarget(links.at(i));
        ASSERT_FALSE(target.element.isNull()) << links.at(i).element.attribute("href").toStdString();
        // A contents entry at level 2 must lead to an h2 element, and so on.
        EXPECT_EQ(target.element.tagName(), "h" + QString::number(contents.at(i).level));
        EXPECT_EQ(Words(ElementText(target.element)), contents.at(i).text);
    }
}

void ExpectEachParagraphOnce(const EpubBook &book, const QStringList &paragraphs)
{
    QStringList bookParagraphs;
    for (const EpubBook::Element &p : book.elements("p"))
        bookParagraphs << Words(ElementText(p.element));
    for (const QString &paragraph : paragraphs)
        EXPECT_EQ(bookParagraphs.count(Words(paragraph)), 1) << paragraph.toStdString();
}

void ExpectFootnotesLinkBothWays(const EpubBook &book, const QStringList &notes)
{
    const QList<EpubBook::Element> references = book.elementsWith("epub:type", "noteref");
    // References and notes are paired by position, so the book's order of noteref links must match
    // the order of notes.
    ASSERT_EQ(references.size(), notes.size());
    for (int i = 0; i < references.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i + 1));
        const QDomElement reference = references.at(i).element;
        EXPECT_EQ(reference.tagName(), "a");
        EXPECT_EQ(reference.attribute("role"), "doc-noteref");
        const EpubBook::Element note = book.linkTarget(references.at(i));
        ASSERT_FALSE(note.element.isNull()) << reference.attribute("href").toStdString();
        EXPECT_EQ(note.element.tagName(), "aside");
        EXPECT_EQ(note.element.attribute("epub:type"), "footnote");
        EXPECT_EQ(note.element.attribute("role"), "doc-footnote");
        EXPECT_TRUE(Words(ElementText(note.element)).contains(Words(notes.at(i))))
            << ElementText(note.element).toStdString();
        const QString id = reference.attribute("id");
        // An empty id would make the expected back link a bare "#", so it is rejected first.
        ASSERT_FALSE(id.isEmpty());
        // Only the first a inside the aside is taken as the back link.
        const QDomElement back = note.element.elementsByTagName("a").item(0).toElement();
        ASSERT_FALSE(back.isNull()) << "note does not link back";
        EXPECT_EQ(back.attribute("role"), "doc-backlink");
        EXPECT_EQ(back.attribute("href"), "#" + id);
    }
}

void ExpectTextsNowhere(const EpubBook &book, const QStringList &texts)
{
    QList<const EpubBook::Document *> documents;
    for (const EpubBook::Document &document : book.readingOrder())
        documents << &document;
    documents << &book.navigation();
    // Each document is checked on its own so that a failure names the document's path.
    for (const EpubBook::Document *document : documents) {
        const QString words = Words(document->xml.documentElement().text());
        for (const QString &text : texts)
            EXPECT_FALSE(words.contains(Words(text))) << text.toStdString() << " in " << document->path.toStdString();
    }
    // Checks the book's whole text as well, beyond the reading order and the navigation document.
    for (const QString &text : texts)
        EXPECT_FALSE(Words(book.allText()).contains(Words(text))) << text.toStdString();
}
