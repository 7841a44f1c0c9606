// The structure path of the ebook companion on the project's structured fixture, exported
// as a tagged PDF by LibreOffice: the book keeps the document's headings, paragraphs, lists,
// table, figure, links and notes, leaves out the page furniture and passes epubcheck.

#include "documenttext.h"
#include "epubbook.h"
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

const QString kEbook = QStringLiteral(ORVALIS_PROGRAM_DIR "/ebook");
const QString kFixture = QStringLiteral(ORVALIS_SOURCE_DIR "/tests/e2e/data/structured.fodt");
const QString kTaggedExport = QStringLiteral(
    R"(pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"},"ExportBookmarks":{"type":"boolean","value":"true"}})");

// LibreOffice's export of a document into `folder`, with a profile of the folder's own.
QString ExportPdf(const QString &document, const QString &folder, const QString &filter)
{
    QDir().mkpath(folder);
    const QString profile = QUrl::fromLocalFile(QDir(folder).filePath("profile")).toString();
    const ToolResult run = RunTool("soffice", {"--headless", "--norestore", "-env:UserInstallation=" + profile, "--convert-to", filter,
                                               "--outdir", folder, document},
                                   300);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QDir(folder).filePath(QFileInfo(document).completeBaseName() + ".pdf");
}

// The fixture's long paragraphs as a reader sees them: body text outside lists and tables,
// notes left out.
QStringList FixtureParagraphs()
{
    QXmlStreamReader reader(TestEnvironment::readFile(kFixture));
    QStringList paragraphs;
    QStringList open;
    QString current;
    bool collecting = false;
    int inNote = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.qualifiedName().toString();
            if (name == "text:p" && reader.attributes().value("text:style-name") == QLatin1String("Text_20_body")
                && !open.contains("text:list") && !open.contains("table:table") && !open.contains("text:note")) {
                collecting = true;
                current.clear();
            }
            inNote += name == "text:note";
            open << name;
        } else if (token == QXmlStreamReader::EndElement) {
            const QString name = open.takeLast();
            inNote -= name == "text:note";
            if (name == "text:p" && collecting && !open.contains("text:note")) {
                paragraphs << current.simplified();
                collecting = false;
            }
        } else if (token == QXmlStreamReader::Characters && collecting && !inNote) {
            current += reader.text();
        }
    }
    return paragraphs;
}

// Text of an element without note references and page marks.
QString ReadingText(const XmlElement &element)
{
    QString text = element.textRun;
    for (const XmlElement &child : element.content) {
        const QString type = child.attribute("epub:type");
        if (type != "noteref" && type != "pagebreak")
            text += ReadingText(child);
    }
    return text;
}

// All elements of a name in the book's content documents, with the file each is in.
std::vector<std::pair<QString, const XmlElement *>> AllInBook(const EpubBook &book, const QString &name)
{
    std::vector<std::pair<QString, const XmlElement *>> found;
    for (const auto &[file, document] : book.spine()) {
        for (const XmlElement *element : document.all(name))
            found.emplace_back(file, element);
    }
    return found;
}

// The element carrying an id in a content document of the book.
const XmlElement *ElementWithId(const EpubBook &book, const QString &file, const QString &id)
{
    for (const auto &[path, document] : book.spine()) {
        if (path != file)
            continue;
        std::vector<const XmlElement *> stack{&document};
        while (!stack.empty()) {
            const XmlElement *element = stack.back();
            stack.pop_back();
            if (element->attribute("id") == id)
                return element;
            for (const XmlElement *child : element->children())
                stack.push_back(child);
        }
    }
    return nullptr;
}

QStringList Texts(const std::vector<const XmlElement *> &elements)
{
    QStringList texts;
    for (const XmlElement *element : elements)
        texts << element->text();
    return texts;
}

struct Conversion {
    ToolResult run;
    QString epub;
    QStringList errorLines() const { return QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts); }
};

