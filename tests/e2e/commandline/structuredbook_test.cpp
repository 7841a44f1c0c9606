// Books that read like the document: the structured fixture, saved as DOCX, DOC and RTF,
// goes through the real program, engine, printer side and ePub converter; its book keeps
// headings, paragraphs, lists, the table, the figure, links and notes, and nothing of the
// running header or footer. Page selections give the selected pages only.
#include "commandlinesupport.h"
#include "testworld.h"
#include "documenttext.h"
#include "epubbook.h"
#include "base/settings/documentoptions.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"
#include "structuredbookchecks.h"
#include "testenv.h"
#include "toolrunner.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

const QString kFixture = QStringLiteral(ORVALIS_SOURCE_DIR "/tests/e2e/data/structured.fodt");

QString Words(const QString &text)
{
    return NormalisedWords(text).join(' ');
}

// ---- What the fixture holds, read from its own XML ------------------------------------

void collectOdfText(const QDomNode &node, QString *text)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText()) {
            *text += child.toText().data();
            continue;
        }
        const QString name = child.toElement().tagName();
        if (name == "text:note")
            continue; // a note's text is its own, not the paragraph's
        if (name == "text:s" || name == "text:tab" || name == "text:line-break")
            *text += ' ';
        collectOdfText(child, text);
    }
}

QString odfText(const QDomElement &element)
{
    QString text;
    collectOdfText(element, &text);
    return text.simplified();
}

bool insideList(QDomNode node)
{
    for (node = node.parentNode(); !node.isNull(); node = node.parentNode()) {
        if (node.toElement().tagName() == "text:list")
            return true;
    }
    return false;
}

QStringList itemTexts(const QDomElement &list)
{
    QStringList texts;
    for (QDomElement item = list.firstChildElement("text:list-item"); !item.isNull();
         item = item.nextSiblingElement("text:list-item"))
        texts << odfText(item.firstChildElement("text:p"));
    return texts;
}

struct Fixture {
    QList<EpubBook::Heading> headings;
    QStringList paragraphs; // body text, outside lists and tables
    QStringList bullets, nestedBullets, numbered;
    QStringList headerCells;
    QString mergedCell;
    QString caption;
    QStringList footnotes;
    QStringList furniture; // the running header and the footer
};

Fixture ReadFixture()
{
    QFile file(kFixture);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << kFixture.toStdString();
    QDomDocument xml;
    EXPECT_TRUE(xml.setContent(file.readAll()));
    Fixture fixture;
    const auto each = [&](const char *name, const std::function<void(const QDomElement &)> &visit) {
        const QDomNodeList nodes = xml.elementsByTagName(name);
        for (int i = 0; i < nodes.size(); ++i)
            visit(nodes.item(i).toElement());
    };
    each("text:h", [&](const QDomElement &e) {
        fixture.headings.append({e.attribute("text:outline-level").toInt(), odfText(e)});
    });
    each("text:p", [&](const QDomElement &e) {
        const QString style = e.attribute("text:style-name");
        if (style == "Text_20_body" && !insideList(e))
            fixture.paragraphs << odfText(e);
        else if (style == "Caption")
            fixture.caption = odfText(e);
        else if (style == "Footnote")
            fixture.footnotes << odfText(e);
        else if (style == "Header" || style == "Footer")
            fixture.furniture << odfText(e);
        else if (style == "Table_20_Heading")
            fixture.headerCells << odfText(e);
    });
    each("text:list", [&](const QDomElement &e) {
        if (insideList(e))
            fixture.nestedBullets = itemTexts(e);
        else if (e.attribute("text:style-name") == "Bullets")
            fixture.bullets = itemTexts(e);
        else
            fixture.numbered = itemTexts(e);
    });
    each("table:table-cell", [&](const QDomElement &e) {
        if (e.hasAttribute("table:number-columns-spanned"))
            fixture.mergedCell = odfText(e);
    });
    return fixture;
}

// ---- The world the program runs in -----------------------------------------------------

