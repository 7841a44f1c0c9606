/*
 * Integer placement arithmetic for the watermark previews: rounding and angle reduction, margin
 * boxes from point or fractional margins, the upright box around rotated text, nine-place
 * positioning, aspect fitting and tiling a cell over the page. The drawings start from MarginBox,
 * size the stamp with RotatedTextBox, FitRotatedBox or FitAspect, and position it with PlaceInBox
 * or TileGrid.
 */
#include "render/watermark/watermarkgeometry.h"

#include <cmath>
#include <numbers>

int RoundHalfToEven(double value)
{
    // Example: -0.5 has floor -1 and fraction 0.5; -1 is odd, so the result is 0. For 2.5 the
    // floor 2 is even and stays.
    const double floorValue = std::floor(value);
    const double fraction = value - floorValue;
    double result = floorValue;
    if (fraction > 0.5)
        result = floorValue + 1;
    else if (fraction == 0.5)
        result = std::fmod(floorValue, 2.0) == 0 ? floorValue : floorValue + 1;
    return int(result);
}

int NormaliseAngle(int degrees)
{
    // C++ keeps the sign of the dividend, so -90 % 360 is -90 and becomes 270.
    const int reduced = degrees % 360;
    return reduced < 0 ? reduced + 360 : reduced;
}