class StructuredBook : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        root = std::make_unique<QTemporaryDir>();
        taggedPdf = ExportPdf(kFixture, root->filePath("tagged"), kTaggedExport);
        book = std::make_unique<Conversion>(convert(taggedPdf, "garden.epub", {"--no-default-epub-cover"}));
    }
    static void TearDownTestSuite()
    {
        book.reset();
        root.reset();
    }

    static Conversion convert(const QString &pdf, const QString &name, const QStringList &options)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LANG", "pt_BR.UTF-8");
        environment.remove("LC_ALL");
        Conversion conversion;
        conversion.epub = root->filePath("books/" + name);
        QDir().mkpath(root->filePath("books"));
        conversion.run = RunTool(kEbook, QStringList{pdf, conversion.epub} + options, 600, environment);
        return conversion;
    }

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
    ASSERT_TRUE(book->run.finished);
    ASSERT_EQ(book->run.exitCode, 0) << book->run.err.toStdString();
    const QStringList lines = book->errorLines();
    ASSERT_EQ(lines.size(), 1) << book->run.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith("ebook: path: structure (tagged PDF, 9 headings, ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(")")) << lines[0].toStdString();
}

TEST_F(StructuredBook, PassesEpubcheckWithoutErrorsOrWarnings)
{
    const ToolResult check = EpubCheck(book->epub);
    ASSERT_TRUE(check.finished);
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE((check.out + check.err).contains("0 fatals / 0 errors / 0 warnings")) << check.out.toStdString() << check.err.toStdString();
}

// Every heading is an h1 or h2 at its level, one file per chapter, and an entry of the
// table of contents at its level, in the navigation document and the NCX.
TEST_F(StructuredBook, HeadingsAndTableOfContentsKeepTheirLevels)
{
    const EpubBook epub(book->epub);
    const QStringList chapters{"The Walled Garden", "Tools of the Trade", "Pests and Remedies"};
    const QList<QStringList> sections{{"Soil and Compost", "Sowing Calendar"}, {"Hand Tools", "The Potting Shed"}, {"Slugs and Snails", "Birds"}};
    ASSERT_EQ(epub.spine().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const XmlElement &document = epub.spine()[size_t(i)].second;
        EXPECT_EQ(Texts(document.all("h1")), QStringList{chapters[i]});
        EXPECT_EQ(Texts(document.all("h2")), sections[i]);
        EXPECT_TRUE(document.all("h3").empty());
    }

    const XmlElement *toc = nullptr;
    for (const XmlElement *nav : epub.navigation().all("nav")) {
        if (nav->attribute("epub:type") == "toc")
            toc = nav;
    }
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(toc->attribute("role"), "doc-toc");
    const XmlElement *list = toc->first("ol");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->children().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const XmlElement &entry = *list->children()[size_t(i)];
        const XmlElement *link = entry.first("a");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), chapters[i]);
        // The entry leads to the heading itself.
        const QString href = link->attribute("href");
        const XmlElement *target = ElementWithId(epub, epub.resolve(epub.navigationPath(), href), href.section('#', 1));
        ASSERT_NE(target, nullptr) << href.toStdString();
        EXPECT_EQ(target->name, "h1");
        const XmlElement *nested = entry.first("ol");
        ASSERT_NE(nested, nullptr);
        QStringList nestedTitles;
        for (const XmlElement *item : nested->children()) {
            nestedTitles << item->text();
            const QString nestedHref = item->first("a")->attribute("href");
            const XmlElement *heading = ElementWithId(epub, epub.resolve(epub.navigationPath(), nestedHref), nestedHref.section('#', 1));
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->name, "h2");
        }
        EXPECT_EQ(nestedTitles, sections[i]);
    }

    const XmlElement ncx = ParseXml(epub.member("OEBPS/toc.ncx"));
    const XmlElement *navMap = ncx.first("navMap");
    ASSERT_NE(navMap, nullptr);
    ASSERT_EQ(navMap->children().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(navMap->children()[size_t(i)]->first("text")->text(), chapters[i]);
        EXPECT_EQ(navMap->children()[size_t(i)]->all("navPoint").size(), 2u);
    }
}