// The program shares this test's user folders, so the print options and the Properties key
// the test saves are the ones the conversion reads.
class StructuredBook : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        s_fixture = new Fixture(ReadFixture());
        s_documents = new QHash<QString, QString>;
        for (const char *format : {"docx", "doc", "rtf"}) {
            const QString document = SaveFixtureAs(format);
            if (!document.isEmpty())
                s_documents->insert(format, document);
        }
        // The layout of the pages, to learn which text each page holds.
        s_pages = new QList<QString>;
        if (s_documents->contains("docx")) {
            const QString pdf = LibreOfficeConvert(s_documents->value("docx"), "pdf", "pages");
            for (int page = 1; page <= PdfPageCount(pdf); ++page)
                s_pages->append(QString::fromUtf8(
                    RunTool("pdftotext",
                            {"-f", QString::number(page), "-l", QString::number(page), "-enc", "UTF-8", pdf, "-"})
                        .output));
        }
    }
    static void TearDownTestSuite()
    {
        delete s_pages;
        delete s_documents;
        delete s_fixture;
        delete s_folder;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_folder->isValid());
        SavePrintOptions(0, 0, 0, false);
        ASSERT_TRUE(SaveDocumentProperties({}));
    }
    void TearDown() override { SavePrintOptions(0, 0, 0, false); }

    // LibreOffice, with a profile of its own, stores a document in another format; the
    // same office the engine runs, so the layout is the engine's.
    static QString LibreOfficeConvert(const QString &source, const QString &format, const QString &subfolder)
    {
        const QString folder = s_folder->filePath(subfolder);
        QDir().mkpath(folder);
        const QString profile = QUrl::fromLocalFile(s_folder->filePath("office-profile")).toString();
        const platform::RunResult made = RunTool(
            "soffice",
            {"-env:UserInstallation=" + profile, "--headless", "--convert-to", format, "--outdir", folder, source},
            300);
        const QString result = folder + "/" + QFileInfo(source).completeBaseName() + "." + format;
        EXPECT_TRUE(made.succeeded() && QFileInfo(result).isFile())
            << "LibreOffice could not store " << source.toStdString() << " as " << format.toStdString() << ": "
            << made.errors.toStdString();
        return QFileInfo(result).isFile() ? result : QString();
    }

    static QString SaveFixtureAs(const char *format)
    {
        return LibreOfficeConvert(kFixture, QString::fromLatin1(format), QString::fromLatin1(format));
    }

    static void SavePrintOptions(int pageType, int from, int to, bool useRange)
    {
        TSecuritySet options;
        options.RegistryKey = SettingsRegistryKey;
        ASSERT_TRUE(options.LoadFromRegistry());
        options.hPrint = pageType;
        options.hPrintFrom = from;
        options.hPrintTo = to;
        options.hPagerange = useRange;
        // The selection cuts the book only while the Page Setting page is applied.
        options.hifPagerange = true;
        ASSERT_TRUE(options.SaveToRegistry());
    }

    static QProcessEnvironment Environment() { return TestWorld::process().environment(); }

    // `orvalis DOCUMENT BOOK`: exit code 8, a book epubcheck finds clean, and the run log
    // line that names the path that made it.
    static QString Convert(const QString &document, const QString &name, QString *path)
    {
        const QString epub = s_folder->filePath("books/" + name + ".epub");
        QDir().mkpath(QFileInfo(epub).path());
        QFile::remove(epub);
        const platform::RunResult run = RunOrvalis(document, epub, Environment());
        EXPECT_TRUE(run.finished());
        EXPECT_EQ(run.exitCode, 8) << run.errors.toStdString();
        EXPECT_TRUE(QFileInfo(epub).isFile());
        ExpectEpubCheckClean(epub);
        const QString log = TestWorld::process().runLog();
        *path = BookPathInRunLog(log, epub);
        EXPECT_FALSE(path->isEmpty()) << log.toStdString();
        return epub;
    }

    // The first page (1-based) whose text holds the words, 0 when none does.
    static int PageHolding(const QString &words)
    {
        for (int page = 0; page < s_pages->size(); ++page) {
            if ((' ' + Words(s_pages->at(page)) + ' ').contains(' ' + words + ' '))
                return page + 1;
        }
        return 0;
    }

    // The page on which a heading stands: a line of its own.
    static int PageOfHeading(const QString &heading)
    {
        for (int page = 0; page < s_pages->size(); ++page) {
            for (const QString &line : s_pages->at(page).split('\n')) {
                if (Words(line) == Words(heading))
                    return page + 1;
            }
        }
        return 0;
    }

    static QTemporaryDir *s_folder;
    static Fixture *s_fixture;
    static QHash<QString, QString> *s_documents;
    static QList<QString> *s_pages;
};

QTemporaryDir *StructuredBook::s_folder = nullptr;
Fixture *StructuredBook::s_fixture = nullptr;
QHash<QString, QString> *StructuredBook::s_documents = nullptr;
QList<QString> *StructuredBook::s_pages = nullptr;

QStringList TextsOf(const QList<EpubBook::Element> &elements)
{
    QStringList texts;
    for (const EpubBook::Element &e : elements)
        texts << Words(ElementText(e.element));
    return texts;
}

QList<EpubBook::Heading> InWords(QList<EpubBook::Heading> headings)
{
    for (EpubBook::Heading &heading : headings)
        heading.text = Words(heading.text);
    return headings;
}

QStringList WordsOf(const QStringList &texts)
{
    QStringList words;
    for (const QString &text : texts)
        words << Words(text);
    return words;
}

