// Figures that draw lines of their own around short labels (charts, diagrams) are pictures
// named by their description or their words; a figure around a paragraph keeps it as text.
#include "handbuiltbook.h"

#include <gtest/gtest.h>

namespace {

// A figure drawing a chart's lines over its area, with a paragraph per label.
int Chart(HandBuiltBook &book, const QStringList &labels)
{
    const int document = book.element("Document");
    book.mark(book.element("P", document), {TextRun("Sales by season", 72, 160, 80)});
    const int figure = book.element("Figure", document);
    book.drawing(figure, QRectF(72, 100, 300, 200));
    float baseline = 120;
    for (const QString &label : labels) {
        book.mark(book.element("P", figure), {TextRun(label, 80, 80 + 6 * float(label.size()), baseline)});
        baseline += 20;
    }
    return figure;
}

} // namespace

TEST(Drawings, AChartIsOnePictureNamedByItsDescriptionOrItsWords)
{
    const struct {
        const char *what;
        QString description;
        QString alt;
    } cases[] = {
        {"without a description", {}, "Drawing: Spring, Summer, Autumn, Winter"},
        {"with a description", "Four seasons of sales", "Four seasons of sales"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HandBuiltBook book;
        const int figure = Chart(book, {"Spring", "Summer", "Autumn", "Winter"});
        book.node(figure).alt = c.description;
        const book::Book built = book.build();
        EXPECT_EQ(BlockTexts(built), QStringList({"Sales by season"}));
        const auto pictures = std::count_if(built.blocks.begin(), built.blocks.end(),
                                            [](const book::Block &b) { return b.kind == book::Block::Kind::Figure; });
        ASSERT_EQ(pictures, 1);
        const book::Block &picture = *std::find_if(built.blocks.begin(), built.blocks.end(),
                                                   [](const book::Block &b) { return b.kind == book::Block::Kind::Figure; });
        EXPECT_EQ(picture.alt, c.alt);
        ASSERT_EQ(book.renderedAreas.size(), 1u);
        // The chart's own lines, not only its labels.
        EXPECT_TRUE(book.renderedAreas.front().contains(QRectF(72, 100, 300, 200)));
    }
}

TEST(Drawings, AFigureAroundWordsOfTextKeepsThemAsText)
{
    const struct {
        const char *what;
        QStringList paragraphs;
    } cases[] = {
        {"a framed paragraph", {"A paragraph set in a frame runs on well past what any label of a chart would say."}},
        {"two short lines", {"First line", "Second line"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HandBuiltBook book;
        Chart(book, c.paragraphs);
        const book::Book built = book.build();
        EXPECT_EQ(BlockTexts(built), QStringList{"Sales by season"} + c.paragraphs);
        EXPECT_TRUE(book.renderedAreas.empty());
    }
}
