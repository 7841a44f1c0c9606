// The structure path on the blocks fixture, exported as a tagged PDF by LibreOffice from the
// document itself and from its Word (DOCX) copy: lists keep their nesting, items and numbering,
// endnotes stay endnotes, every picture is in the book with a name, a diagram of shapes is one
// picture and a text box keeps its text. The binary Word (DOC) copy is left out: LibreOffice
// writes its list numbers and endnotes differently, so the document it shows is another one.

#include "epubbook.h"
#include "taggedexport.h"
#include "testenv.h"
#include "toolrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

const QString kEbook = QStringLiteral(ORVALIS_PROGRAM_DIR "/ebook");
const QString kFixture = QStringLiteral(ORVALIS_SOURCE_DIR "/tests/e2e/data/blocks.fodt");
const QString kTaggedPdf = QStringLiteral(R"(pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"}})");

QString Text(const QDomElement &element)
{
    return ElementText(element);
}

QStringList Texts(const QList<QDomElement> &elements)
{
    QStringList texts;
    for (const QDomElement &element : elements)
        texts << Text(element);
    return texts;
}

// The ordered list whose first item is `firstItem`; null when none.
QDomElement OrderedList(const EpubBook &epub, const QString &firstItem)
{
    for (const EpubBook::Element &list : epub.elements("ol")) {
        if (ListItemTexts(list.element).value(0) == firstItem)
            return list.element;
    }
    return {};
}

// Whether the element is a note or lies in one (where a note's mark opens its text).
bool InsideNotes(const QDomElement &element)
{
    for (QDomElement at = element; !at.isNull(); at = at.parentNode().toElement()) {
        const QString type = at.attribute("epub:type");
        if (type == "footnote" || type == "endnotes")
            return true;
    }
    return false;
}

struct Book {
    platform::RunResult run;
    QString epub;
};

class BlocksBook : public ::testing::TestWithParam<const char *>
{
protected:
    static void SetUpTestSuite() { root = std::make_unique<QTemporaryDir>(); }
    static void TearDownTestSuite()
    {
        books.clear();
        root.reset();
    }

    // The book of this test's source, made once for the suite (each source only when asked for:
    // a test run alone converts one).
    const Book &book() const
    {
        const QString name = QString::fromLatin1(GetParam());
        if (const auto made = books.find(name); made != books.end())
            return made->second;
        const QString source = name == "docx" ? ConvertWithLibreOffice(kFixture, root->filePath("docx"), "docx", "docx") : kFixture;
        const QString pdf = ConvertWithLibreOffice(source, root->filePath("pdf-" + name), kTaggedPdf, "pdf");
        Book &made = books[name];
        made.epub = root->filePath(name + ".epub");
        made.run = RunTool(kEbook, {pdf, made.epub, "--no-default-epub-cover"}, 600);
        return made;
    }

    static std::unique_ptr<QTemporaryDir> root;
    static std::map<QString, Book> books;
};

std::unique_ptr<QTemporaryDir> BlocksBook::root;
std::map<QString, Book> BlocksBook::books;

} // namespace

TEST_P(BlocksBook, TakesTheStructurePathAndPassesEpubcheck)
{
    ASSERT_EQ(book().run.exitCode, 0) << book().run.errors.toStdString();
    EXPECT_TRUE(QString::fromUtf8(book().run.errors).startsWith("ebook: path: structure")) << book().run.errors.toStdString();
    const platform::RunResult check = EpubCheck(book().epub);
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();
    EXPECT_TRUE((check.output + check.errors).contains("0 fatals / 0 errors / 0 warnings"))
        << check.output.toStdString() << check.errors.toStdString();
}

// Three levels of bullets, each nested list inside its item, and an item's second paragraph
// inside that item; the list goes on after it.
TEST_P(BlocksBook, NestedListsStayInsideTheirItems)
{
    const EpubBook epub(book().epub);
    const auto bulleted = epub.elements("ul");
    ASSERT_EQ(bulleted.size(), 3);
    const QDomElement outer = bulleted[0].element;
    EXPECT_EQ(ListItemTexts(outer), (QStringList{"Apples for the cellar", "Pears for the table"}));
    const QDomElement second = ChildElements(ChildElements(outer, "li").value(0), "ul").value(0);
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second, bulleted[1].element);
    EXPECT_EQ(ListItemTexts(second), (QStringList{"Early varieties", "Late varieties These keep until March in a cool dark cellar."}));
    const QDomElement third = ChildElements(ChildElements(second, "li").value(0), "ul").value(0);
    ASSERT_FALSE(third.isNull());
    EXPECT_EQ(ListItemTexts(third), (QStringList{"Discovery picked in August", "Katy picked in September"}));
    // The second paragraph is a paragraph of the item, not of the text around the list.
    const QList<QDomElement> late = Descendants(ChildElements(second, "li").value(1), "p");
    EXPECT_EQ(Texts(late), (QStringList{"Late varieties", "These keep until March in a cool dark cellar."}));
}