// Each long paragraph of the document is one p, its lines joined, whatever page it crossed.
TEST_F(StructuredBook, EveryParagraphIsOneParagraph)
{
    const EpubBook epub(book->epub);
    const QStringList expected = FixtureParagraphs();
    ASSERT_GE(expected.size(), 10);
    QList<QStringList> bookParagraphs;
    for (const auto &[file, p] : AllInBook(epub, "p"))
        bookParagraphs << NormalisedWords(ReadingText(*p));
    for (const QString &paragraph : expected) {
        const QStringList words = NormalisedWords(paragraph);
        EXPECT_EQ(bookParagraphs.count(words), 1) << paragraph.left(60).toStdString();
    }
}

TEST_F(StructuredBook, ListsKeepTheirKindNestingAndNumbering)
{
    const EpubBook epub(book->epub);
    const auto bulleted = AllInBook(epub, "ul");
    ASSERT_EQ(bulleted.size(), 2u); // the list and the one nested in its second item
    const XmlElement &outer = *bulleted[0].second;
    ASSERT_EQ(outer.children().size(), 3u);
    EXPECT_EQ(outer.children()[1]->first("ul"), bulleted[1].second);
    EXPECT_EQ(Texts(bulleted[1].second->all("li")), (QStringList{"Beech leaves break down slowly", "Oak leaves make the finest mould"}));
    EXPECT_EQ(outer.children()[0]->text(), "Garden compost from the three bays behind the shed");

    const auto numbered = AllInBook(epub, "ol");
    ASSERT_EQ(numbered.size(), 1u);
    const XmlElement &steps = *numbered[0].second;
    EXPECT_TRUE(steps.attribute("start").isEmpty() || steps.attribute("start") == "1");
    EXPECT_EQ(Texts(steps.all("li")), (QStringList{"Sow broad beans in deep pots", "Prick out tomatoes when the first true leaves open",
                                                   "Harden off seedlings for ten days", "Plant out after the last frost"}));
    // The printed bullet or number is not repeated as text.
    static const QRegularExpression label("^([•◦]|[0-9]+\\.)");
    for (const auto &[file, item] : AllInBook(epub, "li"))
        EXPECT_FALSE(label.match(item->text()).hasMatch()) << item->text().toStdString();
}

TEST_F(StructuredBook, TableKeepsHeaderCellsAndTheMergedCell)
{
    const EpubBook epub(book->epub);
    const auto tables = AllInBook(epub, "table");
    ASSERT_EQ(tables.size(), 1u);
    const XmlElement &table = *tables[0].second;
    EXPECT_EQ(Texts(table.all("th")), (QStringList{"Tool", "Season", "Care"}));
    EXPECT_EQ(table.all("tr").size(), 4u);
    const XmlElement *merged = nullptr;
    for (const XmlElement *cell : table.all("td")) {
        if (cell->attribute("colspan") == "2")
            merged = cell;
    }
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->text(), "All year round, oiled weekly");
}

// The figure is the picture the document holds (its own pixels, not a rendering of the
// page), with its alternate text and its caption.
TEST_F(StructuredBook, FigureKeepsItsImageAlternateTextAndCaption)
{
    const EpubBook epub(book->epub);
    const auto figures = AllInBook(epub, "figure");
    ASSERT_EQ(figures.size(), 1u);
    const XmlElement &figure = *figures[0].second;
    const XmlElement *image = figure.first("img");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->attribute("alt").contains("A green hill under a yellow sun")) << image->attribute("alt").toStdString();
    ASSERT_NE(figure.first("figcaption"), nullptr);
    EXPECT_EQ(figure.first("figcaption")->text(), "Figure 1: The south slope of the garden at noon in June.");
    const QByteArray png = epub.member(epub.resolve(figures[0].first, image->attribute("src")));
    ASSERT_TRUE(png.startsWith("\x89PNG")) << png.left(8).toHex().toStdString();
    const auto bigEndian = [&](int at) { return (uchar(png[at]) << 24) | (uchar(png[at + 1]) << 16) | (uchar(png[at + 2]) << 8) | uchar(png[at + 3]); };
    EXPECT_EQ(bigEndian(16), 96);
    EXPECT_EQ(bigEndian(20), 64);
    // The figure stands where the document has it: after its section's heading.
    const auto headings = AllInBook(epub, "h2");
    EXPECT_EQ(headings[3].first, figures[0].first);
}

