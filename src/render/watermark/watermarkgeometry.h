#pragma once

#include "base/watermark/watermarktypes.h"

#include <QPoint>
#include <QRect>

// Placement arithmetic of the watermark previews, in page pixels (one pixel per point).
// Rectangles are edge pairs: Right and Bottom lie just outside, so Width = Right - Left.
// Rounding is to the nearest integer with halves to the even neighbour; "div" drops the
// fraction (towards zero).

struct TWmRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    TWmRect Moved(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    bool operator==(const TWmRect &) const = default;
};

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
int RoundHalfToEven(double value);

// Any whole number of degrees brought into 0..359.
int NormaliseAngle(int degrees);

// The rectangle inside the four margins of a W x H area. A margin strictly between 0 and 1
// is a fraction of the width (left, right) or height (top, bottom); any other value points.
TWmRect MarginBox(int width, int height, double marTop, double marLeft, double marRight, double marBottom);

// The upright box (0, 0, bw, bh) holding a w x h text turned counter-clockwise by theta,
// and the offset (ox, oy) of the text's top-left corner inside it.
struct TRotatedBox {
    int bw = 0;
    int bh = 0;
    int ox = 0;
    int oy = 0;
};
TRotatedBox RotatedTextBox(int theta, int h, int w);

// The top-left corner of a bw x bh box at one of the nine places of the margin box; a
// position outside 0..8 answers the top left.
QPoint PlaceInBox(int position, const TWmRect &marginBox, int bw, int bh);

// The text rotated by theta scaled to touch two opposite sides of the rectangle and
// centred in the other direction. Valid is false (nothing to draw) when the rectangle or
// the rotated text is empty.
struct TFittedText {
    bool Valid = false;
    double Scale = 1.0;
    TRotatedBox Box;         // unscaled rotated box
    QPoint TextCorner;       // where the scaled text's top-left corner goes
    QPoint BoxStart;         // where the scaled rotated box starts
};
TFittedText FitRotatedBox(const TWmRect &rect, int theta, int h, int w);

// The cells that repeat a cell over the page: a cell counts while it overlaps the page.
// An empty cell, or one that misses the page, gives no cells.
struct TTileGrid {
    TWmRect First;
    int Rows = 0;
    int Columns = 0;
};
TTileGrid TileGrid(const TWmRect &page, const TWmRect &cell);

// The largest rectangle of the item's shape centred in the box, and its scale against the
// item. An item side of 0 counts as 1.
struct TFittedRect {
    TWmRect Rect;
    double Scale = 1.0;
};
TFittedRect FitAspect(const TWmRect &box, int w, int h);
