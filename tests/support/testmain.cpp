// Every test binary runs inside the smallest Qt application its suite needs — a core
// application for logic, a GUI one for drawing, a widgets one for windows (the build names
// it in ORVALIS_TEST_APPLICATION) — with all of the program's state redirected into a
// private temporary folder.

#include "testenv.h"

#include ORVALIS_TEST_APPLICATION_HEADER
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestEnvironment::redirectUserFolders();
    // Windows draw offscreen; listing the tests at build time needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        ORVALIS_TEST_APPLICATION app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    TestEnvironment::removeUserFolders();
    return result;
}
