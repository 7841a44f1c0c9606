#include "pixelprobe.h"
#include "base/platform/programfile.h"
#include "render/watermark/previewpage.h"
#include "testenv.h"
#include "base/watermark/base64stream.h"
#include "base/watermark/imagewatermark.h"
#include "base/watermark/textwatermark.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QString writeBitmap(const QString &name, const QImage &image)
{
    const QString path = TestEnvironment::root() + QStringLiteral("/preview/") + name;
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

} // namespace

TEST(PreviewPage, LargerBackgroundIsCutAtRightAndBottom)
{
    QImage big(700, 900, QImage::Format_RGB32);
    big.fill(Qt::black);
    big.setPixel(0, 0, qRgb(255, 0, 0));
    const QImage page = LoadPreviewPage(writeBitmap(QStringLiteral("big.bmp"), big), TextPreviewPageSize);
    EXPECT_EQ(page.size(), QSize(585, 841));
    EXPECT_EQ(QColor(page.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(page.pixel(584, 840)), QColor(Qt::black));
}

TEST(PreviewPage, SmallerBackgroundIsExtendedWithWhite)
{
    QImage small(100, 200, QImage::Format_RGB32);
    small.fill(Qt::black);
    const QImage page = LoadPreviewPage(writeBitmap(QStringLiteral("small.bmp"), small), ImagePreviewPageSize);
    EXPECT_EQ(page.size(), QSize(595, 841));
    EXPECT_EQ(PixelBounds(page, IsDark), QRect(0, 0, 100, 200));
}

TEST(PreviewPage, MissingOrUnreadableBackgroundGivesAWhitePage)
{
    const QImage missing = LoadPreviewPage(TestEnvironment::root() + QStringLiteral("/nowhere.bmp"), TextPreviewPageSize);
    EXPECT_EQ(missing.size(), QSize(585, 841));
    EXPECT_EQ(CountPixels(missing, [](QRgb p) { return p != qRgb(255, 255, 255); }), 0);

    const QString junk = TestEnvironment::writeFile(TestEnvironment::root() + QStringLiteral("/junk.bmp"), "BM not really");
    EXPECT_EQ(CountPixels(LoadPreviewPage(junk, TextPreviewPageSize), [](QRgb p) { return p != qRgb(255, 255, 255); }), 0);
}

TEST(PreviewPage, ShippedBackgroundIsAPageOfText)
{
    const QImage page = LoadPreviewPage(QStringLiteral(ORVALIS_SOURCE_DIR "/data/Background.bmp"), ImagePreviewPageSize);
    const int ink = CountPixels(page, IsDark);
    EXPECT_GT(ink, 5000);
    EXPECT_LT(ink, 595 * 841 / 5);
}

TEST(PreviewPage, FittedToThePreviewControl)
{
    QImage page(585, 841, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).fillRect(QRect(0, 0, 585, 420), Qt::black);
    const QImage fitted = FitPictureToControl(page);
    EXPECT_EQ(fitted.size(), QSize(301, 397));
    EXPECT_TRUE(IsDark(fitted.pixel(150, 100)));
    EXPECT_FALSE(IsDark(fitted.pixel(150, 300)));
}

TEST(PreviewPage, EditorPreviewsDrawOnTheProgramsBackground)
{
    platform::SetProgramFolder(TestEnvironment::root() + QStringLiteral("/preview"));
    QImage plain(10, 10, QImage::Format_RGB32);
    plain.fill(Qt::white);
    writeBitmap(QStringLiteral("Background.bmp"), plain);

    TextWatermark text;
    text.Text = QStringLiteral("PREVIEW");
    text.fontcolor = WatermarkColors::Black;
    text.Layout = wm_strech;
    const QImage textPreview = TextWatermarkPreview(text);
    EXPECT_EQ(textPreview.size(), PreviewControlSize);
    EXPECT_GT(CountPixels(textPreview, IsDark), 500);

    ImageWatermark image;
    const QImage withoutPicture = ImageWatermarkPreview(image);
    EXPECT_EQ(withoutPicture.size(), PreviewControlSize);
    EXPECT_EQ(CountPixels(withoutPicture, IsDark), 0);

    QImage red(100, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    image.ImageSteam = StreamToBase64(bytes);
    image.Layout = wm_fit;
    const QImage imagePreview = ImageWatermarkPreview(image);
    // 272..569 of 841 rows, scaled to 397
    const QRect reds = PixelBounds(imagePreview, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60; });
    EXPECT_NEAR(reds.top(), 128, 1);
    EXPECT_NEAR(reds.bottom(), 268, 1);
    platform::SetProgramFolder(QString());
}
