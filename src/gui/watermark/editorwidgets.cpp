/*
 * Helpers for the watermark editors: mirroring a spin box into a line edit, drawing font-list
 * icons, and substituting one argument into interface text.
 */
#include "gui/watermark/editorwidgets.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>

void FollowUpDown(QSpinBox *upDown, QLineEdit *buddy)
{
    QObject::connect(upDown, &QSpinBox::valueChanged, buddy, [buddy](int value) {
        buddy->setText(QString::number(value));
    });
}

QIcon FontListIcon(int kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font;
    // Kind 0 draws a red 12-pixel "a"; any other kind draws a blue 10-pixel "TT" on a transparent
    // 16x16 pixmap.
    font.setPixelSize(kind == 0 ? 12 : 10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kind == 0 ? QColor(160, 0, 0) : QColor(0, 0, 160));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, kind == 0 ? QStringLiteral("a") : QStringLiteral("TT"));
    return QIcon(pixmap);
}

QString FormatText(const QString &text, const QString &argument)
{
    QString result = text;
    const int at = result.indexOf(QStringLiteral("%s"));
    // Only the first %s is replaced, and text without one comes back unchanged.
    if (at >= 0)
        result.replace(at, 2, argument);
    return result;
}
