/*
 * Centres a window in its screen's available area. It falls back to the primary screen and does
 * nothing without one.
 */
#include "gui/util/centeronscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint CenteredPosition(const QRect &area, const QSize &windowSize)
{
    // With area x 0, width 1000 and a window 301 wide: (1000 - 301) / 2 = 349.
    return {area.x() + (area.width() - windowSize.width()) / 2,
            area.y() + (area.height() - windowSize.height()) / 2};
}

void CenterOnScreen(QWidget *window)
{
    if (!window)
        return;
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->move(CenteredPosition(screen->availableGeometry(), window->frameGeometry().size()));
}
