/*
 * Paints by calling a caller-supplied painter callback, if one is set, and emits released with the
 * x position when a mouse release lands inside the widget.
 */
#include "gui/options/previewbox.h"

#include <QMouseEvent>
#include <QPainter>

TPreviewBox::TPreviewBox(QWidget *parent)
    : QWidget(parent)
{
}

void TPreviewBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_painter)
        m_painter(painter);
}

void TPreviewBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()))
        Q_EMIT released(int(event->position().x()));
    QWidget::mouseReleaseEvent(event);
}
