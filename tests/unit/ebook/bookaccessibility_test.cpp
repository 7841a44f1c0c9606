// A book's accessibility as the book writer declares and marks it up: the package metadata,
// the language and title of every content document, ARIA roles beside epub:type, the
// landmarks, images' text alternatives, table headers; and what a book calibre made gets.
#include "bookaccessibility.h"
#include "epubpackage.h"
#include "ziparchive.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using book::Block;
using book::Inline;

// One parsed XML element as these tests read it, with its attributes under their qualified names
// and the chain of elements that enclose it.
struct Element {
    QString name;
    QHash<QString, QString> attributes; // qualified names: "epub:type", "xml:lang"
    // Holds all character data inside the element, its descendants' included, because each text
    // event is appended to every element still open.
    QString text;
    QStringList ancestors; // "nav:landmarks" for a nav with that epub:type
};

// Flattens an XML document into its elements in start-tag order. `open` holds the indices of
// elements not yet closed, and `ancestors` holds one "name:epub:type" entry for each of them. For
// example, <nav epub:type="landmarks"><a>x</a></nav> yields a nav with no ancestors and text "x",
// then an a with ancestors {"nav:landmarks"} and text "x". An enclosing element without epub:type
// is recorded as, for instance, "ol:".
std::vector<Element> Elements(const QByteArray &xml)
{
    std::vector<Element> found;
    std::vector<size_t> open;
    QStringList ancestors;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The ancestors list is copied before this element's own entry is added, so an element
            // never lists itself.
            Element element{reader.qualifiedName().toString(), {}, {}, ancestors};
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            ancestors << element.name + ":" + element.attributes.value("epub:type");
            // The index is taken before push_back, so it is the new element's position. Indices
            // are kept rather than pointers because `found` may reallocate as it grows.
            open.push_back(found.size());
            found.push_back(element);
            break;
        }
        case QXmlStreamReader::Characters:
            // Every open element gets the text, not only the innermost one. A parent's text is
            // therefore the concatenation of its children's text.
            for (const size_t i : open)
                found[i].text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            // Each pop undoes the pushes made at the matching start tag. The reader reports end
            // tags only in pairs with start tags.
            open.pop_back();
            ancestors.removeLast();
            break;
        default:
            break;
        }
    }
    // A parse error fails the calling test without stopping it, and the elements read before the
    // error are still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return found;
}

// A plain text inline holding the given text, with its other fields left at their defaults.
Inline Text(const QString &text)
{
    Inline item;
    item.text = text;
    return item;
}

// A block of the default kind holding the given inlines, which are moved in.
Block Paragraph(std::vector<Inline> inlines)
{
    Block block;
    block.inlines = std::move(inlines);
    return block;
}

