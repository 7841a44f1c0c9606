/*
 * Tests the helpers behind the page-number preview strip. Covered are the label text for each
 * numeral form, the reduced point size, the x position for each placement, the mapping of a click
 * to a placement, the drawing itself and the colour value conversions. The drawing tests paint
 * into a strip that starts blue and then read columns of non-white pixels, so they check both
 * where the text lands and that the rest of the strip is repainted white.
 */
#include "render/options/pagenumberpreview.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Leftmost and rightmost columns holding ink; -1 when the strip is empty.
std::pair<int, int> inkColumns(const QImage &image)
{
    // Both stay -1 when no column holds ink, which is how the hidden case is recognised.
    int first = -1, last = -1;
    // Columns are scanned left to right. The first inked column fixes first, and each later inked
    // column overwrites last; the break only ends the scan of that one column.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (QColor(image.pixel(x, y)) != QColor(Qt::white)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

QImage strip()
{
    QImage image(PageNumberPreviewWidth, PageNumberPreviewHeight, QImage::Format_RGB32);
    // The strip starts blue rather than white, so any pixel the drawing leaves untouched counts as
    // ink.
    image.fill(Qt::blue);
    return image;
}

} // namespace

TEST(PageNumberPreview, TextInEachNumeralForm)
{
    // 1994 splits as 1000 + 900 + 90 + 4, giving M, CM, XC and IV; the prefix is put in front with
    // no separator.
    EXPECT_EQ(PageNumberText(1994, PageNumberType::UpperRoman, "p."), "p.MCMXCIV");
    EXPECT_EQ(PageNumberText(1994, PageNumberType::LowerRoman, "p."), "p.mcmxciv");
    EXPECT_EQ(PageNumberText(1994, PageNumberType::Decimal, "p."), "p.1994");
    // 4000 is written as four M's, with no special form above 3999.
    EXPECT_EQ(PageNumberText(4000, PageNumberType::UpperRoman, ""), "MMMM");
    EXPECT_EQ(PageNumberText(7, 99, "-"), "-7"); // unknown forms are decimal
}

TEST(PageNumberPreview, PointSizeIsReducedAndAtLeastFive)
{
    // Each pair is a chosen size and the expected preview size. Small chosen sizes, and 0, all
    // give 5; larger ones shrink, so 56 gives 14.
    const std::pair<int, int> cases[] = {{20, 5}, {128, 33}, {8, 5}, {12, 5}, {24, 6}, {56, 14}, {0, 5}};
    for (auto [chosen, expected] : cases)
        EXPECT_EQ(PageNumberPreviewPointSize(chosen), expected) << chosen;
}

TEST(PageNumberPreview, HorizontalPlaces)
{
    // Left placement starts 19 pixels in, and None is placed the same way.
    EXPECT_EQ(PageNumberPreviewX(PageNumberPosition::LeftBottom, 210, 40), 19);
    EXPECT_EQ(PageNumberPreviewX(PageNumberPosition::None, 210, 40), 19);
    // For the middle placement, (210 - 41) / 2 = 84.5 is truncated to 84. When the text is wider
    // than the strip, (210 - 211) / 2 = -1 / 2 truncates to 0.
    EXPECT_EQ(PageNumberPreviewX(PageNumberPosition::MiddleBottom, 210, 41), 84);
    EXPECT_EQ(PageNumberPreviewX(PageNumberPosition::MiddleBottom, 210, 211), 0); // -1 / 2 toward zero
    // Right placement ends 19 pixels before the edge: 210 - 40 - 19 = 151.
    EXPECT_EQ(PageNumberPreviewX(PageNumberPosition::RightBottom, 210, 40), 151);
}

TEST(PageNumberPreview, ClickPicksTheThird)
{
    // A 230-pixel strip has thirds about 76.67 pixels wide. So 76 is still left, 77 is middle, and
    // 154 (past 153.33) is right.
    EXPECT_EQ(PageNumberPositionAt(0, 230), PageNumberPosition::LeftBottom);
    EXPECT_EQ(PageNumberPositionAt(76, 230), PageNumberPosition::LeftBottom);
    EXPECT_EQ(PageNumberPositionAt(77, 230), PageNumberPosition::MiddleBottom);
    EXPECT_EQ(PageNumberPositionAt(154, 230), PageNumberPosition::RightBottom);
    EXPECT_EQ(PageNumberPositionAt(229, 230), PageNumberPosition::RightBottom);
}

TEST(PageNumberPreview, DrawsAtEachPlaceInTheColour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    const QString text = QStringLiteral("p.12");
    QImage left = strip(), middle = strip(), right = strip();
    // A chosen size of 56 becomes a preview size of 14, which is why the width below is measured
    // at 14 points.
    DrawPageNumberPreview(left, text, font, 56, 0x0000FF, PageNumberPosition::LeftBottom, true);
    DrawPageNumberPreview(middle, text, font, 56, 0x0000FF, PageNumberPosition::MiddleBottom, true);
    DrawPageNumberPreview(right, text, font, 56, 0x0000FF, PageNumberPosition::RightBottom, true);

    QFont canvas(font);
    canvas.setPointSize(14);
    // The metrics are taken against the image itself, so the resolution used for measuring matches
    // the one used for drawing.
    const int width = QFontMetrics(canvas, &left).horizontalAdvance(text);
    const auto [l0, l1] = inkColumns(left);
    const auto [m0, m1] = inkColumns(middle);
    const auto [r0, r1] = inkColumns(right);
    ASSERT_GE(l0, 0);
    // A tolerance of 2 pixels allows for antialiasing and the glyphs' side bearings, which move
    // the first inked column away from the nominal x.
    EXPECT_NEAR(l0, 19, 2);
    EXPECT_NEAR(m0, (210 - width) / 2, 2);
    EXPECT_NEAR(r0, 210 - width - 19, 2);
    EXPECT_LE(r1, 210 - 19);
    // Equal ink widths at the left and in the middle show that the same text was drawn, only
    // shifted.
    EXPECT_EQ(m1 - m0, l1 - l0);
    // Red in 0x00BBGGRR: some pixel is pure (or nearly) red.
    bool red = false;
    for (int x = l0; x <= l1 && !red; ++x)
        for (int y = 0; y < left.height(); ++y) {
            const QColor c(left.pixel(x, y));
            red = red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
        }
    EXPECT_TRUE(red);
}

TEST(PageNumberPreview, HiddenLeavesAnEmptyWhiteStrip)
{
    QImage image = strip();
    // With visible set to false, nothing is drawn, but the blue strip must still end up fully
    // white.
    DrawPageNumberPreview(image, "p.1", QFont(), 12, 0, PageNumberPosition::MiddleBottom, false);
    EXPECT_EQ(inkColumns(image).first, -1);
}

TEST(PageNumberPreview, ColourValuesRoundTrip)
{
    // The low byte is red and the third byte is blue, so 0x00FF0000 is pure blue.
    EXPECT_EQ(ColorFromValue(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorFromValue(0x000080FF), QColor(255, 128, 0));
    EXPECT_EQ(ValueFromColor(QColor(255, 128, 0)), 0x000080FFu);
}
