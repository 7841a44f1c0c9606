#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of the given (frame) size sits centred in an area: each offset is
// (area size - window size) div 2, rounded toward zero, and negative when the window is
// larger than the area.
QPoint CenteredPosition(const QRect &area, const QSize &windowSize);

// Moves a window to the centre of the available area of the screen it is on (the primary
// screen when it has none yet). The frame counts once the window has been shown; before
// that only its own size is known.
void CenterOnScreen(QWidget *window);
