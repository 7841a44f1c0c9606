/*
 * Draws the document list's icons as 16-pixel pictures with QPainter, so no picture files are
 * needed. The document kinds are white sheets with a folded corner and a coloured band with a
 * letter. The results and the running row are coloured discs with a white stroke mark, which the
 * caller draws through a callback. The sort marks are grey triangles. ItemIcon draws each number
 * once and keeps the icon in a static cache. Numbers that Make does not know give an empty icon,
 * and that empty icon is cached too.
 */
#include "gui/batch/itemicons.h"

#include "base/batch/documentrow.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The side of every picture, in pixels.
constexpr int Size = 16;

// A sheet with a folded corner and a letter on it.
QPixmap Sheet(const QColor &colour, const QString &letter)
{
    QPixmap picture(Size, Size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    // Coordinates on half pixels put the 1-pixel outline on pixel centres, so antialiasing does
    // not smear it over two pixels. The step from (10.5, 0.5) to (13.5, 3.5) cuts the folded
    // corner.
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    // The band fills the lower half of the sheet, 10 by 8 pixels from (3, 7), and the letter is
    // centred in the same rectangle.
    p.fillRect(QRectF(3, 7, 10, 8), colour);
    QFont font;
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 7, 10, 8), Qt::AlignCenter, letter);
    return picture;
}

// The pen is set up for the mark before the callback runs: white, 2 pixels wide, round ends. No
// brush is set, so marks are strokes only.
QPixmap Round(const QColor &colour, const std::function<void(QPainter &)> &mark)
{
    QPixmap picture(Size, Size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    mark(p);
    return picture;
}

QPixmap Arrow(bool up)
{
    QPixmap picture(Size, Size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x55, 0x55, 0x55));
    // The up triangle has its point at y 5 and its base at y 11; the down triangle is the mirror
    // image.
    const QPolygonF triangle = up ? QPolygonF{{4, 11}, {12, 11}, {8, 5}} : QPolygonF{{4, 5}, {12, 5}, {8, 11}};
    p.drawPolygon(triangle);
    return picture;
}

QIcon Make(int index)
{
    switch (index) {
    // Upper and lower case tell the sheets apart: "W" Word document, "T" template, "w" Write, "t"
    // text.
    case rowicon::WordDocument: return QIcon(Sheet(QColor(0x2b, 0x57, 0x9a), QStringLiteral("W")));
    case rowicon::WordTemplate: return QIcon(Sheet(QColor(0x4a, 0x86, 0xc8), QStringLiteral("T")));
    case rowicon::WriteDocument: return QIcon(Sheet(QColor(0x6d, 0x4c, 0x9f), QStringLiteral("w")));
    case rowicon::TextDocument: return QIcon(Sheet(QColor(0x70, 0x70, 0x70), QStringLiteral("t")));
    case rowicon::Converted:
        return QIcon(Round(QColor(0x2e, 0x9e, 0x44), [](QPainter &p) {
            p.drawPolyline(QPolygonF{{4.5, 8.5}, {7, 11}, {11.5, 5.5}});
        }));
    case rowicon::Failed:
        return QIcon(Round(QColor(0xc6, 0x28, 0x28), [](QPainter &p) {
            p.drawLine(QPointF(5, 5), QPointF(11, 11));
            p.drawLine(QPointF(11, 5), QPointF(5, 11));
        }));
    case rowicon::Converting:
        return QIcon(Round(QColor(0xe6, 0x9b, 0x00), [](QPainter &p) {
            p.drawLine(QPointF(8, 4), QPointF(8, 8));
            p.drawLine(QPointF(8, 8), QPointF(11, 10));
        }));
    case rowicon::SortAscending: return QIcon(Arrow(true));
    case rowicon::SortDescending: return QIcon(Arrow(false));
    default: return {};
    }
}

} // namespace

QIcon ItemIcon(int index)
{
    // The first request for a number draws it; later requests return the stored icon.
    static QHash<int, QIcon> made;
    auto it = made.find(index);
    if (it == made.end())
        it = made.insert(index, Make(index));
    return it.value();
}