TEST_F(StructuredBook, LinksLeadOutsideAndInsideTheBook)
{
    const EpubBook epub(book->epub);
    const XmlElement *outside = nullptr;
    const XmlElement *inside = nullptr;
    QString insideFile;
    for (const auto &[file, link] : AllInBook(epub, "a")) {
        if (link->text() == "the seed exchange website")
            outside = link;
        if (link->text() == "pests and remedies") {
            inside = link;
            insideFile = file;
        }
    }
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->attribute("href"), "https://example.org/seed-exchange");
    ASSERT_NE(inside, nullptr);
    const QString href = inside->attribute("href");
    const XmlElement *target = ElementWithId(epub, epub.resolve(insideFile, href), href.section('#', 1));
    ASSERT_NE(target, nullptr) << href.toStdString();
    EXPECT_EQ(target->name, "h1");
    EXPECT_EQ(target->text(), "Pests and Remedies");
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
        QStringList texts;
        for (const auto &[file, element] : AllInBook(epub, c.element))
            texts << element->text();
        EXPECT_TRUE(texts.contains(c.text)) << texts.join(" | ").toStdString();
    }
    // A heading's own bold face is no emphasis.
    for (const auto &[file, heading] : AllInBook(epub, "h1"))
        EXPECT_EQ(heading->first("strong"), nullptr);
}

// Note references and footnotes, each note linking back to its reference.
TEST_F(StructuredBook, FootnotesAreNotesWithLinksBothWays)
{
    const EpubBook epub(book->epub);
    QStringList noteTexts;
    int references = 0;
    for (const auto &[file, link] : AllInBook(epub, "a")) {
        if (link->attribute("epub:type") != "noteref")
            continue;
        ++references;
        EXPECT_EQ(link->attribute("role"), "doc-noteref");
        const QString href = link->attribute("href");
        const XmlElement *note = ElementWithId(epub, epub.resolve(file, href), href.section('#', 1));
        ASSERT_NE(note, nullptr) << href.toStdString();
        EXPECT_EQ(note->name, "aside");
        EXPECT_EQ(note->attribute("epub:type"), "footnote");
        EXPECT_EQ(note->attribute("role"), "doc-footnote");
        noteTexts << note->text();
        const XmlElement *back = note->first("a");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->attribute("role"), "doc-backlink");
        EXPECT_EQ(back->attribute("href"), "#" + link->attribute("id"));
    }
    EXPECT_EQ(references, 2);
    ASSERT_EQ(noteTexts.size(), 2);
    EXPECT_EQ(NormalisedWords(noteTexts[0]), NormalisedWords("1 The cisterns were cast in 1887 and still hold about nine hundred litres each."));
    EXPECT_EQ(NormalisedWords(noteTexts[1]), NormalisedWords("2 The oldest surviving notebook begins in the spring of 1921 and is kept in the library."));
}

