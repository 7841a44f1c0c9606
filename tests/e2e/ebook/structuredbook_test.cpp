// The structure path of the ebook companion on the project's structured fixture, exported
// as a tagged PDF by LibreOffice: the book keeps the document's headings, paragraphs, lists,
// table, figure, links and notes, leaves out the page furniture and passes epubcheck.

#include "documenttext.h"
#include "epubbook.h"
#include "structuredbookchecks.h"
#include "taggedexport.h"
#include "testenv.h"
#include "toolrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The ebook program under test, found under the build's program directory; every conversion in
// this suite runs it.
const QString kEbook = QStringLiteral(ORVALIS_PROGRAM_DIR "/ebook");
// A flat OpenDocument text file that serves two purposes: it is the source LibreOffice exports to
// PDF, and FixtureParagraphs parses it directly to get the expected text.
const QString kFixture = QStringLiteral(ORVALIS_SOURCE_DIR "/tests/e2e/data/structured.fodt");

// The fixture's long paragraphs as a reader sees them: body text outside lists and tables,
// notes left out.
QStringList FixtureParagraphs()
{
    QXmlStreamReader reader(TestEnvironment::readFile(kFixture));
    QStringList paragraphs;
    // Stack of the qualified names of the elements open right now. A start tag is checked before
    // it is pushed, so at that point the stack holds only its ancestors.
    QStringList open;
    QString current;
    // True from the start of a qualifying body paragraph until its own end tag.
    bool collecting = false;
    // Counts the text:note elements that are open. Text inside a note nested in a collected
    // paragraph is skipped while this is non-zero.
    int inNote = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.qualifiedName().toString();
            // Only body-styled paragraphs qualify, and only when no list, table or note encloses
            // them. A note's own paragraphs therefore never start a new collection.
            if (name == "text:p" && reader.attributes().value("text:style-name") == QLatin1String("Text_20_body")
                && !open.contains("text:list") && !open.contains("table:table") && !open.contains("text:note")) {
                collecting = true;
                current.clear();
            }
            // The bool converts to 1 for a note and 0 for anything else. The same trick decrements
            // the count at the end tag.
            inNote += name == "text:note";
            open << name;
        } else if (token == QXmlStreamReader::EndElement) {
            // Pops the element that is closing. The stream reader's well-formedness check keeps
            // end tags paired with the pushes.
            const QString name = open.takeLast();
            inNote -= name == "text:note";
            // A note paragraph closing inside a collected paragraph must not end it. Example:
            // "Soil<note><p>n</p></note> rest": the inner end tag sees text:note still open and is
            // ignored, so the outer one yields "Soil rest".
            if (name == "text:p" && collecting && !open.contains("text:note")) {
                // simplified() collapses line breaks and indentation from the XML, so the text
                // compares with the book's joined lines.
                paragraphs << current.simplified();
                collecting = false;
            }
        } else if (token == QXmlStreamReader::Characters && collecting && !inNote) {
            current += reader.text();
        }
    }
    // Empty if nothing qualifies; EveryParagraphIsOneParagraph guards against that with its
    // at-least-ten check.
    return paragraphs;
}

// All text inside an element, children included, blanks collapsed.
QString Text(const QDomElement &element)
{
    // QDomElement::text() joins every descendant text node, so inline markup such as strong or a
    // does not split the result.
    return element.text().simplified();
}

// Maps Text over plain DOM elements.
QStringList Texts(const QList<QDomElement> &elements)
{
    QStringList texts;
    for (const QDomElement &element : elements)
        texts << Text(element);
    return texts;
}

// The same mapping for EpubBook elements, using their element member.
QStringList Texts(const QList<EpubBook::Element> &elements)
{
    QStringList texts;
    for (const EpubBook::Element &element : elements)
        texts << Text(element.element);
    return texts;
}

// One run of the ebook program: its result, including captured stderr, and the path the book was
// asked to go to. The path is set even when the run fails.
struct Conversion {
    platform::RunResult run;
    QString epub;
    // Decodes stderr as UTF-8 and drops empty lines, so a trailing newline does not count as a
    // line.
    QStringList errorLines() const { return QString::fromUtf8(run.errors).split('\n', Qt::SkipEmptyParts); }
};