// Builds one book with these parts: a level-1 heading that opens page "i", a paragraph with a note
// reference, a figure with alternate text, a figure with a caption only, a paragraph that opens
// page "ii", and a table whose first row is a header row. Three image files are written, but the
// book uses only the first two; the third is for tests that add a picture with no description.
class BookAccessibility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Any bytes do for the pictures: only their markup is checked.
        for (int i = 0; i < 3; ++i) {
            const QString file = folder.filePath(QStringLiteral("image-%1.png").arg(i + 1));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("\x89PNG\r\n\x1a\n");
            // The position in book.images is what Block::image refers to: 0, 1 and 2 stand for
            // image-1.png to image-3.png, which the written book holds under images/.
            book.images.push_back({file, "image/png", 10, 10});
        }
        // Later checks compare the lang and xml:lang of every content document against this
        // language, "en-GB".
        book.metadata = {"Garden Notes", {"Ada"}, {}, {}, "en-GB", "urn:uuid:1", QDateTime::fromSecsSinceEpoch(0)};
        // Page-break inlines refer to these labels by index: page 0 is "i" and page 1 is "ii".
        book.pageLabels = {"i", "ii"};
        Block heading = Paragraph({Text("Sowing")});
        heading.kind = Block::Kind::Heading;
        heading.level = 1;
        Inline pageOne;
        pageOne.kind = Inline::Kind::PageBreak;
        pageOne.page = 0;
        // The break is put before the heading's text, so page "i" begins at the heading.
        heading.inlines.insert(heading.inlines.begin(), pageOne);
        book.blocks.push_back(heading);

        Inline noteRef;
        noteRef.kind = Inline::Kind::NoteRef;
        // Note 0 refers to book.notes[0], which is added just below.
        noteRef.note = 0;
        noteRef.text = "1";
        book.blocks.push_back(Paragraph({Text("Sow in spring"), noteRef}));
        book.notes.push_back({"1", {Paragraph({Text("Or in autumn.")})}});

        Block described;
        described.kind = Block::Kind::Figure;
        described.image = 0;
        described.alt = "A seed tray";
        book.blocks.push_back(described);
        // The copy keeps the figure kind and changes only the image, alt and caption. The picture
        // is therefore named only by its caption, which the markup test expects to be linked
        // through aria-labelledby.
        Block captioned = described;
        captioned.image = 1;
        captioned.alt.clear();
        captioned.caption = {Text("Seedlings after a week")};
        book.blocks.push_back(captioned);

        Block table;
        table.kind = Block::Kind::Table;
        table.caption = {Text("Sowing times")};
        for (const QStringList &cells : {QStringList{"Plant", "Month"}, QStringList{"Pea", "March"}}) {
            Block row;
            row.kind = Block::Kind::TableRow;
            // This is true only for the first row, because the table has no children yet when that
            // row is built. "Plant" and "Month" become header cells, and "Pea" and "March" do not.
            row.header = table.children.empty();
            for (const QString &text : cells) {
                Block cell;
                cell.kind = Block::Kind::TableCell;
                cell.header = row.header;
                cell.children.push_back(Paragraph({Text(text)}));
                row.children.push_back(cell);
            }
            table.children.push_back(row);
        }
        Inline pageTwo = pageOne;
        pageTwo.page = 1;
        // The page-"ii" paragraph is added before the table, so "Harvest" comes before the table
        // in reading order.
        book.blocks.push_back(Paragraph({pageTwo, Text("Harvest")}));
        book.blocks.push_back(table);
    }

    // Each call writes a new numbered file (book-1.epub, book-2.epub, and so on), so several books
    // in one test never overwrite each other. A failed write is a non-fatal expectation, so the
    // path is returned either way.
    QString write(const book::Book &which)
    {
        const QString path = folder.filePath(QStringLiteral("book-%1.epub").arg(++written));
        QString error;
        EXPECT_TRUE(WriteEpub(which, path, EpubOptions{}, &error)) << error.toStdString();
        return path;
    }

    // The package's <meta property="…"> values and its dc:source.
    static QStringList Properties(const QString &epub, const QString &property)
    {
        QStringList values;
        // A match needs a meta element whose property attribute equals `property`, and the value
        // taken is the element's full text.
        for (const Element &e : Elements(ZipArchive::readOne(epub, "OEBPS/content.opf"))) {
            if (e.name == "meta" && e.attributes.value("property") == property)
                values << e.text;
        }
        return values;
    }

    QTemporaryDir folder;
    book::Book book;
    // Counts the books written so far, which gives each file name its number.
    int written = 0;
};

