#include "pixelprobe.h"
#include "render/watermark/textwatermarkdrawing.h"
#include "render/watermark/watermarkcolor.h"
#include "base/watermark/textwatermark.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

void setBlackText(TextWatermark &wm, const QString &text)
{
    wm.Text = text;
    wm.fontname = QStringLiteral("DejaVu Sans");
    wm.fontcolor = WatermarkColors::Black;
    wm.fontsize = 24;
}

} // namespace

TEST(TextWatermarkDrawing, PureWhiteTextDoesNotShow)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("WHITE TEXT"));
    wm.fontcolor = WatermarkColors::White;
    const QImage before = PlainPage(585, 841, QColor(120, 120, 120));
    QImage picture = before;
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    EXPECT_EQ(picture, before);

    // the same text in black does show, so the drawing did reach the page
    wm.fontcolor = WatermarkColors::Black;
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    EXPECT_GT(CountPixels(picture, [](QRgb p) { return qGray(p) < 60; }), 50);
}

TEST(TextWatermarkDrawing, BottomRightTouchesThePictureEdges)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("Hg|"));
    wm.Position = WM_RB;
    QImage picture = PlainPage(585, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    const QRect ink = PixelBounds(picture, IsDark);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.right(), 585 - 5);
    EXPECT_GE(ink.bottom(), 841 - 5);
    EXPECT_GT(ink.left(), 585 / 2);
}

TEST(TextWatermarkDrawing, ShadowLandsNineRightAndFiveDown)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("SHADOW"));
    wm.fontcolor = 0x0000FF;       // red
    wm.shadowColor = 0xFF0000;     // blue
    wm.Shadowuse = true;
    wm.Shadowopacity = 255;
    wm.shadowangle = 30;
    wm.shadowdistance = 10;
    QImage picture = PlainPage(585, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    const QRect red = PixelBounds(picture, [](QRgb p) { return qRed(p) > 180 && qBlue(p) < 80 && qGreen(p) < 80; });
    const QRect blue = PixelBounds(picture, [](QRgb p) { return qBlue(p) > 180 && qRed(p) < 80 && qGreen(p) < 80; });
    ASSERT_FALSE(red.isNull());
    ASSERT_FALSE(blue.isNull());
    EXPECT_NEAR(blue.right() - red.right(), 9, 1);
    EXPECT_NEAR(blue.bottom() - red.bottom(), 5, 1);
}

TEST(TextWatermarkDrawing, PositionOutsideTheNinePlacesDrawsTopLeft)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("Corner"));
    wm.Position = TwmPosition(12);
    wm.marTop = 0.1;
    wm.marLeft = 0.1;
    QImage picture = PlainPage(585, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    const QRect ink = PixelBounds(picture, IsDark);
    ASSERT_FALSE(ink.isNull());
    EXPECT_NEAR(ink.left(), 58, 4);
    EXPECT_NEAR(ink.top(), 84, 10);
}

TEST(TextWatermarkDrawing, AccentsAndSymbolsAreDrawnAsTyped)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("Café %copyright% 2024 %reg%"));
    EXPECT_EQ(PreviewText(wm), QStringLiteral("Café © 2024 ®"));

    QImage picture = PlainPage(585, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    const QRect ink = PixelBounds(picture, IsDark);
    const QFontMetrics metrics(WatermarkFont(wm));
    const int typed = metrics.horizontalAdvance(QStringLiteral("Café © 2024 ®"));
    const int garbled = metrics.horizontalAdvance(QStringLiteral("CafÃ© Â© 2024 Â®"));
    ASSERT_GT(garbled - typed, 10);
    EXPECT_LE(ink.width(), typed + 2);
}

TEST(TextWatermarkDrawing, QuarterTurnStandsTheTextUp)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("UPWARDS TEXT"));
    wm.Rotation = 90;
    QImage picture = PlainPage(585, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    const QRect ink = PixelBounds(picture, IsDark);
    EXPECT_GT(ink.height(), 3 * ink.width());
}