// Suite-level state: the fixture is exported and converted once in SetUpTestSuite, and every test
// reads that one book. Tests that need other conversions call convert themselves.
class StructuredBook : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The temporary directory must exist first, because both the export and every convert
        // write beneath it.
        root = std::make_unique<QTemporaryDir>();
        // The untagged test exports the same fixture with plain "pdf" into a sibling folder.
        taggedPdf = ExportPdf(kFixture, root->filePath("tagged"), kTaggedExport);
        // Without a cover the reading order begins with the first chapter.
        // HeadingsAndTableOfContentsKeepTheirLevels relies on that when it expects exactly three
        // files.
        book = std::make_unique<Conversion>(convert(taggedPdf, "garden.epub", {"--no-default-epub-cover"}));
    }
    // Dropping root deletes the temporary directory, along with every PDF and book the suite
    // wrote.
    static void TearDownTestSuite()
    {
        book.reset();
        root.reset();
    }

    // Writes to books/<name> with the caller's options appended after the input and output paths.
    // The locale is forced to pt_BR so that metadata tests can tell the PDF's language from the
    // locale's.
    static Conversion convert(const QString &pdf, const QString &name, const QStringList &options)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LANG", "pt_BR.UTF-8");
        // LC_ALL would override LANG, so it is removed for the forced locale to take effect.
        environment.remove("LC_ALL");
        Conversion conversion;
        conversion.epub = root->filePath("books/" + name);
        // mkpath also succeeds when the folder already exists, so repeated conversions are fine.
        QDir().mkpath(root->filePath("books"));
        // 600 is the run limit passed to RunTool. A run that hits it leaves finished() false.
        conversion.run = RunTool(kEbook, QStringList{pdf, conversion.epub} + options, 600, environment);
        return conversion;
    }

    // Static members are shared by every test in the suite; their definitions follow the class.
    static std::unique_ptr<QTemporaryDir> root;
    static QString taggedPdf;
    static std::unique_ptr<Conversion> book;
};

std::unique_ptr<QTemporaryDir> StructuredBook::root;
QString StructuredBook::taggedPdf;
std::unique_ptr<Conversion> StructuredBook::book;

} // namespace

TEST_F(StructuredBook, TaggedPdfTakesTheStructurePathAndSaysSoOnce)
{
    // Checked first: an unfinished run has no meaningful exit code.
    ASSERT_TRUE(book->run.finished());
    ASSERT_EQ(book->run.exitCode, 0) << book->run.errors.toStdString();
    const QStringList lines = book->errorLines();
    // Exactly one stderr line is allowed: the path report. Any extra warning fails this test.
    ASSERT_EQ(lines.size(), 1) << book->run.errors.toStdString();
    // The 9 headings are 3 chapters plus 2 sections each, the same 9 entries the table-of-contents
    // test builds.
    EXPECT_TRUE(lines[0].startsWith("ebook: path: structure (tagged PDF, 9 headings, ")) << lines[0].toStdString();
    // Only the ends of the parenthesis are pinned; the counts after the headings may vary.
    EXPECT_TRUE(lines[0].endsWith(")")) << lines[0].toStdString();
}

TEST_F(StructuredBook, PassesEpubcheckWithoutErrorsOrWarnings)
{
    const platform::RunResult check = EpubCheck(book->epub);
    ASSERT_TRUE(check.finished());
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();
    // The summary is searched in stdout and stderr combined, so it is found whichever stream
    // carries it.
    EXPECT_TRUE((check.output + check.errors).contains("0 fatals / 0 errors / 0 warnings"))
        << check.output.toStdString() << check.errors.toStdString();
}