// Three books are written from the fixture: the complete one, one with an extra picture that has
// neither alternate text nor a caption, and one holding only a paragraph. `present` says whether
// the value must be among the property's values. For example, the unnamed picture removes
// "textual" from accessModeSufficient and leaves "textual,visual".
TEST_F(BookAccessibility, PackageDeclaresWhatTheBookHas)
{
    book::Book unnamed = book; // a picture with neither alternate text nor caption
    Block bare;
    bare.kind = Block::Kind::Figure;
    bare.image = 2;
    unnamed.blocks.push_back(bare);
    book::Book plain = book; // no pictures, no page numbers, no headings
    plain.blocks = {Paragraph({Text("Just words")})};
    plain.pageLabels.clear();

    const QString complete = write(book), withUnnamed = write(unnamed), words = write(plain);
    const struct {
        QString epub;
        QString property;
        QString value;
        bool present;
    } cases[] = {
        {complete, "schema:accessMode", "textual", true},
        {complete, "schema:accessMode", "visual", true},
        {words, "schema:accessMode", "visual", false},
        {complete, "schema:accessModeSufficient", "textual", true},
        {withUnnamed, "schema:accessModeSufficient", "textual", false},
        {withUnnamed, "schema:accessModeSufficient", "textual,visual", true},
        {complete, "schema:accessibilityFeature", "structuralNavigation", true},
        {words, "schema:accessibilityFeature", "structuralNavigation", false},
        {complete, "schema:accessibilityFeature", "tableOfContents", true},
        {complete, "schema:accessibilityFeature", "readingOrder", true},
        {complete, "schema:accessibilityFeature", "alternativeText", true},
        {withUnnamed, "schema:accessibilityFeature", "alternativeText", false},
        {words, "schema:accessibilityFeature", "alternativeText", false},
        {complete, "schema:accessibilityFeature", "printPageNumbers", true},
        {words, "schema:accessibilityFeature", "printPageNumbers", false},
        {complete, "schema:accessibilityHazard", "none", true},
        {complete, "dcterms:conformsTo", "EPUB Accessibility 1.1 - WCAG 2.1 Level AA", true},
        {withUnnamed, "dcterms:conformsTo", "EPUB Accessibility 1.1 - WCAG 2.1 Level AA", false},
        {complete, "source-of", "pagination", true},
        {words, "source-of", "pagination", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Properties(c.epub, c.property).contains(c.value), c.present)
            << c.property.toStdString() << " " << c.value.toStdString() << " in " << c.epub.toStdString();
    }

    const std::vector<Element> package = Elements(ZipArchive::readOne(complete, "OEBPS/content.opf"));
    const QStringList summary = Properties(complete, "schema:accessibilitySummary");
    ASSERT_EQ(summary.size(), 1);
    // The two counted images are the one with alternate text and the one with only a caption. A
    // caption therefore counts as a text alternative.
    EXPECT_TRUE(summary[0].contains("1 table has header cells")) << summary[0].toStdString();
    EXPECT_TRUE(summary[0].contains("2 images have a text alternative")) << summary[0].toStdString();
    // The writer claims no certifier and writes no pageBreakSource property; an empty list means
    // no such meta exists.
    EXPECT_EQ(Properties(complete, "a11y:certifiedBy"), QStringList());
    EXPECT_EQ(Properties(complete, "pageBreakSource"), QStringList());
    QString sourceId;
    for (const Element &e : package) {
        if (e.name == "dc:source")
            sourceId = e.attributes.value("id");
    }
    // The dc:source must carry an id so that a meta can refine it. If several dc:source elements
    // exist, the last one's id is used.
    ASSERT_FALSE(sourceId.isEmpty());
    bool refined = false;
    // The refines attribute points at the id with a leading "#", for example "#src" for id "src".
    for (const Element &e : package)
        refined = refined || (e.attributes.value("property") == "source-of" && e.attributes.value("refines") == "#" + sourceId);
    EXPECT_TRUE(refined);
}