// The running header and the page-number footer appear nowhere; the printed pages are
// marked and listed instead.
TEST_F(StructuredBook, PageFurnitureGivesWayToAPageList)
{
    const EpubBook epub(book->epub);
    for (const auto &[file, document] : epub.spine()) {
        const QStringList words = NormalisedWords(document.text());
        EXPECT_FALSE(words.contains("quillwort")) << file.toStdString();
        EXPECT_FALSE(words.contains("folio")) << file.toStdString();
    }
    const XmlElement *pageList = nullptr;
    for (const XmlElement *nav : epub.navigation().all("nav")) {
        if (nav->attribute("epub:type") == "page-list")
            pageList = nav;
    }
    ASSERT_NE(pageList, nullptr);
    EXPECT_EQ(pageList->attribute("role"), "doc-pagelist");
    const auto entries = pageList->all("a");
    EXPECT_EQ(Texts(entries), (QStringList{"1", "2", "3", "4"}));
    for (const XmlElement *entry : entries) {
        const QString href = entry->attribute("href");
        const XmlElement *mark = ElementWithId(epub, epub.resolve(epub.navigationPath(), href), href.section('#', 1));
        ASSERT_NE(mark, nullptr) << href.toStdString();
        EXPECT_EQ(mark->attribute("epub:type"), "pagebreak");
        EXPECT_EQ(mark->attribute("role"), "doc-pagebreak");
        EXPECT_EQ(mark->attribute("aria-label"), entry->text());
    }
}

// Every page says its language and has a title; every epub:type has its ARIA role.
TEST_F(StructuredBook, PagesCarryLanguageTitleAndRoles)
{
    const EpubBook epub(book->epub);
    const QHash<QString, QString> roles{{"noteref", "doc-noteref"}, {"footnote", "doc-footnote"}, {"pagebreak", "doc-pagebreak"},
                                        {"toc", "doc-toc"}, {"page-list", "doc-pagelist"}};
    std::vector<std::pair<QString, const XmlElement *>> documents;
    for (const auto &[file, document] : epub.spine())
        documents.emplace_back(file, &document);
    documents.emplace_back(epub.navigationPath(), &epub.navigation());
    for (const auto &[file, document] : documents) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(document->attribute("lang"), "en-GB");
        EXPECT_EQ(document->attribute("xml:lang"), "en-GB");
        ASSERT_NE(document->first("title"), nullptr);
        EXPECT_FALSE(document->first("title")->text().isEmpty());
        std::vector<const XmlElement *> stack{document};
        while (!stack.empty()) {
            const XmlElement *element = stack.back();
            stack.pop_back();
            const QString type = element->attribute("epub:type");
            // The landmarks have no ARIA counterpart, and their links' types name where they lead.
            if (type == "landmarks") {
                QStringList landmarks;
                for (const XmlElement *link : element->all("a"))
                    landmarks << link->attribute("epub:type");
                EXPECT_TRUE(landmarks.contains("bodymatter") && landmarks.contains("toc")) << landmarks.join(' ').toStdString();
                continue;
            }
            if (!type.isEmpty()) {
                EXPECT_EQ(element->attribute("role"), roles.value(type, "?")) << type.toStdString();
            }
            for (const XmlElement *child : element->children())
                stack.push_back(child);
        }
    }
}

TEST_F(StructuredBook, MetadataComesFromTheDocumentInformation)
{
    const EpubBook epub(book->epub);
    EXPECT_EQ(epub.metadata("title"), QStringList{"The Walled Garden Field Guide"});
    EXPECT_EQ(epub.metadata("creator"), QStringList{"Ada Gardener"});
    // The PDF's own language, not the locale's (pt).
    EXPECT_EQ(epub.metadata("language"), QStringList{"en-GB"});
    EXPECT_EQ(epub.metadata("subject"), (QStringList{"Gardening", "compost", "sowing"}));
    // The same document gives the same identifier.
    const QStringList identifier = epub.metadata("identifier");
    ASSERT_EQ(identifier.size(), 1);
    EXPECT_TRUE(identifier[0].startsWith("urn:uuid:"));
    const Conversion again = convert(taggedPdf, "again.epub", {"--no-default-epub-cover"});
    ASSERT_EQ(again.run.exitCode, 0);
    EXPECT_EQ(EpubBook(again.epub).metadata("identifier"), identifier);
    // No cover was asked for.
    for (const XmlElement *item : epub.package().all("item"))
        EXPECT_FALSE(item->attribute("properties").contains("cover-image"));
}

