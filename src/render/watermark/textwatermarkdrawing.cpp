/*
 * Draws a text stamp onto a page picture. The text is macro-expanded, set in a font sized from
 * points to screen pixels, and painted on a white layer in one of four ways: fitted once into the
 * margin box, fitted and tiled, tiled at natural size, or once at one of nine places. The layer's
 * pure white is then cleared and the layer merged at the stamp's opacity. A shadow comes first,
 * from a recursive call on a copy with the shadow turned off, shadow colour and opacity, and a
 * margin box moved by the shadow's offset.
 */
#include "render/watermark/textwatermarkdrawing.h"

#include "render/watermark/layercompositing.h"
#include "render/watermark/watermarkcolor.h"
#include "render/watermark/watermarkgeometry.h"
#include "base/watermark/textmacros.h"
#include "base/watermark/textwatermark.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <numbers>

double ScreenPixelsPerInch()
{
    // primaryScreen is asked only when a GUI application exists; a console-only application falls
    // back to 96.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return screen->logicalDotsPerInchY();
    }
    return 96.0;
}

QFont WatermarkFont(const TextWatermark &watermark, double scale)
{
    QFont font(watermark.fontname);
    // Example: 12 points at 96 pixels per inch gives 16 pixels, at 120 gives 20.
    const int pixels = RoundHalfToEven(watermark.fontsize * ScreenPixelsPerInch() / 72.0);
    // The scale applies to the rounded pixel size, and qMax keeps at least 1 pixel for tiny
    // scales.
    font.setPixelSize(qMax(1, RoundHalfToEven(pixels * scale)));
    font.setBold(watermark.fontstyle.testFlag(fsBold));
    font.setItalic(watermark.fontstyle.testFlag(fsItalic));
    font.setUnderline(watermark.fontstyle.testFlag(fsUnderline));
    font.setStrikeOut(watermark.fontstyle.testFlag(fsStrikeOut));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QString PreviewText(const TextWatermark &watermark)
{
    // Expansion order: document macros, then date and time, then page numbers with page 1.
    QString text = ExpandDocumentMacros(watermark.Text);
    text = ExpandDateTimeMacros(text, watermark.DTDateMethod, watermark.DTTimeMethod, watermark.DtTimeFormat,
                                watermark.DTDateFormat);
    return ExpandPageNumberMacros(text, 1);
}

namespace {

// The text turned counter-clockwise about its top-left corner, which goes to corner.
void drawRotatedText(QPainter &painter, const QFont &font, const QString &text, QPointF corner, int rotation)
{
    // save and restore keep this call's translation and rotation from reaching the next text drawn
    // with the same painter.
    painter.save();
    painter.setFont(font);
    painter.translate(corner);
    painter.rotate(-rotation);
    // The baseline sits one ascent below the origin, so the point passed in becomes the text's
    // top-left corner rather than its baseline.
    painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
    painter.restore();
}

void drawGrid(QPainter &painter, const QFont &font, const QString &text, QPoint firstCorner, const TTileGrid &grid,
              int rotation)
{
    // Each copy sits at the same offset within its cell, so the steps are the cell's size.
    const int w = grid.First.Width();
    const int h = grid.First.Height();
    for (int r = 0; r < grid.Rows; ++r)
        for (int c = 0; c < grid.Columns; ++c)
            drawRotatedText(painter, font, text, QPointF(firstCorner.x() + c * w, firstCorner.y() + r * h), rotation);
}

bool drawShadow(const TextWatermark &watermark, QImage &picture)
{
    // Shadow is turned off in the copy so the recursive call does not draw another shadow; LinkAdd
    // is off so the shadow gets no outline.
    TextWatermark shadow;
    shadow.CopyFrom(watermark);
    shadow.Shadowuse = false;
    shadow.Opacity = watermark.Shadowopacity;
    shadow.fontcolor = watermark.shadowColor;
    shadow.LinkAdd = false;
    // The angle is taken relative to the text's rotation. Example: shadowangle 45, Rotation 0,
    // distance 10 gives an offset of about (7.07, 7.07), moved by (7, 7) after rounding; positive
    // y points down the page.
    const double theta = (watermark.shadowangle - watermark.Rotation) * std::numbers::pi / 180.0;
    return DrawOnPicture(shadow, picture, false, std::cos(theta) * watermark.shadowdistance,
                         std::sin(theta) * watermark.shadowdistance);
}

} // namespace

bool DrawOnPicture(const TextWatermark &watermark, QImage &picture, bool outline, double dx, double dy)
{
    if (picture.isNull())
        return false;
    // The shadow is merged into the picture before the text, so the text lies above it.
    if (watermark.Shadowuse && !drawShadow(watermark, picture))
        return false;

    const int W = picture.width();
    const int H = picture.height();
    QImage layer(picture.size(), QImage::Format_ARGB32);
    // A white layer, because pure white is cleared later; text drawn in pure white disappears.
    layer.fill(Qt::white);

    const int rotation = NormaliseAngle(watermark.Rotation);
    const QString text = PreviewText(watermark);
    const TWmRect page{0, 0, W, H};
    // Only the drawing box is moved by the shadow offset; the outline below uses the unmoved
    // margin box.
    const TWmRect marginBox = MarginBox(W, H, watermark.marTop, watermark.marLeft, watermark.marRight,
                                      watermark.marBottom)
                                .Moved(RoundHalfToEven(dx), RoundHalfToEven(dy));
    const bool linkOutline = watermark.LinkAdd && watermark.LinkBorder;

    QFont font = WatermarkFont(watermark);
    const QFontMetrics metrics(font);
    // Natural size of the text at scale 1; the fitted branches scale from it.
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();

    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(ColorFromTColor(watermark.fontcolor));

        // Fit to margins: one copy scaled so its rotated box fits the margin box.
        if (watermark.Layout == wm_strech && !watermark.IsTile) {
            const TFittedText fit = FitRotatedBox(marginBox, rotation, h, w);
            if (fit.Valid) {
                drawRotatedText(painter, WatermarkFont(watermark, fit.Scale), text, fit.TextCorner, rotation);
                if (linkOutline) {
                    // The outline is the unscaled rotated box scaled by the same factor, rounded.
                    const int bw = RoundHalfToEven(fit.Box.bw * fit.Scale);
                    const int bh = RoundHalfToEven(fit.Box.bh * fit.Scale);
                    // The painter is ended before DrawLinkOutline opens its own painter on the
                    // same image.
                    painter.end();
                    DrawLinkOutline(layer, TWmRect{fit.BoxStart.x(), fit.BoxStart.y(), fit.BoxStart.x() + bw,
                                                 fit.BoxStart.y() + bh});
                }
            }
        } else if (watermark.Layout == wm_strech) {
            // Fit and tile: the cell is the margin box widened by the tile gaps on its right and
            // bottom.
            const TWmRect cell{marginBox.Left, marginBox.Top, marginBox.Right + watermark.Tilew,
                             marginBox.Bottom + watermark.Tileh};
            const TTileGrid grid = TileGrid(page, cell);
            // The fit is computed once in the first cell, at margin-box size; drawGrid then
            // repeats the fitted corner by whole cells.
            const TWmRect firstBox{grid.First.Left, grid.First.Top, grid.First.Left + marginBox.Width(),
                                 grid.First.Top + marginBox.Height()};
            const TFittedText fit = FitRotatedBox(firstBox, rotation, h, w);
            if (fit.Valid && grid.Rows > 0)
                drawGrid(painter, WatermarkFont(watermark, fit.Scale), text, fit.TextCorner, grid, rotation);
        } else if (watermark.IsTile) {
            // Tiling at natural size: the cell is the rotated box at its chosen place plus the
            // gaps.
            const TRotatedBox box = RotatedTextBox(rotation, h, w);
            const QPoint corner = PlaceInBox(watermark.Position, marginBox, box.bw, box.bh);
            const TWmRect cell{corner.x(), corner.y(), corner.x() + box.bw + watermark.Tilew,
                             corner.y() + box.bh + watermark.Tileh};
            const TTileGrid grid = TileGrid(page, cell);
            if (grid.Rows > 0)
                drawGrid(painter, font, text, QPoint(grid.First.Left + box.ox, grid.First.Top + box.oy), grid,
                         rotation);
        } else {
            const TRotatedBox box = RotatedTextBox(rotation, h, w);
            const QPoint corner = PlaceInBox(watermark.Position, marginBox, box.bw, box.bh);
            // The single copy goes at its place plus the offset of the text's corner inside the
            // rotated box.
            drawRotatedText(painter, font, text, QPointF(corner.x() + box.ox, corner.y() + box.oy), rotation);
            if (linkOutline) {
                painter.end();
                DrawLinkOutline(layer, TWmRect{corner.x(), corner.y(), corner.x() + box.bw, corner.y() + box.bh});
            }
        }
    }

    // Antialiased edge pixels mixed with white stay opaque; only exactly white pixels turn
    // transparent.
    MakeWhiteTransparent(layer);
    QImage merged = picture.convertToFormat(QImage::Format_ARGB32);
    MergeLayer(merged, layer, watermark.Opacity);
    if (outline)
        DrawMarginOutline(merged, MarginBox(W, H, watermark.marTop, watermark.marLeft, watermark.marRight,
                                            watermark.marBottom));
    // The result keeps an alpha channel only if the incoming picture had one.
    picture = merged.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return true;
}