TEST_F(BookAccessibility, ContentDocumentsAreMarkedUpForAssistiveTechnology)
{
    const QString epub = write(book);
    // Maps each epub:type to the ARIA role expected beside it on the same element.
    static const QHash<QString, QString> roles{{"noteref", "doc-noteref"},     {"footnote", "doc-footnote"},   {"endnotes", "doc-endnotes"},
                                               {"toc", "doc-toc"},             {"page-list", "doc-pagelist"}, {"pagebreak", "doc-pagebreak"},
                                               {"backlink", "doc-backlink"}};
    int documents = 0;
    QHash<QString, int> typed;
    // Every .xhtml member of the archive is checked, whatever its folder.
    for (const QString &name : ZipArchive(epub, ZipArchive::Mode::Open).names()) {
        if (!name.endsWith(".xhtml"))
            continue;
        ++documents;
        const std::vector<Element> elements = Elements(ZipArchive::readOne(epub, name));
        ASSERT_FALSE(elements.empty()) << name.toStdString();
        // elements[0] is the root element, because Elements records start tags in order.
        EXPECT_EQ(elements[0].attributes.value("lang"), "en-GB") << name.toStdString();
        EXPECT_EQ(elements[0].attributes.value("xml:lang"), "en-GB") << name.toStdString();
        for (const Element &e : elements) {
            if (e.name == "title") {
                EXPECT_FALSE(e.text.trimmed().isEmpty()) << name.toStdString();
            }
            const QString type = e.attributes.value("epub:type");
            // A landmark's link names where it leads, not what it is.
            if (type.isEmpty() || e.ancestors.contains("nav:landmarks"))
                continue;
            // Types missing from the roles map, such as a chapter, are counted, but their role is
            // not checked.
            ++typed[type];
            if (roles.contains(type)) {
                EXPECT_EQ(e.attributes.value("role"), roles.value(type)) << type.toStdString() << " in " << name.toStdString();
            }
        }
    }
    EXPECT_GE(documents, 3); // the cover, the navigation document, the text
    // Each of these types must occur at least once across all documents. Endnotes and backlink are
    // role-checked only if they occur.
    for (const char *type : {"noteref", "footnote", "toc", "page-list", "pagebreak"})
        EXPECT_GT(typed.value(type), 0) << type;

    const std::vector<Element> navigation = Elements(ZipArchive::readOne(epub, "OEBPS/nav.xhtml"));
    QHash<QString, QString> landmarks;
    for (const Element &e : navigation) {
        // Each landmark link's epub:type is mapped to its href. If a type repeats, the later link
        // replaces the earlier one in the hash.
        if (e.name == "a" && e.ancestors.contains("nav:landmarks"))
            landmarks.insert(e.attributes.value("epub:type"), e.attributes.value("href"));
    }
    EXPECT_EQ(landmarks.value("bodymatter"), "section-001.xhtml");
    EXPECT_EQ(landmarks.value("toc"), "#toc");
    // The landmarks lead into the navigation document, so it is in the spine, outside the reading order.
    bool navInSpine = false;
    // The nav item must be in the spine with linear="no", as the comment above explains.
    for (const Element &e : Elements(ZipArchive::readOne(epub, "OEBPS/content.opf")))
        navInSpine = navInSpine || (e.name == "itemref" && e.attributes.value("idref") == "nav" && e.attributes.value("linear") == "no");
    EXPECT_TRUE(navInSpine);
}

TEST_F(BookAccessibility, PicturesKeepTheirTextAndAreNeverPassedOffAsDecoration)
{
    Block bare;
    bare.kind = Block::Kind::Figure;
    bare.image = 2;
    // The third picture is added without alt or caption before writing, so the book has one
    // picture that nothing describes.
    book.blocks.push_back(bare);
    const std::vector<Element> text = Elements(ZipArchive::readOne(write(book), "OEBPS/section-001.xhtml"));
    // Images are keyed by src and captions by id, so a picture's aria-labelledby can be looked up
    // among the captions.
    QHash<QString, Element> images, captions;
    for (const Element &e : text) {
        if (e.name == "img")
            images.insert(e.attributes.value("src"), e);
        if (e.name == "figcaption")
            captions.insert(e.attributes.value("id"), e);
    }
    // Three distinct src values mean that each picture was written once.
    ASSERT_EQ(images.size(), 3);
    EXPECT_EQ(images["images/image-1.png"].attributes.value("alt"), "A seed tray");
    const Element captioned = images["images/image-2.png"];
    EXPECT_FALSE(captioned.attributes.contains("alt"));
    EXPECT_EQ(captions.value(captioned.attributes.value("aria-labelledby")).text, "Seedlings after a week");
    // Nothing names the third: its alt says it has no description, never empty (decoration).
    EXPECT_EQ(images["images/image-3.png"].attributes.value("alt"), "Picture without a description");
    EXPECT_FALSE(images["images/image-3.png"].attributes.contains("role"));

    QStringList headers, tableCaption;
    for (const Element &e : text) {
        if (e.name == "th")
            headers << e.text + "/" + e.attributes.value("scope");
        if (e.name == "caption")
            tableCaption << e.text;
    }
    EXPECT_EQ(headers, (QStringList{"Plant/col", "Month/col"}));
    EXPECT_EQ(tableCaption, QStringList{"Sowing times"});
}

