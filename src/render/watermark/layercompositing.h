#pragma once

#include "render/watermark/watermarkgeometry.h"

#include <QImage>

// Small steps the two watermark drawings share.

// Pixels whose red, green and blue all lie in [lowest, 255] become fully transparent.
void MakeWhiteTransparent(QImage &layer, int lowest = 255);

// Draws a layer onto the picture with an opacity of 0..255.
void MergeLayer(QImage &picture, const QImage &layer, int opacity);

// The link outline: a solid black one-pixel rectangle along the inside of the box.
void DrawLinkOutline(QImage &picture, const TWmRect &box);

// The margin outline: a blue dotted rectangle along the inside of the box.
void DrawMarginOutline(QImage &picture, const TWmRect &box);