// The first list of that kind whose items are these.
QDomElement ListWithItems(const EpubBook &book, const QString &kind, const QStringList &items)
{
    for (const EpubBook::Element &list : book.elements(kind)) {
        if (WordsOf(ListItemTexts(list.element)) == WordsOf(items))
            return list.element;
    }
    return {};
}

// ---- The book of each format -------------------------------------------------------------

class StructuredFormats : public StructuredBook, public testing::WithParamInterface<const char *> {};

} // namespace

TEST_P(StructuredFormats, KeepTheDocumentsStructure)
{
    const QString format = QString::fromLatin1(GetParam());
    ASSERT_TRUE(s_documents->contains(format)) << "LibreOffice could not store the fixture as " << GetParam();
    const Fixture &fixture = *s_fixture;
    ASSERT_EQ(fixture.headings.size(), 9);
    ASSERT_EQ(fixture.furniture.size(), 2);
    QString path;
    const EpubBook book(Convert(s_documents->value(format), "structured-" + format, &path));
    ASSERT_TRUE(book.isComplete());
    EXPECT_TRUE(path.startsWith("ebook: path: structure (")) << path.toStdString();

    // Every heading at its level, and the table of contents nesting them the same way.
    ExpectHeadingsAndContents(book, fixture.headings);

    // Each paragraph is one p, whole.
    ExpectEachParagraphOnce(book, fixture.paragraphs);

    // The lists, the nested list inside the bulleted one.
    const QDomElement bullets = ListWithItems(book, "ul", fixture.bullets);
    EXPECT_FALSE(bullets.isNull()) << "no ul with the items " << fixture.bullets.join(" | ").toStdString();
    EXPECT_FALSE(ListWithItems(book, "ul", fixture.nestedBullets).isNull());
    EXPECT_TRUE(!bullets.isNull() && bullets.elementsByTagName("ul").size() == 1);
    EXPECT_FALSE(ListWithItems(book, "ol", fixture.numbered).isNull())
        << "no ol with the items " << fixture.numbered.join(" | ").toStdString();

    // The table: its header cells and the merged cell with its span.
    ASSERT_EQ(book.elements("table").size(), 1);
    EXPECT_EQ(TextsOf(book.elements("th")), WordsOf(fixture.headerCells));
    bool spanned = false;
    for (const EpubBook::Element &cell : book.elements("td"))
        spanned = spanned || (Words(ElementText(cell.element)) == Words(fixture.mergedCell)
                              && cell.element.attribute("colspan") == "2");
    EXPECT_TRUE(spanned) << "no cell spanning two columns: " << fixture.mergedCell.toStdString();

    // The figure: the image with its alternate text, the caption.
    const QList<EpubBook::Element> figures = book.elements("figure");
    EXPECT_EQ(figures.size(), 1);
    if (!figures.isEmpty()) {
        const QDomElement image = figures.first().element.elementsByTagName("img").item(0).toElement();
        EXPECT_FALSE(image.isNull());
        // LibreOffice's DOC and RTF filters do not store a picture's description (it reads none
        // back), so only the DOCX holds one to keep; the others' figure is named by its caption
        // instead, never given an empty alternate text that would call it decorative.
        if (format == "docx")
            EXPECT_FALSE(image.attribute("alt").trimmed().isEmpty());
        else {
            EXPECT_FALSE(image.hasAttribute("alt") && image.attribute("alt").trimmed().isEmpty());
            EXPECT_FALSE(image.attribute("aria-labelledby").isEmpty());
        }
        EXPECT_EQ(Words(ElementText(figures.first().element.firstChildElement("figcaption"))), Words(fixture.caption));
    }

    // The links: the outside one as it is, the inside one to its heading. LibreOffice reads
    // the links of the RTF it writes itself with the character style "Default Style", and
    // its PDF export leaves links of that style out: that book has the links' words only.
    const bool pdfHasLinks = format != "rtf";
    bool outside = false;
    bool inside = false;
    for (const EpubBook::Element &link : book.elements("a")) {
        const QString text = Words(ElementText(link.element));
        if (text == "the seed exchange website")
            outside = link.element.attribute("href") == "https://example.org/seed-exchange";
        if (text == "pests and remedies") {
            const EpubBook::Element target = book.linkTarget(link);
            inside = !target.element.isNull() && Words(ElementText(book.headingFrom(target))) == "pests and remedies";
        }
    }
    if (pdfHasLinks) {
        EXPECT_TRUE(outside);
        EXPECT_TRUE(inside);
    }

    // The notes: each reference leads to its note, and each note back to its reference.
    ExpectFootnotesLinkBothWays(book, fixture.footnotes);

    // Nothing of the page furniture.
    ExpectTextsNowhere(book, {fixture.furniture.at(0), "folio"});
}

