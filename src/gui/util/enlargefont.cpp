/*
 * Scales a widget's font point size, so 9pt times 1.5 gives 13.5pt.
 */
#include "gui/util/enlargefont.h"

#include <QWidget>

void EnlargeFont(QWidget *widget, double factor)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    widget->setFont(font);
}
