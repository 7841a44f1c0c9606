#include "gui/util/waithandlingevents.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(WaitHandlingEvents, EndsWhenTheWorkReportsAndAtItsBound)
{
    bool reported = false;
    QTimer::singleShot(50, qApp, [&reported] { reported = true; });
    EXPECT_TRUE(WaitHandlingEvents([&reported] { return reported; }, 5s));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(WaitHandlingEvents([] { return false; }, 200ms));
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_LT(clock.elapsed(), 2000);
}

// The window's close (or SIGTERM) asks the program to end while a wait is under way: the
// work's report, an event, still arrives, instead of the wait turning idle until its bound.
TEST(WaitHandlingEvents, StillHandlesEventsOnceTheProgramsEndWasAskedFor)
{
    bool reported = false;
    QCoreApplication::exit(0);
    QTimer::singleShot(50, qApp, [&reported] { reported = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(WaitHandlingEvents([&reported] { return reported; }, 5s));
    EXPECT_LT(clock.elapsed(), 2000);
    // The application's loop, run once, takes back the end that was asked for, so the
    // tests after this one run their loops again.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
