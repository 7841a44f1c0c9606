#include "render/options/layoutpreview.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr int W = 221;
constexpr int H = 247;

QImage drawn(const TLayoutPreviewValues &values)
{
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::green);
    DrawLayoutPreview(image, values);
    return image;
}

QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// The page number written alone on white in the same place, compared with the picture
// inside the text's box: proves which number sits in which cell.
bool showsNumberAt(const QImage &picture, const TLayoutPreviewCell &cell)
{
    const QString text = QString::number(cell.PageNumber);
    QImage reference(picture.size(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        painter.setFont(LayoutPreviewFont());
        painter.setPen(Qt::black);
        painter.drawText(QRect(cell.TextOrigin, QSize(1000, 1000)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         text);
    }
    int inked = 0;
    for (int y = cell.TextOrigin.y(); y < std::min(cell.TextOrigin.y() + 14, H - 1); ++y) {
        for (int x = cell.TextOrigin.x(); x < std::min(cell.TextOrigin.x() + 14, W - 1); ++x) {
            const bool refInk = QColor(reference.pixel(x, y)) == QColor(Qt::black);
            const bool picInk = QColor(picture.pixel(x, y)) == QColor(Qt::black);
            if (refInk != picInk)
                return false;
            inked += refInk;
        }
    }
    return inked > 0;
}

QList<int> numbers(const TLayoutPreviewGeometry &g)
{
    QList<int> result;
    for (const auto &cell : g.Cells)
        result << cell.PageNumber;
    return result;
}

} // namespace

TEST(LayoutPreview, RoundsHalvesToEven)
{
    EXPECT_EQ(RoundHalfEven(109.5), 110);
    EXPECT_EQ(RoundHalfEven(122.5), 122);
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
    EXPECT_EQ(RoundHalfEven(114.905), 115);
}

TEST(LayoutPreview, FourPagesHorizontalOnTheDefaultPicture)
{
    TLayoutPreviewValues values;
    values.PagesPerSheet = 4;
    const auto g = ComputeLayoutPreview(W, H, values);
    EXPECT_EQ(QRect(QPoint(g.Left, g.Top), QPoint(g.Right, g.Bottom)), QRect(QPoint(1, 1), QPoint(220, 246)));
    EXPECT_EQ(g.CellWidth, 110);
    EXPECT_EQ(g.CellHeight, 122);
    EXPECT_EQ(g.Rows, 2);
    EXPECT_EQ(g.Columns, 2);
    EXPECT_EQ(numbers(g), (QList<int>{1, 2, 3, 4})); // row by row
    EXPECT_EQ(g.Cells[1].Frame.topLeft(), QPoint(111, 1));
    EXPECT_EQ(g.Cells[2].Frame.topLeft(), QPoint(1, 123));
    EXPECT_EQ(g.Cells[0].TextOrigin, QPoint(1 + 55, 1 + 61));

    const QImage picture = drawn(values);
    // Page outline and shadow.
    EXPECT_EQ(at(picture, 0, 0), QColor(Qt::black));
    EXPECT_EQ(at(picture, 100, H - 1), QColor(Qt::black));
    // The second column's cell (111 + 110) ends on the shadow and draws over it.
    EXPECT_EQ(at(picture, W - 1, 100), QColor(Qt::red));
    // Cell frames in red: left edge of the second column at x 111, its right edge at 220.
    EXPECT_EQ(at(picture, 111, 40), QColor(Qt::red));
    EXPECT_EQ(at(picture, 110, 40), QColor(Qt::red)); // right edge of the first cell (1 + 110 - 1)
    EXPECT_EQ(at(picture, 40, 122), QColor(Qt::red)); // bottom edge of the first row
    EXPECT_EQ(at(picture, 40, 123), QColor(Qt::red)); // top edge of the second row
    // Inside a cell the silver printable area shows.
    EXPECT_EQ(at(picture, 20, 20), QColor(0xC0, 0xC0, 0xC0));
    for (const auto &cell : g.Cells)
        EXPECT_TRUE(showsNumberAt(picture, cell)) << cell.PageNumber;
}

TEST(LayoutPreview, FourPagesVerticalNumbersDownTheColumns)
{
    TLayoutPreviewValues values;
    values.PagesPerSheet = 4;
    values.Vertical = true;
    const auto g = ComputeLayoutPreview(W, H, values);
    EXPECT_EQ(numbers(g), (QList<int>{1, 3, 2, 4}));
    const QImage picture = drawn(values);
    for (const auto &cell : g.Cells)
        EXPECT_TRUE(showsNumberAt(picture, cell)) << cell.PageNumber;
    // The horizontal picture differs exactly where the numbers differ.
    values.Vertical = false;
    EXPECT_NE(drawn(values), picture);
}

struct GridCase {
    int pages;
    bool vertical;
    int rows;
    int columns;
};

class LayoutPreviewGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(LayoutPreviewGrid, RowsAndColumns)
{
    const GridCase c = GetParam();
    TLayoutPreviewValues values;
    values.PagesPerSheet = c.pages;
    values.Vertical = c.vertical;
    const auto g = ComputeLayoutPreview(W, H, values);
    EXPECT_EQ(g.Rows, c.rows);
    EXPECT_EQ(g.Columns, c.columns);
    EXPECT_EQ(g.Cells.size(), c.rows * c.columns);
}

INSTANTIATE_TEST_SUITE_P(Choices, LayoutPreviewGrid,
                         ::testing::Values(GridCase{1, false, 1, 1}, GridCase{2, false, 1, 2}, GridCase{2, true, 2, 1},
                                           GridCase{3, false, 1, 3}, GridCase{3, true, 3, 1},
                                           GridCase{6, false, 3, 2}, GridCase{6, true, 3, 2},
                                           GridCase{9, false, 3, 3}, GridCase{9, true, 3, 3},
                                           GridCase{16, true, 4, 4}, GridCase{5, false, 1, 5}));

TEST(LayoutPreview, SixPagesDrawThreeRowsOfTwoCells)
{
    TLayoutPreviewValues values;
    values.PagesPerSheet = 6;
    values.Vertical = true;
    const auto g = ComputeLayoutPreview(W, H, values);
    EXPECT_EQ(numbers(g), (QList<int>{1, 4, 2, 5, 3, 6}));
    EXPECT_EQ(g.CellHeight, 82); // round(245 / 3) = round(81.67)
    const QImage picture = drawn(values);
    EXPECT_EQ(at(picture, 40, 1 + 82), QColor(Qt::red));     // top of the second row
    EXPECT_EQ(at(picture, 40, 1 + 2 * 82), QColor(Qt::red)); // top of the third row
    for (const auto &cell : g.Cells)
        EXPECT_TRUE(showsNumberAt(picture, cell)) << cell.PageNumber;
}

TEST(LayoutPreview, ThreePagesVerticalAreOneColumn)
{
    TLayoutPreviewValues values;
    values.PagesPerSheet = 3;
    values.Vertical = true;
    const auto g = ComputeLayoutPreview(W, H, values);
    ASSERT_EQ(g.Cells.size(), 3);
    EXPECT_EQ(g.CellWidth, 219);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.Cells[i].Frame.left(), 1);
        EXPECT_EQ(g.Cells[i].PageNumber, i + 1);
    }
}

