// The engine's PDF is tagged: a structure tree of the document's headings, paragraphs,
// lists, table, figure and notes, marked content, and the headings as the outline. A page
// selection renders only those pages, with a tree that describes exactly them.

#include "documenttext.h"
#include "enginetestsupport.h"
#include "toolrunner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QString kFixture = QStringLiteral(ORVALIS_SOURCE_DIR "/tests/e2e/data/structured.fodt");
const QStringList kHeadingKinds{"/H1", "/H2"};

QString PageText(const QString &pdf, int page)
{
    return QString::fromUtf8(
        RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-enc", "UTF-8", pdf, "-"})
            .output);
}

// One engine for the file, the fixture open in it, and its whole rendering.
class TaggedPdf : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        s_engine = MakeTestEngine().release();
        QString error;
        ASSERT_TRUE(s_engine->open(kFixture, &error)) << error.toStdString();
        ASSERT_TRUE(s_engine->exportPdf(WholePdf(), 0, &error)) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_engine;
        delete s_folder;
    }
    static QString WholePdf() { return s_folder->filePath("whole.pdf"); }

    static QTemporaryDir *s_folder;
    static engine::DocumentEngine *s_engine;
};

QTemporaryDir *TaggedPdf::s_folder = nullptr;
engine::DocumentEngine *TaggedPdf::s_engine = nullptr;

} // namespace

TEST_F(TaggedPdf, HoldsTheDocumentsStructureAndItsHeadingsAsTheOutline)
{
    const PdfStructureTree tree = ReadStructureTree(WholePdf());
    ASSERT_TRUE(tree.present);
    EXPECT_TRUE(tree.marked);
    EXPECT_TRUE(tree.pagesKnown);
    EXPECT_EQ(tree.pageCount, 4);
    EXPECT_EQ(tree.ofKinds({"/H1"}).size(), 3);
    EXPECT_EQ(tree.ofKinds({"/H2"}).size(), 6);
    for (const char *kind : {"/Table", "/TH", "/Figure", "/Caption", "/Footnote", "/Link"})
        EXPECT_FALSE(tree.ofKinds({kind}).isEmpty()) << kind;
    EXPECT_EQ(PdfOutlineTitles(WholePdf()),
              QStringList({"The Walled Garden", "Soil and Compost", "Sowing Calendar", "Tools of the Trade", "Hand Tools",
                           "The Potting Shed", "Pests and Remedies", "Slugs and Snails", "Birds"}));
}

namespace {

struct Selection {
    const char *name;
    PageSelection pages;
    QList<int> printed; // pages of the whole rendering
};

// Cases show by name in test listings.
void PrintTo(const Selection &selection, std::ostream *os)
{
    *os << selection.name;
}

PageSelection Pages(PageSelection::PageType type, std::optional<int> from, std::optional<int> to)
{
    PageSelection pages;
    pages.pageType = type;
    pages.fromPage = from;
    pages.toPage = to;
    return pages;
}

class SelectedPages : public TaggedPdf, public testing::WithParamInterface<Selection> {};

} // namespace

TEST_P(SelectedPages, AreRenderedAloneWithATreeOfTheirOwn)
{
    const Selection &selection = GetParam();
    const QString pdf = s_folder->filePath(QString(selection.name) + ".pdf");
    QString error;
    ASSERT_TRUE(s_engine->exportPdf(pdf, 0, selection.pages, &error)) << error.toStdString();
    ASSERT_EQ(PdfPageCount(pdf), selection.printed.size());
    for (int i = 0; i < selection.printed.size(); ++i)
        EXPECT_EQ(PageText(pdf, i + 1), PageText(WholePdf(), selection.printed.at(i))) << "page " << i + 1;

    // The tree names only pages the PDF holds, and holds the headings of those pages.
    const PdfStructureTree tree = ReadStructureTree(pdf);
    ASSERT_TRUE(tree.present);
    EXPECT_TRUE(tree.marked);
    EXPECT_TRUE(tree.pagesKnown);
    QStringList expected;
    for (const PdfStructureTree::Element &heading : ReadStructureTree(WholePdf()).ofKinds(kHeadingKinds)) {
        if (selection.printed.contains(heading.page))
            expected << heading.kind + QString(" on %1").arg(selection.printed.indexOf(heading.page) + 1);
    }
    QStringList headings;
    for (const PdfStructureTree::Element &heading : tree.ofKinds(kHeadingKinds))
        headings << heading.kind + QString(" on %1").arg(heading.page);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(headings, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Prints, SelectedPages,
    testing::Values(Selection{"pages_2_to_3", Pages(PageSelection::PageType::AllPages, 2, 3), {2, 3}},
                    Selection{"even_pages", Pages(PageSelection::PageType::EvenPages, {}, {}), {2, 4}},
                    Selection{"odd_pages_from_2", Pages(PageSelection::PageType::OddPages, 2, {}), {3}},
                    Selection{"range_past_the_end", Pages(PageSelection::PageType::AllPages, 3, 40), {3, 4}},
                    Selection{"whole_range", Pages(PageSelection::PageType::AllPages, 1, 4), {1, 2, 3, 4}}),
    [](const auto &info) { return std::string(info.param.name); });

// A selection that leaves no page renders nothing and says why.
TEST_F(TaggedPdf, ASelectionWithoutPagesFails)
{
    const QString pdf = s_folder->filePath("none.pdf");
    QString error;
    EXPECT_FALSE(s_engine->exportPdf(pdf, 0, Pages(PageSelection::PageType::AllPages, 5, 9), &error));
    EXPECT_EQ(error, "No page of the 4 pages lies in the requested range");
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(s_engine->exportPdf(pdf, 0, Pages(PageSelection::PageType::AllPages, 3, 2), &error));
    EXPECT_FALSE(QFile::exists(pdf));
}

// The properties page is tagged as the document is, and takes the selection as a page of
// its own: its one page is odd.
TEST_F(TaggedPdf, ThePropertiesPageIsTaggedToo)
{
    const QString pdf = s_folder->filePath("properties.pdf");
    QString error;
    ASSERT_TRUE(s_engine->exportPdf(pdf, 1, Pages(PageSelection::PageType::OddPages, {}, {}), &error))
        << error.toStdString();
    const PdfStructureTree tree = ReadStructureTree(pdf);
    EXPECT_TRUE(tree.present);
    EXPECT_TRUE(tree.marked);
    EXPECT_TRUE(tree.pagesKnown);
    EXPECT_EQ(tree.pageCount, 1);
    EXPECT_TRUE(PdfText(pdf).contains("Filename: structured.fodt")) << PdfText(pdf).toStdString();
    EXPECT_FALSE(s_engine->exportPdf(s_folder->filePath("even.pdf"), 1, Pages(PageSelection::PageType::EvenPages, {}, {}),
                                     &error));
    EXPECT_EQ(error, "No page of the 1 pages lies in the requested range");
    // The document itself is still the one open.
    ASSERT_TRUE(s_engine->exportPdf(s_folder->filePath("again.pdf"), 0, &error)) << error.toStdString();
    EXPECT_EQ(PdfPageCount(s_folder->filePath("again.pdf")), 4);
}
