/*
 * Draws a picture stamp onto a page picture in layers. The stamp's base64 data is decoded, turned
 * on white by RotatedOnWhite, placed in the margin box by its layout, scaled to the placed size
 * and drawn onto a transparent layer the size of the page. IsAlmostBlank decides whether the
 * stamp's near-white pixels are cut away before that draw. The page's pure white is made
 * transparent so a background stamp shows through it. The two layers are then merged onto white in
 * an order set by IsBackground, and the outlines go on last.
 */
#include "render/watermark/imagewatermarkdrawing.h"

#include "render/watermark/layercompositing.h"
#include "render/watermark/watermarkgeometry.h"
#include "base/watermark/base64stream.h"
#include "base/watermark/imagewatermark.h"

#include <QPainter>
#include <QTransform>

#include <cstdlib>

QImage RotatedOnWhite(const QImage &image, int rotation)
{
    // Converting to an alpha format first lets the smooth rotation leave the uncovered corners
    // transparent, so the white fill below shows through there.
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (rotation != 0)
        source = source.transformed(QTransform().rotate(-rotation), Qt::SmoothTransformation);
    QImage onWhite(source.size(), QImage::Format_ARGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, source);
    return onWhite;
}

namespace {

// Pixels whose gray level is at or above Threshold count as white. Since every pixel becomes
// exactly 0 or 255, a tolerance of 6 means a border pixel must equal the corner's colour exactly.
constexpr int Threshold = 200;
constexpr int BorderTolerance = 6;
// Share of black pixels below which a picture counts as blank.
constexpr double BlankShare = 0.001;

bool near(int a, int b)
{
    return std::abs(a - b) <= BorderTolerance;
}

} // namespace

bool IsAlmostBlank(const QImage &image)
{
    if (image.isNull())
        return true;
    // qMax keeps at least one pixel on each side: a 7 x 25 picture becomes 1 x 2 rather than
    // empty.
    const QImage small = image.scaled(qMax(1, image.width() / 10), qMax(1, image.height() / 10),
                                      Qt::IgnoreAspectRatio, Qt::FastTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    // Black and white: 0 or 255 per pixel.
    const int W = small.width();
    const int H = small.height();
    std::vector<int> bw(std::size_t(W) * std::size_t(H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            bw[std::size_t(y) * W + x] = qGray(small.pixel(x, y)) >= Threshold ? 255 : 0;
    // Row-major lookup into the black-and-white copy.
    auto at = [&](int x, int y) { return bw[std::size_t(y) * W + x]; };

    // Cut borders of the corner's colour; a picture that is all border stays whole.
    const int border = at(0, 0);
    auto rowUniform = [&](int y, int l, int r) {
        for (int x = l; x < r; ++x)
            if (!near(at(x, y), border))
                return false;
        return true;
    };
    auto columnUniform = [&](int x, int t, int b) {
        for (int y = t; y < b; ++y)
            if (!near(at(x, y), border))
                return false;
        return true;
    };
    // The box is trimmed from the top first; the bottom, left and right trims run only when some
    // non-border row remains.
    int left = 0, top = 0, right = W, bottom = H;
    while (top < bottom && rowUniform(top, left, right))
        ++top;
    // Every row has the border colour, so the whole picture is counted: all white gives no black
    // pixels and counts as blank, all black counts as not blank.
    if (top == bottom) {
        top = 0;
    } else {
        while (bottom > top && rowUniform(bottom - 1, left, right))
            --bottom;
        while (left < right && columnUniform(left, top, bottom))
            ++left;
        while (right > left && columnUniform(right - 1, top, bottom))
            --right;
    }

    // long counters so large pictures cannot overflow the pixel count.
    long black = 0;
    long all = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            ++all;
            if (at(x, y) == 0)
                ++black;
        }
    // Example: a trimmed area of 100 x 50 has 5000 pixels, so the limit is 5 and up to 4 black
    // pixels still count as blank.
    return black < BlankShare * all;
}

bool DrawOnPicture(const ImageWatermark &watermark, QImage &picture, bool outline)
{
    // On either failure the picture is returned untouched.
    if (watermark.ImageSteam.isEmpty() || picture.isNull())
        return false;
    const QImage decoded = QImage::fromData(Base64ToStream(watermark.ImageSteam));
    if (decoded.isNull())
        return false;

    const int W = picture.width();
    const int H = picture.height();
    // Only pure white becomes transparent, so a background stamp shows where the page is blank and
    // nowhere else.
    QImage pageLayer = picture.convertToFormat(QImage::Format_ARGB32);
    MakeWhiteTransparent(pageLayer);
    const TWmRect marginBox = MarginBox(W, H, watermark.marTop, watermark.marLeft, watermark.marRight,
                                      watermark.marBottom);

    QImage image = RotatedOnWhite(decoded, watermark.Rotation);
    const int iw = image.width();
    const int ih = image.height();

    // Any other layout keeps the picture's own size at the page's top-left corner.
    TWmRect placed{0, 0, iw, ih};
    switch (watermark.Layout) {
    case wm_origin: {
        // Own size, at one of the nine places of the margin box.
        const QPoint corner = PlaceInBox(watermark.position, marginBox, iw, ih);
        placed = placed.Moved(corner.x(), corner.y());
        break;
    }
    case wm_fit:
        // Keeps the picture's shape, centred in the margin box.
        placed = FitAspect(marginBox, iw, ih).Rect;
        break;
    case wm_strech:
        // Fills the margin box whatever the picture's shape.
        placed = marginBox;
        break;
    default:
        break;
    }

    // The layer as shown on the page, so that the blank test and the white removal see
    // the pixels that are drawn.
    QImage imageLayer(picture.size(), QImage::Format_ARGB32);
    imageLayer.fill(Qt::transparent);
    if (placed.Width() > 0 && placed.Height() > 0) {
        // Resampling happens only when the placed size differs, so an unscaled picture keeps its
        // exact pixels.
        const QImage shown = (placed.Width() == iw && placed.Height() == ih)
                                 ? image
                                 : image.scaled(placed.Width(), placed.Height(), Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
        // Near-white pixels (all channels 254 or more) are cleared only for a picture with
        // content; an almost blank one is drawn whole so it stays visible.
        if (!IsAlmostBlank(shown)) {
            QImage cut = shown;
            MakeWhiteTransparent(cut, 254);
            QPainter(&imageLayer).drawImage(placed.Left, placed.Top, cut);
        } else {
            QPainter(&imageLayer).drawImage(placed.Left, placed.Top, shown);
        }
    }

    QImage merged(picture.size(), QImage::Format_ARGB32);
    merged.fill(Qt::white);
    // Background: the stamp goes first and the page over it, so the stamp appears only through the
    // page's transparent white. Otherwise the stamp covers the page at its opacity.
    if (watermark.IsBackground) {
        MergeLayer(merged, imageLayer, watermark.Opacity);
        MergeLayer(merged, pageLayer, 255);
    } else {
        MergeLayer(merged, pageLayer, 255);
        MergeLayer(merged, imageLayer, watermark.Opacity);
    }
    // The link outline marks the placed picture's rectangle, not the margin box.
    if (watermark.LinkAdd && watermark.LinkBorder)
        DrawLinkOutline(merged, placed);
    if (outline)
        DrawMarginOutline(merged, marginBox);
    // The result keeps an alpha channel only if the incoming picture had one; any other format
    // comes back as RGB32.
    picture = merged.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return true;
}