// Ordered lists keep their first number, their kind of numbers, and restart or go on as the
// document shows them; no label is left in an item's text.
TEST_P(BlocksBook, OrderedListsKeepStartKindAndRestarts)
{
    const EpubBook epub(book().epub);
    const struct {
        QString firstItem;
        QStringList items;
        QString start; // empty: from 1
        QString type;  // empty: decimal
    } cases[] = {
        {"Cut out dead wood", {"Cut out dead wood", "Open the centre of the tree", "Shorten the leaders by a third"}, "3", ""},
        {"Choose the rootstock", {"Choose the rootstock", "Cut the scion"}, "", ""},
        {"Join the two cuts", {"Join the two cuts", "Tie the join firmly"}, "3", ""},
        {"Bind the graft with raffia", {"Bind the graft with raffia", "Seal the cut with wax"}, "", ""},
        {"Planting", {"Planting", "Pruning", "Picking", "Storing"}, "", "I"},
        {"North row", {"North row", "South row"}, "", ""},
        {"Quince bed", {"Quince bed", "Medlar bed"}, "", ""},
        {"Plum bed", {"Plum bed", "Damson bed"}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firstItem.toStdString());
        const QDomElement list = OrderedList(epub, c.firstItem);
        ASSERT_FALSE(list.isNull());
        EXPECT_EQ(ListItemTexts(list), c.items);
        EXPECT_TRUE(list.attribute("start") == c.start || (c.start.isEmpty() && list.attribute("start") == "1")) << list.attribute("start").toStdString();
        EXPECT_EQ(list.attribute("type"), c.type);
        for (const QDomElement &item : ChildElements(list, "li"))
            EXPECT_FALSE(item.hasAttribute("value"));
    }
    int lists = 0;
    for (const EpubBook::Element &list : epub.elements("ol"))
        lists += InsideNotes(list.element) ? 0 : 1;
    EXPECT_EQ(lists, 8);
    // The outline-numbered beds are ordered lists inside their rows.
    const QList<QDomElement> rows = ChildElements(OrderedList(epub, "North row"), "li");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(ChildElements(rows[0], "ol").value(0), OrderedList(epub, "Quince bed"));
    EXPECT_EQ(ChildElements(rows[1], "ol").value(0), OrderedList(epub, "Plum bed"));
    static const QRegularExpression label("^([•◦▪]|[0-9]+(\\.[0-9]+)*\\.?|[IVX]+\\.)(\\s|$)");
    for (const EpubBook::Element &item : epub.elements("li"))
        EXPECT_FALSE(label.match(Text(item.element)).hasMatch()) << Text(item.element).toStdString();
    for (const EpubBook::Element &paragraph : epub.elements("p")) {
        const QString text = Text(paragraph.element);
        EXPECT_TRUE(InsideNotes(paragraph.element) || !label.match(text).hasMatch()) << text.toStdString();
    }
}

// The footnote stays a footnote after the text that refers to it; the endnotes are in a notes
// section at the end of the book, each linking back to its reference.
TEST_P(BlocksBook, EndnotesAreEndnotesAndFootnotesFootnotes)
{
    const EpubBook epub(book().epub);
    const auto footnotes = epub.elementsWith("epub:type", "footnote");
    ASSERT_EQ(footnotes.size(), 1);
    EXPECT_EQ(footnotes[0].element.attribute("role"), "doc-footnote");
    EXPECT_EQ(Text(footnotes[0].element), "1 The press was built by the village carpenter in 1902.");

    const auto sections = epub.elementsWith("epub:type", "endnotes");
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].element.attribute("role"), "doc-endnotes");
    EXPECT_EQ(sections[0].document->path, epub.readingOrder().back().path);
    const auto endnotes = epub.elementsWith("epub:type", "endnote");
    ASSERT_EQ(endnotes.size(), 2);
    const QStringList texts{"i Milling breaks the fruit into a coarse pulp called pomace.", "ii The cellar book lists every barrel since 1950."};
    for (int i = 0; i < 2; ++i) {
        const QDomElement note = endnotes[i].element;
        EXPECT_FALSE(note.hasAttribute("role")); // its list item says it; doc-endnote is deprecated
        EXPECT_EQ(Descendants(sections[0].element, "li").value(i), note);
        EXPECT_EQ(Text(note), texts[i]);
        // Reference and note lead to each other.
        const EpubBook::Element back{endnotes[i].document, Descendants(note, "a").value(0)};
        ASSERT_EQ(back.element.attribute("role"), "doc-backlink");
        const EpubBook::Element reference = epub.linkTarget(back);
        ASSERT_FALSE(reference.element.isNull()) << back.element.attribute("href").toStdString();
        EXPECT_EQ(reference.element.attribute("epub:type"), "noteref");
        EXPECT_EQ(epub.linkTarget(reference).element, note);
    }
    // Nothing of the text follows the notes.
    const QDomElement body = sections[0].element.parentNode().toElement();
    EXPECT_TRUE(sections[0].element.nextSiblingElement().isNull()) << body.tagName().toStdString();
}

