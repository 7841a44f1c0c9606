#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "testenv.h"

// Every test binary runs inside a QApplication (offscreen in CI) and with all of the
// program's state redirected into a private temporary folder.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestEnvironment::redirectUserFolders();
    // Widget tests draw offscreen; listing the tests at build time needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    TestEnvironment::removeUserFolders();
    return result;
}
