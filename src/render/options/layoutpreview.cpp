/*
 * Turns the layout options into pixel geometry and draws it. Margins and gutters in inches are
 * scaled against an A4 sheet to the image's size, and the printable area is split into a grid of
 * equal cells, each numbered at its centre. ComputeLayoutPreview holds all the arithmetic, so
 * DrawLayoutPreview only paints the returned rectangles.
 */
#include "render/options/layoutpreview.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cfenv>
#include <cmath>

namespace {

constexpr double SheetWidthInches = 8.27;
constexpr double SheetHeightInches = 11.69;

// Outline of a rectangle whose right and bottom edges are excluded, one pixel wide, in
// exact pixels (no pen geometry). Reversed edges are drawn between the same coordinates.
void frameRect(QPainter &painter, int left, int top, int right, int bottom, const QColor &color)
{
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    if (r - l < 1 || b - t < 1)
        return;
    painter.fillRect(QRect(l, t, r - l, 1), color);
    painter.fillRect(QRect(l, b - 1, r - l, 1), color);
    painter.fillRect(QRect(l, t, 1, b - t), color);
    painter.fillRect(QRect(r - 1, t, 1, b - t), color);
}

// Maps a page count to rows and columns. 4, 6 and 16 give 2x2, 3x2 and 4x4. A count of 2, and odd
// counts other than 9, become one line: a column when vertical, a row otherwise. 9 stays 3x3, and
// any other count gives 1x1.
void gridOf(int n, bool vertical, int &rows, int &columns)
{
    rows = columns = 1;
    switch (n) {
    case 4: rows = 2; columns = 2; break;
    case 6: rows = 3; columns = 2; break;
    case 9: rows = 3; columns = 3; break;
    case 16: rows = 4; columns = 4; break;
    default: break;
    }
    if (n % 2 != 0 || n == 2) {
        rows = vertical ? n : 1;
        columns = vertical ? 1 : n;
    }
    if (n == 9)
        rows = columns = 3;
}

} // namespace

int RoundHalfEven(double value)
{
    // nearbyint follows the rounding mode; make sure it is the default one.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // Under FE_TONEAREST, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return int(rounded);
}

TLayoutPreviewGeometry ComputeLayoutPreview(int width, int height, const TLayoutPreviewValues &values)
{
    const double W = width, H = height;
    TLayoutPreviewGeometry g;
    // Each edge moves one pixel inward from the scaled margin. On an 827 x 1169 image, 1-inch
    // margins give Left 101, Top 101, Right 726 and Bottom 1068.
    g.Left = RoundHalfEven(values.MarginLeft / SheetWidthInches * W) + 1;
    g.Top = RoundHalfEven(values.MarginTop / SheetHeightInches * H) + 1;
    g.Right = RoundHalfEven(W - values.MarginRight / SheetWidthInches * W) - 1;
    g.Bottom = RoundHalfEven(H - values.MarginBottom / SheetHeightInches * H) - 1;
    const int gx = RoundHalfEven(values.GutterX / SheetWidthInches * W);
    const int gy = RoundHalfEven(values.GutterY / SheetHeightInches * H);

    gridOf(values.PagesPerSheet, values.Vertical, g.Rows, g.Columns);
    // A non-positive count still leaves one cell to draw.
    g.Rows = std::max(g.Rows, 1);
    g.Columns = std::max(g.Columns, 1);
    g.CellHeight = RoundHalfEven(double(g.Bottom - g.Top - gy * (g.Rows - 1)) / g.Rows);
    // The gutters between cells are taken out before dividing. With the edges above, two columns
    // and no gutter give (726 - 101) / 2 = 312.5, which rounds to 312.
    g.CellWidth = RoundHalfEven(double(g.Right - g.Left - gx * (g.Columns - 1)) / g.Columns);

    for (int r = 0; r < g.Rows; ++r) {
        for (int c = 0; c < g.Columns; ++c) {
            const int x = g.Left + c * (gx + g.CellWidth);
            const int y = g.Top + r * (gy + g.CellHeight);
            TLayoutPreviewCell cell;
            cell.Frame = QRect(QPoint(x, y), QPoint(x + g.CellWidth - 1, y + g.CellHeight - 1));
            // Numbers run down the columns when vertical. In a 3 x 2 grid, the cell at row 0,
            // column 1 is page 4 when vertical and page 2 otherwise.
            cell.PageNumber = values.Vertical ? r + g.Rows * c + 1 : c + g.Columns * r + 1;
            // The number's top-left corner, not its centre, sits at the cell's centre.
            cell.TextOrigin = QPoint(x + RoundHalfEven(g.CellWidth / 2.0), y + RoundHalfEven(g.CellHeight / 2.0));
            g.Cells << cell;
        }
    }
    return g;
}

QFont LayoutPreviewFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void DrawLayoutPreview(QImage &image, const TLayoutPreviewValues &values)
{
    const int W = image.width(), H = image.height();
    if (W < 2 || H < 2)
        return;
    const TLayoutPreviewGeometry g = ComputeLayoutPreview(W, H, values);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, W, H), Qt::white);
    // The outline's right and bottom edges lie at W-2 and H-2. The two fills below add W-1 and
    // H-1, making those edges two pixels thick.
    frameRect(painter, 0, 0, W - 1, H - 1, Qt::black);
    // Shadow along the right and bottom edges.
    painter.fillRect(QRect(W - 1, 1, 1, H - 1), Qt::black);
    painter.fillRect(QRect(1, H - 1, W - 1, 1), Qt::black);

    const int l = std::min(g.Left, g.Right), r = std::max(g.Left, g.Right);
    const int t = std::min(g.Top, g.Bottom), b = std::max(g.Top, g.Bottom);
    painter.fillRect(QRect(l, t, r - l, b - t), QColor(0xC0, 0xC0, 0xC0));
    frameRect(painter, g.Left, g.Top, g.Right, g.Bottom, Qt::black);

    painter.setFont(LayoutPreviewFont());
    painter.setPen(Qt::black);
    for (const TLayoutPreviewCell &cell : g.Cells) {
        // Right and bottom are passed one past the cell, so the red frame covers exactly CellWidth
        // by CellHeight pixels, matching cell.Frame.
        frameRect(painter, cell.Frame.left(), cell.Frame.top(), cell.Frame.left() + g.CellWidth,
                  cell.Frame.top() + g.CellHeight, Qt::red);
        const QString text = QString::number(cell.PageNumber);
        const QRect box(cell.TextOrigin, QSize(1000, 1000));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
}
