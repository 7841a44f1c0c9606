#include "gui/util/waithandlingevents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

bool WaitHandlingEvents(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait for events at least this often to look at done() again.
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (clock.hasExpired(limit.count()))
            return false;
        // Not a nested event loop: once the program's end was asked for, such a loop returns
        // at once without handling anything, and the work it waits for could never report.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