// Every heading is an h1 or h2 at its level, one file per chapter, and an entry of the
// table of contents at its level, in the navigation document and the NCX.
TEST_F(StructuredBook, HeadingsAndTableOfContentsKeepTheirLevels)
{
    const EpubBook epub(book->epub);
    const QStringList chapters{"The Walled Garden", "Tools of the Trade", "Pests and Remedies"};
    const QList<QStringList> sections{{"Soil and Compost", "Sowing Calendar"}, {"Hand Tools", "The Potting Shed"}, {"Slugs and Snails", "Birds"}};
    // No cover was requested, so the reading order is exactly the three chapter files.
    ASSERT_EQ(epub.readingOrder().size(), 3);
    QList<EpubBook::Heading> expected;
    for (int i = 0; i < 3; ++i) {
        const QDomElement document = epub.readingOrder()[i].xml.documentElement();
        // Each file holds one h1, its chapter's title, and that chapter's two sections as h2.
        EXPECT_EQ(Texts(Descendants(document, "h1")), QStringList{chapters[i]});
        EXPECT_EQ(Texts(Descendants(document, "h2")), sections[i]);
        EXPECT_TRUE(Descendants(document, "h3").isEmpty());
        // Builds the 9-entry expectation: level 1 for the chapter, then level 2 for each section,
        // in reading order.
        expected.append({1, chapters[i]});
        for (const QString &section : sections[i])
            expected.append({2, section});
    }
    ASSERT_NO_FATAL_FAILURE(ExpectHeadingsAndContents(epub, expected));
    EXPECT_EQ(epub.tableOfContents(), expected); // as written, not only the same words
    // The table of contents nests each chapter's sections in its entry.
    const QList<QDomElement> entries = ChildElements(epub.navigationList("toc").firstChildElement("ol"), "li");
    ASSERT_EQ(entries.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Texts(Descendants(entries[i].firstChildElement("ol"), "a")), sections[i]);

    QDomDocument ncx;
    // The EPUB 2 navigation file is checked alongside the navigation document.
    ASSERT_TRUE(ncx.setContent(epub.member("OEBPS/toc.ncx")));
    const QDomElement navMap = ncx.elementsByTagName("navMap").item(0).toElement();
    ASSERT_FALSE(navMap.isNull());
    // The direct children of navMap are the three chapters.
    const QList<QDomElement> points = ChildElements(navMap);
    ASSERT_EQ(points.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Text(Descendants(points[i], "text").value(0)), chapters[i]);
        // Descendants counts nested navPoints at every depth, so a third-level point would raise
        // the count above 2.
        EXPECT_EQ(Descendants(points[i], "navPoint").size(), 2);
    }
}

// Each long paragraph of the document is one p, its lines joined, whatever page it crossed.
TEST_F(StructuredBook, EveryParagraphIsOneParagraph)
{
    const EpubBook epub(book->epub);
    // Expected text comes from the fixture itself, so edits to the fixture stay in step with the
    // test.
    const QStringList expected = FixtureParagraphs();
    // Guards against a parse that finds nothing and lets the check pass vacuously.
    ASSERT_GE(expected.size(), 10);
    ExpectEachParagraphOnce(epub, expected);
}

TEST_F(StructuredBook, ListsKeepTheirKindNestingAndNumbering)
{
    const EpubBook epub(book->epub);
    const auto bulleted = epub.elements("ul");
    // The test relies on the outer list coming first among the ul elements.
    ASSERT_EQ(bulleted.size(), 2); // the list and the one nested in its second item
    // The direct children are the three items.
    const QList<QDomElement> outer = ChildElements(bulleted[0].element);
    ASSERT_EQ(outer.size(), 3);
    // QDomElement equality compares node identity, so this checks that the second ul is the very
    // list nested in the second item.
    EXPECT_EQ(Descendants(outer[1], "ul").value(0), bulleted[1].element);
    EXPECT_EQ(Texts(Descendants(bulleted[1].element, "li")), (QStringList{"Beech leaves break down slowly", "Oak leaves make the finest mould"}));
    EXPECT_EQ(Text(outer[0]), "Garden compost from the three bays behind the shed");

    const auto numbered = epub.elements("ol");
    ASSERT_EQ(numbered.size(), 1);
    const QDomElement steps = numbered[0].element;
    // A missing start attribute and start="1" both number from one.
    EXPECT_TRUE(steps.attribute("start").isEmpty() || steps.attribute("start") == "1");
    EXPECT_EQ(Texts(Descendants(steps, "li")), (QStringList{"Sow broad beans in deep pots", "Prick out tomatoes when the first true leaves open",
                                                            "Harden off seedlings for ten days", "Plant out after the last frost"}));
    // The printed bullet or number is not repeated as text.
    static const QRegularExpression label("^([•◦]|[0-9]+\\.)");
    // Runs over every li in the book, covering both the bulleted and the numbered lists.
    for (const QString &item : Texts(epub.elements("li")))
        EXPECT_FALSE(label.match(item).hasMatch()) << item.toStdString();
}

