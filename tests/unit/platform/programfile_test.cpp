/*
 * Tests ProgramFolder, ProgramFile and SetProgramFolder: the folder defaults to that of the
 * running binary, ends in '/', can be overridden, and an empty override brings back the real
 * folder. The fixture clears the override after each test so no test sees another's folder.
 */
#include "base/platform/programfile.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Puts the real program folder back whatever a test set.
class ProgramFolderTest : public testing::Test {
protected:
    void TearDown() override { platform::SetProgramFolder(QString()); }
};

TEST_F(ProgramFolderTest, IsTheFolderOfTheRunningBinary)
{
    // On Linux /proc/self/exe links to the running executable; an empty target means the link
    // could not be read.
    const QString binary = QFile::symLinkTarget("/proc/self/exe");
    ASSERT_FALSE(binary.isEmpty());
    // Both sides are canonicalised so symlinks or ".." in either path cannot make them differ.
    EXPECT_EQ(QFileInfo(platform::ProgramFolder()).canonicalFilePath(), QFileInfo(binary).canonicalPath());
    EXPECT_TRUE(platform::ProgramFolder().endsWith('/'));
    // ProgramFile joins the folder and the name with no extra separator, since the folder already
    // ends in '/'.
    EXPECT_EQ(platform::ProgramFile("English.lng"), platform::ProgramFolder() + "English.lng");
}

TEST_F(ProgramFolderTest, OverrideWithOrWithoutSeparator)
{
    const struct {
        QString set;
        QString folder;
    } cases[] = {
        {ORVALIS_PROGRAM_DIR, QString(ORVALIS_PROGRAM_DIR) + "/"},
        {QString(ORVALIS_PROGRAM_DIR) + "/", QString(ORVALIS_PROGRAM_DIR) + "/"},
        {"/opt/some folder", "/opt/some folder/"},
    };
    for (const auto &c : cases) {
        // With or without a trailing slash the folder ends in exactly one '/', and spaces in it
        // are kept.
        platform::SetProgramFolder(c.set);
        EXPECT_EQ(platform::ProgramFolder(), c.folder) << c.set.toStdString();
        EXPECT_EQ(platform::ProgramFile("ebook"), c.folder + "ebook") << c.set.toStdString();
    }
}

TEST_F(ProgramFolderTest, EmptyOverrideRestoresTheRealFolder)
{
    const QString real = platform::ProgramFolder();
    platform::SetProgramFolder("/elsewhere");
    ASSERT_NE(platform::ProgramFolder(), real);
    platform::SetProgramFolder(QString());
    // An empty QString clears the override rather than setting an empty folder.
    EXPECT_EQ(platform::ProgramFolder(), real);
}

} // namespace