// WithPageLanguage fills lang and xml:lang when they are missing or empty and keeps languages that
// are already present. When only xml:lang is present, lang is added after it.
TEST(CalibrePage, GetsTheBooksLanguageAndRoles)
{
    const struct {
        QString page;
        QString expected;
    } cases[] = {
        {"<html xmlns=\"x\"><body/></html>", "<html xmlns=\"x\" lang=\"de\" xml:lang=\"de\"><body/></html>"},
        {"<html xmlns=\"x\" lang=\"\" xml:lang=\"\">", "<html xmlns=\"x\" lang=\"de\" xml:lang=\"de\">"},
        {"<html lang=\"fr\" xml:lang=\"fr\">", "<html lang=\"fr\" xml:lang=\"fr\">"},
        {"<html xml:lang=\"fr\">", "<html xml:lang=\"fr\" lang=\"de\">"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithPageLanguage(c.page, "de"), c.expected) << c.page.toStdString();

    const struct {
        QString page;
        QString expected;
    } roles[] = {
        {"<nav epub:type=\"toc\" id=\"t\">", "<nav role=\"doc-toc\" epub:type=\"toc\" id=\"t\">"},
        {"<nav role=\"navigation\" epub:type=\"toc\">", "<nav role=\"navigation\" epub:type=\"toc\">"},
        {"<a epub:type=\"noteref\" href=\"#n\">", "<a role=\"doc-noteref\" epub:type=\"noteref\" href=\"#n\">"},
        {"<a epub:type=\"toc\" href=\"nav.xhtml\">", "<a epub:type=\"toc\" href=\"nav.xhtml\">"},
        {"<section epub:type=\"chapter\">", "<section epub:type=\"chapter\">"},
    };
    // A role matching epub:type is added in front of epub:type. A role already present is kept,
    // and a link of type toc gets no role even though a nav of that type does.
    for (const auto &c : roles)
        EXPECT_EQ(WithMatchingRoles(c.page), c.expected) << c.page.toStdString();
}

// Builds a small book by hand, rewrites it with DeclareAccessibility, and checks both the
// declarations added and the zip order that the rewrite must keep.
TEST(CalibreBook, GetsMetadataThatHoldsAndKeepsItsMimetypeFirstAndStored)
{
    QTemporaryDir folder;
    const QString epub = folder.filePath("calibre.epub");
    {
        ZipArchive archive(epub, ZipArchive::Mode::Create);
        const char *members[][2] = {
            {"mimetype", "application/epub+zip"},
            {"content.opf", "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata><dc:language>de</dc:language></metadata></package>"},
            {"index.html", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><img src=\"a.png\" alt=\"\"/></body></html>"},
        };
        for (const auto &member : members)
            archive.add(member[0], member[1], &member != &members[0]);
        // The archive goes out of scope at the closing brace, so the file is complete before
        // DeclareAccessibility reads it.
        ASSERT_TRUE(archive.close()) << archive.error().toStdString();
    }
    // An empty string is the success result; any other value would be an error message.
    ASSERT_EQ(DeclareAccessibility(epub), QString());

    {
        const ZipArchive archive(epub, ZipArchive::Mode::Open);
        ASSERT_TRUE(archive.ok()) << archive.error().toStdString();
        ASSERT_FALSE(archive.names().isEmpty());
        EXPECT_EQ(archive.names().first(), QStringLiteral("mimetype"));
        EXPECT_TRUE(archive.isStored("mimetype"));
    }

    const QString package = QString::fromUtf8(ZipArchive::readOne(epub, "content.opf"));
    // The package root gets xml:lang from its dc:language, which here is "de".
    EXPECT_TRUE(package.contains("<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" xml:lang=\"de\">")) << package.toStdString();
    // The image makes visual an access mode even though it has no text.
    EXPECT_TRUE(package.contains("<meta property=\"schema:accessMode\">visual</meta>")) << package.toStdString();
    // Its picture has no text, and nothing of the document's structure is known: no claims.
    EXPECT_FALSE(package.contains("accessModeSufficient\">textual<")) << package.toStdString();
    EXPECT_FALSE(package.contains("dcterms:conformsTo")) << package.toStdString();
    EXPECT_FALSE(package.contains("structuralNavigation")) << package.toStdString();
    // The hazard declaration is still written even though structure and conformance are not
    // claimed.
    EXPECT_TRUE(package.contains("<meta property=\"schema:accessibilityHazard\">none</meta>")) << package.toStdString();
    // The content document gets the package's language on both lang attributes.
    EXPECT_TRUE(ZipArchive::readOne(epub, "index.html").contains("lang=\"de\" xml:lang=\"de\""));
}

} // namespace
