#pragma once

#include <QFont>
#include <QImage>

class TextWatermark;

// TextWatermark.DrawOnPicture: draws the text stamp onto a page picture whose pixels stand
// for points. The shadow copy comes first; the text goes onto a white layer whose pure
// white is then made transparent and which is merged with the stamp's opacity. With
// outline the margin box is marked by a blue dotted rectangle. (dx, dy) moves the margin
// box (the shadow's offset). Always draws the Unicode text as typed. False when the shadow
// cannot be drawn.
bool DrawOnPicture(const TextWatermark &watermark, QImage &picture, bool outline, double dx = 0, double dy = 0);

// The macro-expanded text the preview shows (page 1, no document).
QString PreviewText(const TextWatermark &watermark);

// The stamp's font: family by name, size in points turned into pixels with the screen's
// pixels per inch and multiplied by scale, style bits, antialiased.
QFont WatermarkFont(const TextWatermark &watermark, double scale = 1.0);

// The screen's pixels per inch (96 without a screen).
double ScreenPixelsPerInch();
