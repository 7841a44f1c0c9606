/*
 * Checks the centring arithmetic of CenteredPosition case by case, then CenterOnScreen on a real
 * shown widget and with null.
 */
#include "gui/util/centeronscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The position is the area's origin plus half the spare room, rounded toward zero. For example,
// 800x600 with 301x201 leaves 499x399 spare, giving (249,199). An oversized 1001x703 leaves
// -201x-103, giving (-100,-51). For the offset area, 100+250 and 30+(570-200)/2 give (350,215).
TEST(CenteredPosition, HalfTheSpareRoomRoundedTowardZero)
{
    const struct {
        QRect area;
        QSize size;
        QPoint expected;
    } cases[] = {
        {QRect(0, 0, 800, 600), QSize(300, 200), QPoint(250, 200)},
        {QRect(0, 0, 800, 600), QSize(301, 201), QPoint(249, 199)},
        {QRect(0, 0, 800, 600), QSize(800, 600), QPoint(0, 0)},
        {QRect(100, 30, 800, 570), QSize(300, 200), QPoint(350, 215)},
        {QRect(0, 0, 800, 600), QSize(1001, 703), QPoint(-100, -51)},
        {QRect(1920, 0, 1280, 1024), QSize(640, 480), QPoint(2240, 272)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CenteredPosition(c.area, c.size), c.expected) << c.size.width() << "x" << c.size.height();
}

TEST(CenterOnScreen, MovesTheWindowIntoTheMiddleOfItsScreen)
{
    QWidget window;
    window.resize(301, 151);
    window.move(0, 0);
    window.show();
    CenterOnScreen(&window);

    ASSERT_NE(window.screen(), nullptr);
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // The spare room left and right (and above and below) differs by at most one pixel.
    EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);
    EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1);
    // The window started at the area's corner, so a different position proves it was moved.
    EXPECT_NE(frame.topLeft(), area.topLeft());
    // Null must be ignored.
    CenterOnScreen(nullptr);
}

} // namespace
