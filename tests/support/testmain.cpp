// Every test binary runs inside the smallest Qt application its suite needs — a core
// application for logic, a GUI one for drawing, a widgets one for windows (the build names
// it in ORVALIS_TEST_APPLICATION) — with all of the program's state redirected into a
// private temporary folder. A desktop suite (ORVALIS_TEST_DESKTOP set) runs its windows on an
// X display of its own instead, with a window manager and a notification area.

#include "testenv.h"

#include ORVALIS_TEST_APPLICATION_HEADER
#include <gtest/gtest.h>

#ifdef ORVALIS_TEST_WINDOWS
#include "desktopsession.h"

#include <QDeadlineTimer>
#include <QSystemTrayIcon>
#include <QThread>
#endif

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool ListingOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestEnvironment::redirectUserFolders();
#ifdef ORVALIS_TEST_WINDOWS
    std::unique_ptr<DesktopSession> desktop;
    if (qEnvironmentVariableIsSet("ORVALIS_TEST_DESKTOP") && !ListingOnly(argc, argv)) {
        desktop = std::make_unique<DesktopSession>();
        QString error;
        if (!desktop->start(&error)) {
            std::fprintf(stderr, "No desktop for the tests: %s\n", qPrintable(error));
            return 1;
        }
        qputenv("DISPLAY", desktop->display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        DesktopSession::setCurrent(desktop.get());
    }
#else
    (void)ListingOnly;
#endif
    // Windows draw offscreen; listing the tests at build time needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        ORVALIS_TEST_APPLICATION app(argc, argv);
#ifdef ORVALIS_TEST_WINDOWS
        if (desktop) {
            QDeadlineTimer deadline(10000);
            while (!QSystemTrayIcon::isSystemTrayAvailable() && !deadline.hasExpired())
                QThread::msleep(50);
            if (!QSystemTrayIcon::isSystemTrayAvailable()) {
                std::fprintf(stderr, "The desktop's notification area did not come up\n");
                return 1;
            }
        }
#endif
        result = RUN_ALL_TESTS();
    }
#ifdef ORVALIS_TEST_WINDOWS
    DesktopSession::setCurrent(nullptr);
    desktop.reset();
#endif
    TestEnvironment::removeUserFolders();
    return result;
}
