/*
 * Provides the helpers for the page number preview: the number's text in the chosen numeral form,
 * a point size scaled down from the chosen one, the text's left edge for each position, and the
 * position under a click. Colours are packed with red in the low byte. DrawPageNumberPreview
 * combines these on a white bitmap.
 */
#include "render/options/pagenumberpreview.h"

#include "base/util/romannumeral.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

QString PageNumberText(int number, int numeralForm, const QString &prefix)
{
    switch (numeralForm) {
    case PageNumberType::UpperRoman: return prefix + util::RomanNumeral(number, true);
    case PageNumberType::LowerRoman: return prefix + util::RomanNumeral(number, false);
    default: return prefix + QString::number(number);
    }
}

int PageNumberPreviewPointSize(int chosenSize)
{
    // Integer scaling with a floor of 5 points: 72 gives 7200 / 378 = 19, while 12 gives 3 and so
    // becomes 5.
    return std::max(chosenSize * 100 / 378, 5);
}

int PageNumberPreviewX(int position, int bitmapWidth, int textWidth)
{
    switch (position) {
    case PageNumberPosition::MiddleBottom: return (bitmapWidth - textWidth) / 2;
    // The left and right positions keep 19 pixels from their edge.
    case PageNumberPosition::RightBottom: return bitmapWidth - textWidth - 19;
    default: return 19;
    }
}

int PageNumberPositionAt(int x, int width)
{
    if (width <= 0)
        return PageNumberPosition::MiddleBottom;
    // Splits the width into thirds. At width 300, x = 150 gives 1, which is LeftBottom + 1. An x
    // left of the bitmap or past its end falls into the outer thirds.
    const int third = std::clamp(x * 3 / width, 0, 2);
    return PageNumberPosition::LeftBottom + third;
}

QColor ColorFromValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 ValueFromColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

void DrawPageNumberPreview(QImage &bitmap, const QString &text, const QFont &font, int chosenSize, quint32 color,
                           int position, bool shown)
{
    // The bitmap is cleared even when the number is hidden, so a hidden number leaves a blank
    // preview.
    bitmap.fill(Qt::white);
    if (!shown)
        return;
    QFont canvasFont(font);
    canvasFont.setPointSize(PageNumberPreviewPointSize(chosenSize));
    QPainter painter(&bitmap);
    painter.setFont(canvasFont);
    painter.setPen(ColorFromValue(color));
    // The text is measured against the bitmap, so the width used for placement matches what the
    // painter draws there.
    const QFontMetrics metrics(canvasFont, &bitmap);
    const int x = PageNumberPreviewX(position, bitmap.width(), metrics.horizontalAdvance(text));
    painter.drawText(QRect(x, 0, 4000, bitmap.height() + 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