// Title, authors and language given by the caller win; without --no-default-epub-cover the
// book has a cover.
TEST_F(StructuredBook, CallerOptionsWin)
{
    const Conversion own = convert(taggedPdf, "own.epub", {"--title", "Notes from the Wall", "--authors=Bea Digger & Cy Sower", "--language=fr"});
    ASSERT_EQ(own.run.exitCode, 0) << own.run.err.toStdString();
    EXPECT_TRUE(own.errorLines().value(0).startsWith("ebook: path: structure")) << own.run.err.toStdString();
    const EpubBook epub(own.epub);
    EXPECT_EQ(epub.metadata("title"), QStringList{"Notes from the Wall"});
    EXPECT_EQ(epub.metadata("creator"), (QStringList{"Bea Digger", "Cy Sower"}));
    EXPECT_EQ(epub.metadata("language"), QStringList{"fr"});
    bool cover = false;
    for (const XmlElement *item : epub.package().all("item"))
        cover = cover || item->attribute("properties").contains("cover-image");
    EXPECT_TRUE(cover);
    EXPECT_EQ(epub.spine().front().first, "OEBPS/cover.xhtml");
}

// A PDF without a structure tree goes to calibre as before, and says so; the subject and
// keywords reach that book too.
TEST_F(StructuredBook, UntaggedPdfStillGoesToCalibre)
{
    const QString untagged = ExportPdf(kFixture, root->filePath("untagged"), "pdf");
    const Conversion calibre = convert(untagged, "calibre.epub", {"--no-default-epub-cover"});
    ASSERT_EQ(calibre.run.exitCode, 0) << calibre.run.err.toStdString();
    EXPECT_EQ(calibre.errorLines(), QStringList{"ebook: path: calibre (the PDF has no structure tree)"});
    const EpubBook epub(calibre.epub);
    EXPECT_EQ(epub.metadata("title"), QStringList{"The Walled Garden Field Guide"});
    EXPECT_EQ(epub.metadata("subject"), (QStringList{"Gardening", "compost", "sowing"}));
    const ToolResult check = EpubCheck(calibre.epub);
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();

    // A tree that covers only part of the text (tagged pages followed by untagged ones) is
    // not the document either.
    const QString mixed = root->filePath("untagged/mixed.pdf");
    ASSERT_EQ(RunTool("qpdf", {taggedPdf, "--pages", taggedPdf, "1-2", untagged, "1-4", "--", mixed}).exitCode, 0);
    const Conversion partly = convert(mixed, "mixed.epub", {"--no-default-epub-cover"});
    ASSERT_EQ(partly.run.exitCode, 0) << partly.run.err.toStdString();
    ASSERT_EQ(partly.errorLines().size(), 1);
    EXPECT_TRUE(partly.errorLines()[0].startsWith("ebook: path: calibre (the structure tree covers only ")) << partly.run.err.toStdString();
}

// A tagged PDF that cannot be read ends with one line of reason and no book.
TEST_F(StructuredBook, UnreadablePdfEndsWithAReasonAndNoBook)
{
    const QByteArray whole = TestEnvironment::readFile(taggedPdf);
    const QString truncated = TestEnvironment::writeFile(root->filePath("bad/truncated.pdf"), whole.left(whole.size() / 2));
    const QString notPdf = TestEnvironment::writeFile(root->filePath("bad/letter.pdf"), "Dear gardener,\nthe peas are up.\n");
    const QString encrypted = root->filePath("bad/locked.pdf");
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
        const ToolResult run = RunTool(kEbook, {c.pdf, QDir(out).filePath("book.epub")}, 120);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(run.err).trimmed(), c.reason);
        EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}
