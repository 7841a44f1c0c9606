/*
 * Builds the page-number font list: the built-in standard names come first, then the installed
 * scalable, non-private families. Each entry gets a small letter picture that tells the two kinds
 * apart. PageNumberDisplayFont maps a list name onto a QFont that can be shown.
 */
#include "gui/options/pagenumberfonts.h"

#include "base/watermark/watermarktypes.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon kindPicture(const QString &letter, const QColor &color)
{
    // A transparent 16 by 16 square with one bold letter centred in a 13-pixel serif font.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, letter);
    return QIcon(pixmap);
}

} // namespace

QStringList PageNumberFontNames()
{
    QStringList names;
    for (const char *name : StandardFontNames)
        names << QString::fromLatin1(name);
    // Bitmap-only families and private families are left out.
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families)
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
            names << family;
    return names;
}

void FillPageNumberFontList(QComboBox *list)
{
    const QIcon standard = kindPicture(QStringLiteral("a"), QColor(0x80, 0, 0));
    const QIcon installed = kindPicture(QStringLiteral("T"), QColor(0, 0x60, 0xA0));
    const QStringList names = PageNumberFontNames();
    // Positions below 14 get the standard picture, since PageNumberFontNames puts the standard
    // names first.
    for (int i = 0; i < names.size(); ++i)
        list->addItem(i < 14 ? standard : installed, names.at(i));
}

QFont PageNumberDisplayFont(const QString &name, int pointSize)
{
    QFont font;
    QString family = name;
    bool bold = false, italic = false;
    // A standard name such as "Helvetica-BoldOblique" gives family Helvetica, bold and italic, and
    // "Courier" gives plain Courier; "TimesRoman" is excluded here and mapped to Times below, with
    // no style.
    for (const char *base : {"Courier", "Helvetica", "Times"}) {
        const QString prefix = QString::fromLatin1(base);
        if (name.startsWith(prefix) && name != QLatin1String("TimesRoman")) {
            family = prefix;
            bold = name.contains(QLatin1String("Bold"));
            italic = name.contains(QLatin1String("Oblique")) || name.contains(QLatin1String("Italic"));
        }
    }
    if (name == QLatin1String("TimesRoman"))
        family = QStringLiteral("Times");
    font.setFamily(family);
    font.setBold(bold);
    font.setItalic(italic);
    // A size of zero or less becomes 1 point.
    font.setPointSize(std::max(pointSize, 1));
    return font;
}