namespace {

bool isFraction(double margin)
{
    // Exactly 0 or 1 counts as points, so a margin of 1 is one point.
    return margin > 0 && margin < 1;
}

double radians(int degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

TWmRect MarginBox(int width, int height, double marTop, double marLeft, double marRight, double marBottom)
{
    TWmRect box;
    // Example: height 841 with marTop 0.1 gives 84.1, so Top is 84; width 585 with marRight 20
    // gives Right 565.
    box.Top = RoundHalfToEven(isFraction(marTop) ? height * marTop : marTop);
    box.Left = RoundHalfToEven(isFraction(marLeft) ? width * marLeft : marLeft);
    box.Right = RoundHalfToEven(isFraction(marRight) ? width * (1 - marRight) : width - marRight);
    box.Bottom = RoundHalfToEven(isFraction(marBottom) ? height * (1 - marBottom) : height - marBottom);
    return box;
}

TRotatedBox RotatedTextBox(int theta, int h, int w)
{
    theta = NormaliseAngle(theta);
    const double c = std::cos(radians(theta));
    const double s = std::sin(radians(theta));
    TRotatedBox box;
    box.bw = RoundHalfToEven(std::abs(w * c) + std::abs(h * s));
    box.bh = RoundHalfToEven(std::abs(w * s) + std::abs(h * c));
    // The quadrant decides which box corner the text's top-left corner lands nearest. Example,
    // theta 90: bw is h, bh is w, ox rounds to 0 and oy is w, so the text starts at the box's
    // bottom-left and runs upwards.
    if (theta < 90) {
        box.ox = 0;
        box.oy = RoundHalfToEven(w * s);
    } else if (theta < 180) {
        box.ox = RoundHalfToEven(-w * c);
        box.oy = box.bh;
    } else if (theta < 270) {
        box.ox = box.bw;
        box.oy = RoundHalfToEven(-h * c);
    } else {
        box.ox = RoundHalfToEven(-h * s);
        box.oy = 0;
    }
    return box;
}

QPoint PlaceInBox(int position, const TWmRect &marginBox, int bw, int bh)
{
    // Centring uses truncating division; a box larger than the margin box gives a negative offset,
    // e.g. W 100, bw 150 gives dx -25 and it overhangs both sides equally.
    const int W = marginBox.Width();
    const int H = marginBox.Height();
    int dx = 0;
    int dy = 0;
    switch (position) {
    case WM_LT: break;
    case WM_LM: dy = (H - bh) / 2; break;
    case WM_LB: dy = H - bh; break;
    case WM_MT: dx = (W - bw) / 2; break;
    case WM_MM: dx = (W - bw) / 2; dy = (H - bh) / 2; break;
    case WM_MB: dx = (W - bw) / 2; dy = H - bh; break;
    case WM_RT: dx = W - bw; break;
    case WM_RM: dx = W - bw; dy = (H - bh) / 2; break;
    case WM_RB: dx = W - bw; dy = H - bh; break;
    default: break;
    }
    return QPoint(marginBox.Left + dx, marginBox.Top + dy);
}

TFittedText FitRotatedBox(const TWmRect &rect, int theta, int h, int w)
{
    TFittedText fit;
    fit.Box = RotatedTextBox(theta, h, w);
    const int W = rect.Width();
    const int H = rect.Height();
    const int bw = fit.Box.bw;
    const int bh = fit.Box.bh;
    if (W <= 0 || H <= 0 || bw <= 0 || bh <= 0)
        return fit;

    const double a = double(bw) / bh;
    const double r = double(W) / H;
    double m = 0;
    double n = 0;
    // The rectangle is wider in shape than the box, so height limits the scale and m centres it
    // across. Example: rect 400 x 200, box 100 x 100 gives a 1, r 2, Scale 2, m 100, n 0.
    if (r > a) {
        fit.Scale = double(H) / bh;
        m = (W - H * a) / 2;
    } else {
        fit.Scale = double(W) / bw;
        n = (H - W / a) / 2;
    }
    // The text's corner is the box's start plus the scaled offset of the text inside the box.
    fit.TextCorner = QPoint(RoundHalfToEven(m + rect.Left + fit.Box.ox * fit.Scale),
                            RoundHalfToEven(n + rect.Top + fit.Box.oy * fit.Scale));
    fit.BoxStart = QPoint(rect.Left + RoundHalfToEven(m), rect.Top + RoundHalfToEven(n));
    fit.Valid = true;
    return fit;
}

namespace {

// A cell counts while it shares pixels with the page. Where a corner lies inside the page
// this is the same; it also keeps a cell that spans the whole page (margins of 0 with
// "Fit to margins", a text wider than the page) instead of tiling nothing.
bool touches(const TWmRect &page, const TWmRect &cell)
{
    // Strict comparisons: a cell that only shares an edge with the page does not count.
    return cell.Left < page.Right && page.Left < cell.Right && cell.Top < page.Bottom && page.Top < cell.Bottom;
}

} // namespace

TTileGrid TileGrid(const TWmRect &page, const TWmRect &cell)
{
    TTileGrid grid;
    const int w = cell.Width();
    const int h = cell.Height();
    // A cell without area cannot advance the walk.
    if (w <= 0 || h <= 0 || !touches(page, cell))
        return grid;

    // Walks up, then left, to the outermost cell still touching the page, then counts rows
    // downwards and columns across. Example: page width 585, cell Left 100 and width 200: the walk
    // left stops at -100, and columns at -100, 100, 300 and 500 give 4.
    TWmRect first = cell;
    while (touches(page, first))
        first = first.Moved(0, -h);
    first = first.Moved(0, h);
    while (touches(page, first))
        first = first.Moved(-w, 0);
    first = first.Moved(w, 0);
    grid.First = first;

    TWmRect walk = first;
    while (touches(page, walk)) {
        walk = walk.Moved(0, h);
        ++grid.Rows;
    }
    // The row walk ends one row past the page; stepping back puts the column walk on the last row.
    walk = walk.Moved(0, -h);
    while (touches(page, walk)) {
        walk = walk.Moved(w, 0);
        ++grid.Columns;
    }
    return grid;
}

TFittedRect FitAspect(const TWmRect &box, int w, int h)
{
    // A zero side becomes 1 so the shape ratio never divides by zero.
    if (w == 0)
        w = 1;
    if (h == 0)
        h = 1;
    const double x = double(w) / h;
    const int W = box.Width();
    const int H = box.Height();
    TFittedRect fit;
    // Cross-multiplication compares the shapes without dividing: true when the box is wider in
    // shape, so height limits. Example: box 300 x 100, item 100 x 100: free is 100 on each side
    // and Scale is 1.
    if (double(H) * w < double(W) * h) {
        const int free = RoundHalfToEven((W - H * x) / 2);
        fit.Rect = {box.Left + free, box.Top, box.Right - free, box.Bottom};
        // Scale comes from the rounded rectangle, so it matches the pixels actually drawn.
        fit.Scale = double(fit.Rect.Width()) / w;
    } else {
        const int free = RoundHalfToEven((H - W / x) / 2);
        fit.Rect = {box.Left, box.Top + free, box.Right, box.Bottom - free};
        fit.Scale = double(fit.Rect.Height()) / h;
    }
    return fit;
}