INSTANTIATE_TEST_SUITE_P(Formats, StructuredFormats, testing::Values("docx", "doc", "rtf"),
                         [](const auto &info) { return std::string(info.param); });

namespace {

struct Selection {
    const char *name;
    int pageType; // 0 all, 1 odd, 2 even pages
    int from, to;
    bool useRange;
    QList<int> pages; // of the fixture's four
};

// Cases show by name in test listings.
void PrintTo(const Selection &selection, std::ostream *os)
{
    *os << selection.name;
}

class SelectedPages : public StructuredBook, public testing::WithParamInterface<Selection> {};

} // namespace

TEST_P(SelectedPages, GiveABookOfThosePagesOnly)
{
    const Selection &selection = GetParam();
    ASSERT_TRUE(s_documents->contains("docx"));
    ASSERT_EQ(s_pages->size(), 4) << "the fixture should print on four pages";
    SavePrintOptions(selection.pageType, selection.from, selection.to, selection.useRange);
    QString path;
    const QString epub = Convert(s_documents->value("docx"), QString("selected-") + selection.name, &path);
    const EpubBook book(epub);
    ASSERT_TRUE(book.isComplete());
    const QString bookWords = Words(EpubText(epub));

    // The headings printed on the selected pages, in order.
    QList<EpubBook::Heading> expectedHeadings;
    for (const EpubBook::Heading &heading : s_fixture->headings) {
        const int page = PageOfHeading(heading.text);
        ASSERT_NE(page, 0) << heading.text.toStdString();
        if (selection.pages.contains(page))
            expectedHeadings.append({heading.level, Words(heading.text)});
    }
    ASSERT_FALSE(expectedHeadings.isEmpty());

    // Paragraphs that lie wholly on selected pages are there whole; paragraphs that lie
    // wholly on other pages are not there at all. One that runs over a page break is cut.
    QStringList whole, absent;
    for (const QString &paragraph : s_fixture->paragraphs) {
        const QStringList words = NormalisedWords(paragraph);
        const int first = PageHolding(words.mid(0, 8).join(' '));
        const int last = PageHolding(words.mid(words.size() - 8).join(' '));
        ASSERT_TRUE(first && last) << paragraph.toStdString();
        ASSERT_LE(last - first, 1) << "no paragraph of the fixture is longer than a page";
        if (selection.pages.contains(first) && selection.pages.contains(last))
            whole << Words(paragraph);
        else if (!selection.pages.contains(first) && !selection.pages.contains(last))
            absent << Words(paragraph);
    }
    ASSERT_FALSE(whole.isEmpty());
    ASSERT_FALSE(absent.isEmpty());
    for (const QString &paragraph : absent)
        EXPECT_FALSE(bookWords.contains(paragraph.section(' ', 0, 7))) << paragraph.toStdString();

    if (path.startsWith("ebook: path: calibre (")) {
        // The layout path must say why, and still hold the pages' words.
        EXPECT_TRUE(path.size() > QString("ebook: path: calibre ()").size()) << path.toStdString();
        for (const EpubBook::Heading &heading : expectedHeadings)
            EXPECT_TRUE(bookWords.contains(heading.text)) << heading.text.toStdString();
        for (const QString &paragraph : whole)
            EXPECT_TRUE(bookWords.contains(paragraph.section(' ', 0, 7))) << paragraph.toStdString();
        return;
    }
    ASSERT_TRUE(path.startsWith("ebook: path: structure (")) << path.toStdString();
    EXPECT_EQ(InWords(book.headings()), expectedHeadings);
    ExpectEachParagraphOnce(book, whole);
}

INSTANTIATE_TEST_SUITE_P(Prints, SelectedPages,
                         testing::Values(Selection{"pages_2_to_3", 0, 2, 3, true, {2, 3}},
                                         Selection{"even_pages", 2, 1, 1, false, {2, 4}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The Properties page's macros reach the book expanded: the title is the document's own
// title and the date, never "%Date%".
TEST_F(StructuredBook, PropertiesMacrosReachTheBookExpanded)
{
    ASSERT_TRUE(s_documents->contains("rtf"));
    TDocumentProperties properties;
    properties.Title = "%FirstFile_Title% (%FirstFile_FileName%) %Date%";
    properties.Author = "%LastFile_Author%";
    ASSERT_TRUE(SaveDocumentProperties(properties));
    QString path;
    const QString epub = Convert(s_documents->value("rtf"), "properties", &path);
    ASSERT_TRUE(SaveDocumentProperties({}));
    const QString title = EpubMetadata(epub, "title");
    EXPECT_TRUE(title.startsWith("The Walled Garden Field Guide (structured) ")) << title.toStdString();
    EXPECT_FALSE(title.contains('%')) << title.toStdString();
    EXPECT_EQ(EpubMetadata(epub, "creator"), "Ada Gardener");
}
