#include "gui/util/waithandlingevents.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

bool WaitHandlingEvents(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(limit.count()))
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