TEST(LayoutPreview, GuttersSeparateTheCells)
{
    TLayoutPreviewValues values;
    values.PagesPerSheet = 2;
    values.GutterX = 0.5; // 0.5 / 8.27 * 221 = 13.36 -> 13
    const auto g = ComputeLayoutPreview(W, H, values);
    EXPECT_EQ(g.CellWidth, RoundHalfEven((219 - 13) / 2.0));
    EXPECT_EQ(g.Cells[1].Frame.left(), 1 + 13 + g.CellWidth);
    const QImage picture = drawn(values);
    // The gutter itself shows the silver area, no cell frame.
    EXPECT_EQ(at(picture, 1 + g.CellWidth + 6, 100), QColor(0xC0, 0xC0, 0xC0));
}

TEST(LayoutPreview, WideMarginsLeaveNoPrintableWidthAndAreNotClamped)
{
    TLayoutPreviewValues values;
    values.MarginLeft = 4.3;
    values.MarginRight = 4.3;
    const auto g = ComputeLayoutPreview(W, H, values);
    EXPECT_EQ(g.Left, 116);
    EXPECT_EQ(g.Right, 105);
    const QImage picture = drawn(values);
    // The area is drawn between x 105 and 116; the one cell, as wide as the area, frames it in red.
    EXPECT_EQ(g.CellWidth, -11);
    EXPECT_EQ(at(picture, 105, 100), QColor(Qt::red));
    EXPECT_EQ(at(picture, 115, 100), QColor(Qt::red));
    EXPECT_EQ(at(picture, 110, 100), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(at(picture, 50, 100), QColor(Qt::white));
    EXPECT_EQ(at(picture, 170, 100), QColor(Qt::white));
}

TEST(LayoutPreview, OneCellNumberedOne)
{
    TLayoutPreviewValues values;
    const auto g = ComputeLayoutPreview(W, H, values);
    ASSERT_EQ(g.Cells.size(), 1);
    EXPECT_EQ(g.Cells[0].PageNumber, 1);
    const QImage picture = drawn(values);
    EXPECT_TRUE(showsNumberAt(picture, g.Cells[0]));
    // Shadow on the right and at the bottom, outside the cell (1 .. 219).
    EXPECT_EQ(at(picture, W - 1, 100), QColor(Qt::black));
    EXPECT_EQ(at(picture, W - 2, 100), QColor(Qt::red));
    EXPECT_EQ(at(picture, 100, H - 1), QColor(Qt::black));
}
