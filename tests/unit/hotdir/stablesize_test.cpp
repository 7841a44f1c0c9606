/*
 * Tests WaitForStableSize with an injected sleep that also acts as a copy still going on.
 * GrowingCopy's sleep records each delay and appends four bytes during the first growForDelays
 * calls, so each test knows exactly which reads see growth. The tests check that the wait succeeds
 * once two reads agree, answers at once for empty or missing files, and gives up at its limit.
 */
#include "base/hotdir/stablesize.h"

#include "testenv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

// A copy that is still going on: each settling delay adds bytes until the given number of
// delays has passed.
struct GrowingCopy {
    QString path;
    int growForDelays = 0;
    std::vector<milliseconds> sleeps;

    // The sleep captures this, so the GrowingCopy must outlive the wait it returns.
    StableSizeWait wait(milliseconds limit = milliseconds(60000))
    {
        StableSizeWait w;
        w.settlingDelay = milliseconds(1000);
        w.limit = limit;
        w.sleep = [this](milliseconds d) {
            sleeps.push_back(d);
            // Growth happens inside the sleep, so the read after delay n sees new bytes while n is
            // at most growForDelays.
            if (int(sleeps.size()) <= growForDelays) {
                QFile f(path);
                if (f.open(QIODevice::Append))
                    f.write("more");
            }
        };
        return w;
    }
};

TEST(WaitForStableSize, WaitsWithARealDelayUntilTwoReadsAgree)
{
    QTemporaryDir dir;
    GrowingCopy copy{TestEnvironment::writeFile(dir.path() + QStringLiteral("/a.docx"), "start"), 3, {}};
    EXPECT_TRUE(WaitForStableSize(copy.path, copy.wait()));
    // Three delays saw growth, the fourth saw none; every read came after a delay.
    EXPECT_EQ(copy.sleeps, std::vector<milliseconds>(4, milliseconds(1000)));
    // Five bytes of start plus four for each of the three growing delays: 5 + 12 = 17.
    EXPECT_EQ(QFileInfo(copy.path).size(), 5 + 3 * 4);
}

TEST(WaitForStableSize, EmptyOrMissingFilesAnswerAtOnce)
{
    QTemporaryDir dir;
    GrowingCopy empty{TestEnvironment::writeFile(dir.path() + QStringLiteral("/empty.txt"), ""), 0, {}};
    EXPECT_TRUE(WaitForStableSize(empty.path, empty.wait()));
    EXPECT_TRUE(empty.sleeps.empty());
    GrowingCopy missing{dir.path() + QStringLiteral("/missing.doc"), 0, {}};
    EXPECT_TRUE(WaitForStableSize(missing.path, missing.wait()));
    EXPECT_TRUE(missing.sleeps.empty());
    // A missing file and a folder both list as size 0.
    EXPECT_EQ(ListedFileSize(missing.path), 0);
    EXPECT_EQ(ListedFileSize(dir.path()), 0);
}

TEST(WaitForStableSize, GivesUpOnAFileThatNeverSettles)
{
    QTemporaryDir dir;
    GrowingCopy copy{TestEnvironment::writeFile(dir.path() + QStringLiteral("/big.doc"), "x"), 1000, {}};
    // With a 1000 ms delay and a 5000 ms limit, the wait stops after five delays although the file
    // still grows.
    EXPECT_FALSE(WaitForStableSize(copy.path, copy.wait(milliseconds(5000))));
    EXPECT_EQ(copy.sleeps.size(), 5u);
}

} // namespace
