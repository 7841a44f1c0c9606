#pragma once

#include <QFont>
#include <QString>
#include <QtGlobal>

class QImage;

// The strip of the page-number page that shows the number as it will appear at the bottom
// of a page: a small bitmap, the number drawn in a reduced size at one of three places.

inline constexpr int PageNumberPreviewWidth = 210;
inline constexpr int PageNumberPreviewHeight = 13;

// Numeral forms and bottom positions as the page-number options store them.
namespace PageNumberType {
constexpr int Decimal = 1;
constexpr int UpperRoman = 2;
constexpr int LowerRoman = 3;
} // namespace PageNumberType
namespace PageNumberPosition {
constexpr int None = 0; // no position chosen: drawn like left bottom
constexpr int LeftBottom = 3;
constexpr int MiddleBottom = 4;
constexpr int RightBottom = 5;
} // namespace PageNumberPosition

// The number in its numeral form with the prefix in front.
QString PageNumberText(int number, int numeralForm, const QString &prefix);

// The point size the strip uses for a chosen size: size * 100 / 378 (integer division),
// at least 5.
int PageNumberPreviewPointSize(int chosenSize);

// Left edge of a text of the given width in a bitmap of the given width.
int PageNumberPreviewX(int position, int bitmapWidth, int textWidth);

// The position a click picks: x * 3 / width (0 left, 1 middle, 2 right bottom), as a
// position value.
int PageNumberPositionAt(int x, int width);

// Fills the bitmap white and, when shown, writes the text at its place in the font
// (family and style of `font`, size reduced from `chosenSize`) and colour (0x00BBGGRR).
void DrawPageNumberPreview(QImage &bitmap, const QString &text, const QFont &font, int chosenSize, quint32 color,
                           int position, bool shown);

// A 0x00BBGGRR colour value as a Qt colour and back.
class QColor;
QColor ColorFromValue(quint32 value);
quint32 ValueFromColor(const QColor &color);
