#include "pixelprobe.h"
#include "render/watermark/imagewatermarkdrawing.h"
#include "base/watermark/base64stream.h"
#include "base/watermark/imagewatermark.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QString encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return StreamToBase64(bytes);
}

QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A black disc on white.
QImage logo()
{
    QImage image = solid(100, 100, Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(30, 30, 40, 40));
    return image;
}

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

} // namespace

TEST(ImageWatermarkDrawing, OwnSizeInTheMiddleOfTheImagePage)
{
    ImageWatermark wm;
    wm.ImageSteam = encoded(solid(100, 50, Qt::red));
    QImage picture = PlainPage(595, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    EXPECT_EQ(PixelBounds(picture, isRed), QRect(247, 395, 100, 50));
}

TEST(ImageWatermarkDrawing, FitFillsTheWidthAndCentresVertically)
{
    ImageWatermark wm;
    wm.ImageSteam = encoded(solid(100, 50, Qt::red));
    wm.Layout = wm_fit;
    QImage picture = PlainPage(595, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    // rows 272 to 569 (569 itself outside)
    EXPECT_EQ(PixelBounds(picture, isRed), QRect(QPoint(0, 272), QPoint(594, 568)));
}

TEST(ImageWatermarkDrawing, StretchFillsTheMarginBoxWhateverItsShape)
{
    ImageWatermark wm;
    wm.ImageSteam = encoded(solid(100, 50, Qt::red));
    wm.Layout = wm_strech;
    wm.marTop = 0.1;
    wm.marLeft = 20;
    wm.marRight = 0.25;
    wm.marBottom = 100;
    QImage picture = PlainPage(595, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    // (20, 84) to (446, 741): 446.25 and 84.1 rounded
    EXPECT_EQ(PixelBounds(picture, isRed), QRect(QPoint(20, 84), QPoint(445, 740)));
}

TEST(ImageWatermarkDrawing, QuarterTurnStandsTheImageUp)
{
    ImageWatermark wm;
    wm.ImageSteam = encoded(solid(100, 50, Qt::red));
    wm.Rotation = 90;
    QImage picture = PlainPage(595, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    EXPECT_EQ(PixelBounds(picture, isRed), QRect(272, 370, 50, 100));
}

TEST(ImageWatermarkDrawing, LogoLosesItsWhiteBackground)
{
    ImageWatermark wm;
    wm.ImageSteam = encoded(logo());
    const QColor grey(180, 180, 180);
    QImage picture = PlainPage(595, 841, grey);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    // the image spans (247, 370)-(347, 470): its white corner shows the page's grey
    EXPECT_EQ(QColor(picture.pixel(250, 373)), grey);
    EXPECT_TRUE(IsDark(picture.pixel(297, 420)));
}

TEST(ImageWatermarkDrawing, AlmostWhiteImageKeepsItsWhite)
{
    QImage almost = solid(100, 100, Qt::white);
    almost.setPixel(50, 50, qRgb(0, 0, 0));
    ImageWatermark wm;
    wm.ImageSteam = encoded(almost);
    QImage picture = PlainPage(595, 841, QColor(180, 180, 180));
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    EXPECT_EQ(QColor(picture.pixel(250, 373)), QColor(Qt::white));
    EXPECT_EQ(PixelBounds(picture, [](QRgb p) { return qGray(p) == 255; }), QRect(247, 370, 100, 100));
}

TEST(ImageWatermarkDrawing, BlankTestCountsAfterCuttingBorders)
{
    EXPECT_TRUE(IsAlmostBlank(solid(300, 300, Qt::white)));
    EXPECT_FALSE(IsAlmostBlank(logo()));
    // light grey stays above the threshold 200: blank
    EXPECT_TRUE(IsAlmostBlank(solid(300, 300, QColor(210, 210, 210))));
    // a thin dark frame cut away as a uniform border leaves the white inside: blank
    QImage framed = solid(300, 300, Qt::white);
    QPainter(&framed).fillRect(QRect(0, 0, 300, 300), Qt::black);
    QPainter(&framed).fillRect(QRect(20, 20, 260, 260), Qt::white);
    EXPECT_TRUE(IsAlmostBlank(framed));
}

TEST(ImageWatermarkDrawing, BackgroundImageHidesBehindTheDarkPage)
{
    QImage page = PlainPage(595, 841);
    QPainter(&page).fillRect(QRect(0, 0, 595, 400), Qt::black);
    ImageWatermark wm;
    wm.ImageSteam = encoded(solid(100, 50, Qt::red));
    wm.Layout = wm_strech;

    QImage above = page;
    ASSERT_TRUE(DrawOnPicture(wm, above, false));
    EXPECT_TRUE(isRed(above.pixel(300, 100)));
    EXPECT_TRUE(isRed(above.pixel(300, 600)));

    wm.IsBackground = true;
    QImage below = page;
    ASSERT_TRUE(DrawOnPicture(wm, below, false));
    EXPECT_EQ(QColor(below.pixel(300, 100)), QColor(Qt::black));
    EXPECT_TRUE(isRed(below.pixel(300, 600)));
}

TEST(ImageWatermarkDrawing, OpacityBlendsWithThePage)
{
    ImageWatermark wm;
    wm.ImageSteam = encoded(solid(100, 50, Qt::black));
    wm.Opacity = 128;
    QImage picture = PlainPage(595, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    EXPECT_NEAR(qGray(picture.pixel(297, 420)), 127, 3);
}

TEST(ImageWatermarkDrawing, AnyFormatQtReadsIsDecoded)
{
    ImageWatermark wm;
    wm.ImageSteam = encoded(solid(100, 50, Qt::red), "BMP");
    QImage picture = PlainPage(595, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, false));
    EXPECT_EQ(PixelBounds(picture, isRed), QRect(247, 395, 100, 50));
}

TEST(ImageWatermarkDrawing, NoImageOrUndecodableDataLeavesThePicture)
{
    const QImage before = PlainPage(595, 841);
    ImageWatermark wm;
    QImage picture = before;
    EXPECT_FALSE(DrawOnPicture(wm, picture, true));
    EXPECT_EQ(picture, before);

    wm.ImageSteam = StreamToBase64(QByteArray("this is not a picture at all"));
    EXPECT_FALSE(DrawOnPicture(wm, picture, true));
    EXPECT_EQ(picture, before);
}

TEST(ImageWatermarkDrawing, MarginOutlineIsDrawnOnRequest)
{
    ImageWatermark wm;
    wm.ImageSteam = encoded(solid(10, 10, Qt::red));
    wm.marTop = wm.marLeft = wm.marRight = wm.marBottom = 0.1;
    QImage picture = PlainPage(595, 841);
    ASSERT_TRUE(DrawOnPicture(wm, picture, true));
    const auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60; };
    EXPECT_EQ(PixelBounds(picture, blue), QRect(QPoint(60, 84), QPoint(535, 756)));
}
