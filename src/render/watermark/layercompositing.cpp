/*
 * Steps both watermark drawings share: clearing white to transparency, painting a layer at an
 * opacity, and drawing one-pixel outlines inside a box.
 */
#include "render/watermark/layercompositing.h"

#include <QPainter>
#include <QPen>

void MakeWhiteTransparent(QImage &layer, int lowest)
{
    // scanLine is read as one QRgb per pixel below, which holds only for this format; a conversion
    // replaces the caller's image.
    if (layer.format() != QImage::Format_ARGB32)
        layer = layer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < layer.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb p = line[x];
            // Colour values are kept and only alpha drops to 0; with the default lowest of 255
            // only pure white is cleared.
            if (qRed(p) >= lowest && qGreen(p) >= lowest && qBlue(p) >= lowest)
                line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), 0);
        }
    }
}

void MergeLayer(QImage &picture, const QImage &layer, int opacity)
{
    QPainter painter(&picture);
    // Example: 128 becomes about 0.502; values outside 0..255 are clamped first.
    painter.setOpacity(qBound(0, opacity, 255) / 255.0);
    painter.drawImage(0, 0, layer);
}

namespace {

void drawOutline(QImage &picture, const TWmRect &box, const QPen &pen)
{
    // An empty or inverted box draws nothing.
    if (box.Width() <= 0 || box.Height() <= 0)
        return;
    QPainter painter(&picture);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Right and Bottom lie outside the box: the last pixels drawn are one before them.
    painter.drawRect(QRect(box.Left, box.Top, box.Width() - 1, box.Height() - 1));
}

} // namespace

void DrawLinkOutline(QImage &picture, const TWmRect &box)
{
    // A pen width of 0 is Qt's cosmetic one-pixel line.
    drawOutline(picture, box, QPen(Qt::black, 0, Qt::SolidLine));
}

void DrawMarginOutline(QImage &picture, const TWmRect &box)
{
    drawOutline(picture, box, QPen(Qt::blue, 0, Qt::DotLine));
}
