#pragma once

#include <QImage>

class ImageWatermark;

// ImageWatermark.DrawOnPicture: draws the picture stamp onto a page picture. The stamp's
// picture (any format Qt reads) is turned counter-clockwise by Rotation on white, placed
// by Layout (own size at position, fitted or stretched to the margin box), freed of its
// white background unless it is almost blank, and merged above the page, or below it with
// IsBackground (then it shows only where the page is white). False, picture unchanged,
// when there is no picture or its data cannot be decoded.
bool DrawOnPicture(const ImageWatermark &watermark, QImage &picture, bool outline);

// The stamp's picture turned by rotation degrees counter-clockwise with antialiasing, on
// white, the uncovered corners white.
QImage RotatedOnWhite(const QImage &image, int rotation);

// True when the picture is almost blank: a tenth-size copy (no filtering) turned black and
// white at 200, uniform borders cut (tolerance 6), holds fewer than 0.1 % black pixels.
bool IsAlmostBlank(const QImage &image);
