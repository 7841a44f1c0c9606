/*
 * Checks where the watermark files live under the user data folder, and how PrepareWatermarkFolder
 * sets that folder up. It copies the starting list from the program folder only when no list file
 * exists yet.
 */
#include "base/platform/programfile.h"
#include "base/platform/userfolders.h"
#include "testenv.h"
#include "base/watermark/watermarkfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Every case starts with no watermark folder and a program folder of its own.
class WatermarkFolder : public testing::Test {
protected:
    // Removes the vendor folder under the data folder and points the program folder at a fresh
    // temporary directory, so StartingWatermarkListPath lies inside it.
    void SetUp() override
    {
        QDir(platform::UserFolders::data() + QStringLiteral("/Korvena")).removeRecursively();
        platform::SetProgramFolder(programDir.path());
    }
    void TearDown() override
    {
        platform::SetProgramFolder(QString());
        QDir(platform::UserFolders::data() + QStringLiteral("/Korvena")).removeRecursively();
    }
    QTemporaryDir programDir;
};

TEST_F(WatermarkFolder, PathsLieInTheProductFolderOfTheDataFolder)
{
    const QString product = platform::UserFolders::data() + QStringLiteral("/Korvena/Tessivo/");
    // The data folder lies inside the test environment root, so the recursive removals in SetUp
    // and TearDown stay within it.
    EXPECT_TRUE(product.startsWith(TestEnvironment::root()));
    EXPECT_EQ(WatermarkProductFolder(), product);
    EXPECT_EQ(WatermarkListFilePath(), product + QStringLiteral("Default.wm"));
    EXPECT_EQ(WatermarkCheckStatusFilePath(), product + QStringLiteral("WaterMarkCheckStatus.txt"));
    EXPECT_EQ(WatermarkFontListFilePath(), product + QStringLiteral("FontList.txt"));
    EXPECT_EQ(StartingWatermarkListPath(), QDir(programDir.path()).filePath(QStringLiteral("Default.wm")));
}

TEST_F(WatermarkFolder, TheStartingListIsCopiedOnlyWhenTheListFileIsMissing)
{
    const QString starting = TestEnvironment::writeFile(StartingWatermarkListPath(), "<WaterMarks/>");
    // The starting list is made owner-read-only, yet the copy must still be writable, so preparing
    // does not carry that permission over.
    QFile::setPermissions(starting, QFile::ReadOwner);
    PrepareWatermarkFolder();
    EXPECT_EQ(TestEnvironment::readFile(WatermarkListFilePath()), QByteArray("<WaterMarks/>"));
    EXPECT_TRUE(QFileInfo(WatermarkListFilePath()).isWritable());

    // Once a list file exists, a second prepare leaves its contents alone.
    TestEnvironment::writeFile(WatermarkListFilePath(), "<WaterMarks>mine</WaterMarks>");
    PrepareWatermarkFolder();
    EXPECT_EQ(TestEnvironment::readFile(WatermarkListFilePath()), QByteArray("<WaterMarks>mine</WaterMarks>"));
}

TEST_F(WatermarkFolder, WithoutAStartingListOnlyTheFoldersAreMade)
{
    // With no starting list in the program folder, the vendor and product folders are still
    // created.
    PrepareWatermarkFolder();
    EXPECT_TRUE(QFileInfo(WatermarkVendorFolder()).isDir());
    EXPECT_TRUE(QFileInfo(WatermarkProductFolder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(WatermarkListFilePath()));
}

} // namespace