// The two pictures set as characters, the one anchored to its paragraph and the diagram are in
// the book, each named: by its description, or by an alt that says it has none; the diagram's
// shapes are one picture named by their words, and the text box keeps its text.
TEST_P(BlocksBook, EveryPictureIsInTheBookWithAName)
{
    const EpubBook epub(book().epub);
    QStringList alts;
    for (const EpubBook::Element &image : epub.elements("img")) {
        EXPECT_TRUE(image.element.hasAttribute("alt"));
        alts << image.element.attribute("alt");
        EXPECT_FALSE(epub.member(epub.memberPath(image, image.element.attribute("src"))).isEmpty());
    }
    EXPECT_EQ(alts, (QStringList{"A red cider label", "Picture without a description", "A green square standing for the orchard",
                                 "Drawing: top, middle, bottom"}));
    // The pictures in the line of text follow it.
    const auto figures = epub.elements("figure");
    ASSERT_EQ(figures.size(), 4);
    EXPECT_TRUE(Text(figures[0].element.previousSiblingElement()).startsWith("The cider press"));
    // The diagram's words are no paragraphs of their own; the text box's are.
    const QStringList paragraphs = Texts([&] {
        QList<QDomElement> all;
        for (const EpubBook::Element &p : epub.elements("p"))
            all << p.element;
        return all;
    }());
    for (const char *word : {"top", "middle", "bottom"})
        EXPECT_FALSE(paragraphs.contains(QLatin1String(word))) << word;
    const qsizetype notice = paragraphs.indexOf("Visitors are welcome on Saturdays between May and October.");
    ASSERT_GE(notice, 0);
    EXPECT_EQ(paragraphs.value(notice + 1), "Please close the gate behind you.");
    // Its text stands by the paragraph it is anchored to.
    const qsizetype barn = paragraphs.indexOf(QRegularExpression("The barn door also carries the notice.*"));
    ASSERT_GE(barn, 0);
    EXPECT_LE(std::abs(int(barn - notice)), 2);
    EXPECT_GT(notice, paragraphs.indexOf(QRegularExpression("The cider press.*")));
}

// A book with a picture that has no description claims no textual sufficiency and no
// conformance.
TEST_P(BlocksBook, AccessibilityMetadataClaimsOnlyWhatHolds)
{
    const EpubBook epub(book().epub);
    QStringList sufficient, conformance;
    for (const QDomElement &meta : Descendants(epub.package().xml.documentElement(), "meta")) {
        if (meta.attribute("property") == "schema:accessModeSufficient")
            sufficient << Text(meta);
        if (meta.attribute("property") == "dcterms:conformsTo")
            conformance << Text(meta);
    }
    EXPECT_EQ(sufficient, QStringList{"textual,visual"});
    EXPECT_TRUE(conformance.isEmpty()) << conformance.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sources, BlocksBook, ::testing::Values("fodt", "docx"));

// A document of one picture and no text: LibreOffice tags the figure without marking what it
// draws, and the picture still comes into the book by the figure's box.
TEST(PictureBook, APictureWithoutTextIsInTheBook)
{
    const QTemporaryDir folder;
    const QString document = TestEnvironment::writeFile(folder.filePath("picture.fodt"), QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body><office:text><text:p><draw:frame draw:name="Label" text:anchor-type="as-char" svg:width="2cm" svg:height="1.2cm"><draw:image><office:binary-data>)"
    "iVBORw0KGgoAAAANSUhEUgAAACgAAAAYCAIAAAAH5iiXAAAAKElEQVR42mM4ISc3IIhh1OJRi0ctHrV41OJRi0ctHrV41OJRi4ePxQDhC88udBFVsQAAAABJRU5ErkJggg=="
    R"(</office:binary-data></draw:image><svg:desc>A red label</svg:desc></draw:frame></text:p></office:text></office:body>
</office:document>
)"));
    const QString pdf = ConvertWithLibreOffice(document, folder.filePath("pdf"), kTaggedPdf, "pdf");
    const QString epub = folder.filePath("picture.epub");
    const platform::RunResult run = RunTool(kEbook, {pdf, epub, "--no-default-epub-cover"}, 600);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.errors).startsWith("ebook: path: structure")) << run.errors.toStdString();
    const auto images = EpubBook(epub).elements("img");
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].element.attribute("alt"), "A red label");
}
