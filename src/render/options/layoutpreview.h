#pragma once

#include <QList>
#include <QRect>

class QImage;

// The pages-per-sheet picture of the layout page: an A4 sheet (8.27 x 11.69 inches) scaled to
// the picture, its printable area and one numbered cell per document page.

struct TLayoutPreviewValues {
    int PagesPerSheet = 1;
    bool Vertical = false; // page order down the columns instead of along the rows
    double GutterX = 0;    // inches
    double GutterY = 0;
    double MarginLeft = 0;
    double MarginTop = 0;
    double MarginRight = 0;
    double MarginBottom = 0;
};

struct TLayoutPreviewCell {
    QRect Frame;      // left/top included, right/bottom excluded, as drawn
    int PageNumber;
    QPoint TextOrigin; // top-left corner of the page number's text
};

// Edges are kept as computed, so a printable area narrower than nothing has right < left.
struct TLayoutPreviewGeometry {
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // printable area
    int Rows = 1, Columns = 1;
    int CellWidth = 0, CellHeight = 0;
    QList<TLayoutPreviewCell> Cells; // row by row
};

// Nearest integer, halves to the even neighbour.
int RoundHalfEven(double value);

TLayoutPreviewGeometry ComputeLayoutPreview(int width, int height, const TLayoutPreviewValues &values);

// Draws the sheet over the whole image: white page with a shadow, silver printable area,
// red cells with black page numbers (Tahoma 8 pt or its nearest replacement).
void DrawLayoutPreview(QImage &image, const TLayoutPreviewValues &values);

// The font the page numbers are written in.
class QFont;
QFont LayoutPreviewFont();