TEST_F(StructuredBook, TableKeepsHeaderCellsAndTheMergedCell)
{
    const EpubBook epub(book->epub);
    const auto tables = epub.elements("table");
    ASSERT_EQ(tables.size(), 1);
    const QDomElement table = tables[0].element;
    EXPECT_EQ(Texts(Descendants(table, "th")), (QStringList{"Tool", "Season", "Care"}));
    // Four rows in all, the row of th cells among them.
    EXPECT_EQ(Descendants(table, "tr").size(), 4);
    QDomElement merged;
    // The loop keeps the last td spanning two columns.
    for (const QDomElement &cell : Descendants(table, "td")) {
        if (cell.attribute("colspan") == "2")
            merged = cell;
    }
    ASSERT_FALSE(merged.isNull());
    EXPECT_EQ(Text(merged), "All year round, oiled weekly");
}

// The figure is the picture the document holds (its own pixels, not a rendering of the
// page), with its alternate text and its caption.
TEST_F(StructuredBook, FigureKeepsItsImageAlternateTextAndCaption)
{
    const EpubBook epub(book->epub);
    const auto figures = epub.elements("figure");
    ASSERT_EQ(figures.size(), 1);
    const QDomElement figure = figures[0].element;
    // value(0) yields a null element when no img exists, which the next assertion catches.
    const QDomElement image = Descendants(figure, "img").value(0);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.attribute("alt").contains("A green hill under a yellow sun")) << image.attribute("alt").toStdString();
    const QDomElement caption = Descendants(figure, "figcaption").value(0);
    ASSERT_FALSE(caption.isNull());
    EXPECT_EQ(Text(caption), "Figure 1: The south slope of the garden at noon in June.");
    // The src is relative to the figure's own file, so memberPath takes that Element to find the
    // image inside the archive.
    const QByteArray png = epub.member(epub.memberPath(figures[0], image.attribute("src")));
    // Every PNG starts with the byte 0x89 followed by "PNG".
    ASSERT_TRUE(png.startsWith("\x89PNG")) << png.left(8).toHex().toStdString();
    // Reads four bytes at an offset as a big-endian unsigned integer.
    const auto bigEndian = [&](int at) { return (uchar(png[at]) << 24) | (uchar(png[at + 1]) << 16) | (uchar(png[at + 2]) << 8) | uchar(png[at + 3]); };
    // In PNG, the IHDR width sits at byte 16 (8 signature + 4 length + 4 type), with the height
    // right after at 20. This expects 96×64 pixels, the picture's own size.
    EXPECT_EQ(bigEndian(16), 96);
    EXPECT_EQ(bigEndian(20), 64);
    // The figure stands where the document has it: after its section's heading.
    const auto headings = epub.elements("h2");
    ASSERT_GE(headings.size(), 4);
    // The fourth h2 in book order is "The Potting Shed", so the figure must sit in the second
    // chapter's file.
    EXPECT_EQ(headings[3].document, figures[0].document);
}

TEST_F(StructuredBook, LinksLeadOutsideAndInsideTheBook)
{
    const EpubBook epub(book->epub);
    EpubBook::Element outside;
    EpubBook::Element inside;
    // Scans every link in the book; if a text occurs more than once, the last match is kept.
    for (const EpubBook::Element &link : epub.elements("a")) {
        if (Text(link.element) == "the seed exchange website")
            outside = link;
        if (Text(link.element) == "pests and remedies")
            inside = link;
    }
    ASSERT_FALSE(outside.element.isNull());
    // The external address passes through unchanged.
    EXPECT_EQ(outside.element.attribute("href"), "https://example.org/seed-exchange");
    ASSERT_FALSE(inside.element.isNull());
    // Resolves the link's href to the element it names, or returns a null element.
    const EpubBook::Element target = epub.linkTarget(inside);
    ASSERT_FALSE(target.element.isNull()) << inside.element.attribute("href").toStdString();
    // A link to the file alone would lead to its root; this one names the heading.
    ASSERT_TRUE(inside.element.attribute("href").contains('#'));
    // "Pests and Remedies" is chapter three's h1, which lives in a different file from the link.
    EXPECT_EQ(target.element.tagName(), "h1");
    EXPECT_EQ(Text(target.element), "Pests and Remedies");
}