TEST(TextWatermarkDrawing, FitToMarginsFillsTheMarginBoxWidth)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("FITTED"));
    wm.Layout = wm_strech;
    wm.marLeft = 0.1;
    wm.marRight = 0.1;
    QImage picture = PlainPage(585, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    const QRect ink = PixelBounds(picture, IsDark);
    // the font is scaled to the box's width (468) and centred in it; glyph side bearings
    // and whole-pixel font sizes leave a little room
    EXPECT_GE(ink.left(), 58);
    EXPECT_LE(ink.right(), 526);
    EXPECT_GT(ink.width(), 468 * 9 / 10);
    EXPECT_NEAR(ink.left() - 58, 526 - ink.right(), 16);
    EXPECT_GT(ink.height(), 80); // far larger than 24 points
}

TEST(TextWatermarkDrawing, TilesCoverThePage)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("TILE"));
    wm.IsTile = true;
    wm.Tilew = 20;
    wm.Tileh = 20;
    QImage picture = PlainPage(585, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    for (const QRect quarter : {QRect(0, 0, 292, 420), QRect(292, 0, 293, 420), QRect(0, 420, 292, 421),
                                QRect(292, 420, 293, 421)})
        EXPECT_GT(CountPixels(picture.copy(quarter), IsDark), 100) << quarter.x() << "," << quarter.y();
}

TEST(TextWatermarkDrawing, TiledFitToMarginsWithoutMarginsStillDraws)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("WHOLE PAGE"));
    wm.Layout = wm_strech;
    wm.IsTile = true;
    QImage picture = PlainPage(585, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    EXPECT_GT(CountPixels(picture, IsDark), 1000);
}

TEST(TextWatermarkDrawing, EmptyTextWithoutGapsNeitherHangsNorDraws)
{
    TextWatermark wm;
    setBlackText(wm, QString());
    wm.IsTile = true;
    wm.Tilew = 0;
    wm.Tileh = 0;
    const QImage before = PlainPage(585, 841);
    QImage picture = before;
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    EXPECT_EQ(picture, before);
}

TEST(TextWatermarkDrawing, OpacityZeroLeavesThePage)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("INVISIBLE"));
    wm.Opacity = 0;
    const QImage before = PlainPage(585, 841);
    QImage picture = before;
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    EXPECT_EQ(picture, before);
}

TEST(TextWatermarkDrawing, OutlinesMarkTheMarginBoxAndTheLink)
{
    TextWatermark wm;
    setBlackText(wm, QStringLiteral("LINK"));
    wm.marTop = wm.marLeft = wm.marRight = wm.marBottom = 0.1;
    wm.LinkAdd = true;
    wm.LinkBorder = true;
    QImage picture = PlainPage(585, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, true));
    // blue dots along the margin box (58, 84)-(526, 757)
    const auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60; };
    EXPECT_EQ(PixelBounds(picture, blue), QRect(QPoint(58, 84), QPoint(525, 756)));
    // the link outline is a black frame around the centred text: its corners are black
    const QRect ink = PixelBounds(picture, [](QRgb p) { return qGray(p) < 10; });
    EXPECT_TRUE(IsDark(picture.pixel(ink.topLeft())));
    EXPECT_TRUE(IsDark(picture.pixel(ink.bottomRight())));
    EXPECT_TRUE(IsDark(picture.pixel(ink.left(), (ink.top() + ink.bottom()) / 2)));

    // without LinkBorder there is no frame: the left edge's middle is text-free
    wm.LinkBorder = false;
    QImage plain = PlainPage(585, 841);
    ASSERT_TRUE(DrawOnPicture(wm, plain, false));
    EXPECT_FALSE(IsDark(plain.pixel(ink.left(), (ink.top() + ink.bottom()) / 2)));
}
