#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSystemTrayIcon>
#include <QThread>
#include <gtest/gtest.h>

#include "desktopsession.h"
#include "testenv.h"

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

// Every test binary runs inside a QApplication (offscreen in CI) and with all of the
// program's state redirected into a private temporary folder. A desktop suite
// (ORVALIS_TEST_DESKTOP set) runs on an X display of its own instead, with a window manager
// and a notification area.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestEnvironment::redirectUserFolders();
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
    // Widget tests draw offscreen; listing the tests at build time needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (desktop) {
        QDeadlineTimer deadline(10000);
        while (!QSystemTrayIcon::isSystemTrayAvailable() && !deadline.hasExpired())
            QThread::msleep(50);
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            std::fprintf(stderr, "The desktop's notification area did not come up\n");
            return 1;
        }
    }
    const int result = RUN_ALL_TESTS();
    DesktopSession::setCurrent(nullptr);
    desktop.reset();
    TestEnvironment::removeUserFolders();
    return result;
}