TEST_F(StructuredBook, InlineStylesAreKept)
{
    const EpubBook epub(book->epub);
    const struct {
        const char *element;
        QString text;
    } cases[] = {{"strong", "apricots"}, {"em", "observation"}, {"code", "BED-07/ROW-3"}, {"sup", "2"}, {"sub", "2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element);
        const QStringList texts = Texts(epub.elements(c.element));
        // contains() allows the same element to carry other texts as well.
        EXPECT_TRUE(texts.contains(c.text)) << texts.join(" | ").toStdString();
    }
    // A heading's own bold face is no emphasis.
    for (const EpubBook::Element &heading : epub.elements("h1"))
        EXPECT_TRUE(Descendants(heading.element, "strong").isEmpty());
}

// Note references and footnotes, each note linking back to its reference.
TEST_F(StructuredBook, FootnotesAreNotesWithLinksBothWays)
{
    const EpubBook epub(book->epub);
    const QStringList notes{"The cisterns were cast in 1887 and still hold about nine hundred litres each.",
                            "The oldest surviving notebook begins in the spring of 1921 and is kept in the library."};
    // The helper checks the links in both directions; the loop below checks the notes' contents.
    ASSERT_NO_FATAL_FAILURE(ExpectFootnotesLinkBothWays(epub, notes));
    // Each note is its number, then its text, nothing more.
    const auto references = epub.elementsWith("epub:type", "noteref");
    // The i-th reference leads to note i+1.
    ASSERT_EQ(references.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(NormalisedWords(Text(epub.linkTarget(references[i]).element)), NormalisedWords(QString::number(i + 1) + " " + notes[i]));
}

// The running header and the page-number footer appear nowhere; the printed pages are
// marked and listed instead.
TEST_F(StructuredBook, PageFurnitureGivesWayToAPageList)
{
    const EpubBook epub(book->epub);
    // These two words are how the test checks the running header and footer; neither may appear
    // anywhere in the book.
    ExpectTextsNowhere(epub, {"quillwort", "folio"});
    const QDomElement pageList = epub.navigationList("page-list");
    ASSERT_FALSE(pageList.isNull());
    EXPECT_EQ(pageList.attribute("epub:type"), "page-list");
    EXPECT_EQ(pageList.attribute("role"), "doc-pagelist");
    QList<EpubBook::Element> entries;
    for (const QDomElement &entry : Descendants(pageList, "a"))
        entries.append({&epub.navigation(), entry});
    // The four printed pages give four entries, labelled 1 to 4.
    EXPECT_EQ(Texts(entries), (QStringList{"1", "2", "3", "4"}));
    for (const EpubBook::Element &entry : entries) {
        const QString href = entry.element.attribute("href");
        ASSERT_TRUE(href.contains('#')) << href.toStdString();
        const QDomElement mark = epub.linkTarget(entry).element;
        ASSERT_FALSE(mark.isNull()) << href.toStdString();
        EXPECT_EQ(mark.attribute("epub:type"), "pagebreak");
        EXPECT_EQ(mark.attribute("role"), "doc-pagebreak");
        // Each marker's aria-label repeats its page number, for example "3".
        EXPECT_EQ(mark.attribute("aria-label"), Text(entry.element));
    }
}

// Every page says its language and has a title; every epub:type has its ARIA role.
// Whether the element is the landmarks navigation or lies inside it.
static bool InsideLandmarks(const QDomElement &element)
{
    // Walks from the element up through its ancestors. Above the root element, parentNode is the
    // document, which converts to a null element and ends the loop.
    for (QDomElement at = element; !at.isNull(); at = at.parentNode().toElement()) {
        if (at.attribute("epub:type") == "landmarks")
            return true;
    }
    return false;
}

TEST_F(StructuredBook, PagesCarryLanguageTitleAndRoles)
{
    const EpubBook epub(book->epub);
    // Any epub:type missing from this map looks up "?", which no role equals, so an unexpected
    // type fails.
    const QHash<QString, QString> roles{{"noteref", "doc-noteref"}, {"footnote", "doc-footnote"}, {"pagebreak", "doc-pagebreak"},
                                        {"toc", "doc-toc"}, {"page-list", "doc-pagelist"}};
    QList<EpubBook::Document> documents = epub.readingOrder();
    // The navigation document is checked along with the reading order.
    documents.append(epub.navigation());
    for (const EpubBook::Document &document : documents) {
        SCOPED_TRACE(document.path.toStdString());
        const QDomElement root = document.xml.documentElement();
        EXPECT_EQ(root.attribute("lang"), "en-GB");
        EXPECT_EQ(root.attribute("xml:lang"), "en-GB");
        const QDomElement title = Descendants(root, "title").value(0);
        ASSERT_FALSE(title.isNull());
        EXPECT_FALSE(Text(title).isEmpty());
        // The html element is checked as well as every element under it.
        for (const QDomElement &element : QList<QDomElement>{root} + Descendants(root, {})) {
            const QString type = element.attribute("epub:type");
            // The landmarks have no ARIA counterpart, and their links' types name where they lead.
            if (type == "landmarks") {
                QStringList landmarks;
                for (const QDomElement &link : Descendants(element, "a"))
                    landmarks << link.attribute("epub:type");
                EXPECT_TRUE(landmarks.contains("bodymatter") && landmarks.contains("toc")) << landmarks.join(' ').toStdString();
            }
            // Skips the landmarks navigation and everything inside it. Its links' epub:type values
            // are destinations, with no role expected.
            if (InsideLandmarks(element))
                continue;
            if (!type.isEmpty()) {
                EXPECT_EQ(element.attribute("role"), roles.value(type, "?")) << type.toStdString();
            }
        }
    }
}

TEST_F(StructuredBook, MetadataComesFromTheDocumentInformation)
{
    const EpubBook epub(book->epub);
    // metadata() returns every value of the named element, so a duplicate title would fail here.
    EXPECT_EQ(epub.metadata("title"), QStringList{"The Walled Garden Field Guide"});
    EXPECT_EQ(epub.metadata("creator"), QStringList{"Ada Gardener"});
    // The PDF's own language, not the locale's (pt).
    EXPECT_EQ(epub.metadata("language"), QStringList{"en-GB"});
    // Three subject values, in this order.
    EXPECT_EQ(epub.metadata("subject"), (QStringList{"Gardening", "compost", "sowing"}));
    // The same document gives the same identifier.
    const QStringList identifier = epub.metadata("identifier");
    ASSERT_EQ(identifier.size(), 1);
    EXPECT_TRUE(identifier[0].startsWith("urn:uuid:"));
    // A second conversion of the same PDF into another file must produce the identical identifier.
    const Conversion again = convert(taggedPdf, "again.epub", {"--no-default-epub-cover"});
    ASSERT_EQ(again.run.exitCode, 0);
    EXPECT_EQ(EpubBook(again.epub).metadata("identifier"), identifier);
    // No cover was asked for.
    const QList<QDomElement> items = Descendants(epub.package().xml.documentElement(), "item");
    ASSERT_FALSE(items.isEmpty());
    for (const QDomElement &item : items)
        EXPECT_FALSE(item.attribute("properties").contains("cover-image"));
}

// Title, authors and language given by the caller win; without --no-default-epub-cover the
// book has a cover.
TEST_F(StructuredBook, CallerOptionsWin)
{
    // The title uses the separated spelling and the other options use "=". The "&" separates the
    // authors, giving two creators.
    const Conversion own = convert(taggedPdf, "own.epub", {"--title", "Notes from the Wall", "--authors=Bea Digger & Cy Sower", "--language=fr"});
    ASSERT_EQ(own.run.exitCode, 0) << own.run.errors.toStdString();
    // Only the first line is checked here; the path must still be the structure path.
    EXPECT_TRUE(own.errorLines().value(0).startsWith("ebook: path: structure")) << own.run.errors.toStdString();
    const EpubBook epub(own.epub);
    EXPECT_EQ(epub.metadata("title"), QStringList{"Notes from the Wall"});
    EXPECT_EQ(epub.metadata("creator"), (QStringList{"Bea Digger", "Cy Sower"}));
    EXPECT_EQ(epub.metadata("language"), QStringList{"fr"});
    bool cover = false;
    for (const QDomElement &item : Descendants(epub.package().xml.documentElement(), "item"))
        cover = cover || item.attribute("properties").contains("cover-image");
    EXPECT_TRUE(cover);
    ASSERT_FALSE(epub.readingOrder().isEmpty());
    // With a default cover, the cover page comes first in the reading order.
    EXPECT_EQ(epub.readingOrder().front().path, "OEBPS/cover.xhtml");
}

// A PDF without a structure tree goes to calibre as before, and says so; the subject and
// keywords reach that book too.
TEST_F(StructuredBook, UntaggedPdfStillGoesToCalibre)
{
    // A plain "pdf" export of the same fixture, written beside the tagged one.
    const QString untagged = ExportPdf(kFixture, root->filePath("untagged"), "pdf");
    const Conversion calibre = convert(untagged, "calibre.epub", {"--no-default-epub-cover"});
    ASSERT_EQ(calibre.run.exitCode, 0) << calibre.run.errors.toStdString();
    // Exactly one stderr line, matched word for word.
    EXPECT_EQ(calibre.errorLines(), QStringList{"ebook: path: calibre (the PDF has no structure tree)"});
    const EpubBook epub(calibre.epub);
    EXPECT_EQ(epub.metadata("title"), QStringList{"The Walled Garden Field Guide"});
    EXPECT_EQ(epub.metadata("subject"), (QStringList{"Gardening", "compost", "sowing"}));
    const platform::RunResult check = EpubCheck(calibre.epub);
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();

    // A tree that covers only part of the text (tagged pages followed by untagged ones) is
    // not the document either.
    const QString mixed = root->filePath("untagged/mixed.pdf");
    // The output takes the tagged PDF's pages 1 to 2 followed by the untagged PDF's pages 1 to 4.
    ASSERT_EQ(RunTool("qpdf", {taggedPdf, "--pages", taggedPdf, "1-2", untagged, "1-4", "--", mixed}).exitCode, 0);
    const Conversion partly = convert(mixed, "mixed.epub", {"--no-default-epub-cover"});
    ASSERT_EQ(partly.run.exitCode, 0) << partly.run.errors.toStdString();
    ASSERT_EQ(partly.errorLines().size(), 1);
    // Only the prefix is pinned; the rest of the message is free.
    EXPECT_TRUE(partly.errorLines()[0].startsWith("ebook: path: calibre (the structure tree covers only "))
        << partly.run.errors.toStdString();
}

// A tagged PDF that cannot be read ends with one line of reason and no book.
TEST_F(StructuredBook, UnreadablePdfEndsWithAReasonAndNoBook)
{
    const QByteArray whole = TestEnvironment::readFile(taggedPdf);
    // Keeps the first half of the tagged PDF's bytes.
    const QString truncated = TestEnvironment::writeFile(root->filePath("bad/truncated.pdf"), whole.left(whole.size() / 2));
    const QString notPdf = TestEnvironment::writeFile(root->filePath("bad/letter.pdf"), "Dear gardener,\nthe peas are up.\n");
    const QString encrypted = root->filePath("bad/locked.pdf");
    // qpdf encryption with the same user and owner password and a 256-bit key.
    ASSERT_EQ(RunTool("qpdf", {"--encrypt", "sesame", "sesame", "256", "--", taggedPdf, encrypted}).exitCode, 0);
    const struct {
        QString pdf;
        QString reason;
    } cases[] = {
        {truncated, "ebook: the PDF is incomplete (it ends before its end-of-file marker)"},
        {notPdf, "ebook: the file is not a PDF"},
        {encrypted, "ebook: the PDF is encrypted and needs a password"},
    };
    const QString out = root->filePath("bad-books");
    QDir().mkpath(out);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pdf.toStdString());
        // Default options and environment, with a limit of 120. All cases share one output path,
        // since each must leave nothing behind.
        const platform::RunResult run = RunTool(kEbook, {c.pdf, QDir(out).filePath("book.epub")}, 120);
        ASSERT_TRUE(run.finished());
        EXPECT_EQ(run.exitCode, 1);
        // After trimming, stderr must be exactly the reason line.
        EXPECT_EQ(QString::fromUtf8(run.errors).trimmed(), c.reason);
        // Hidden files are listed too, so a leftover partial or temporary file would also fail.
        EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}
