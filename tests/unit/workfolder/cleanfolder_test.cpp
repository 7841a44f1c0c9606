/*
 * Tests folder cleaning and the converter's private folders. CleanFolder removes files at every
 * depth, hidden ones included, while keeping each folder, and answers how many files it removed.
 * It leaves the targets of links alone and treats a missing or empty path as nothing to do. The
 * converter tests check the paths under the user's temporary folder. They check that
 * PrepareConverterFolders creates both folders with owner-only permissions and answers the
 * document folder, and that preparing again empties leftovers.
 */
#include "base/platform/userfolders.h"
#include "testenv.h"
#include "base/workfolder/cleanfolder.h"
#include "base/workfolder/converterfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using TestEnvironment::writeFile;

TEST(CleanFolder, DeletesFilesInEverySubfolderAndKeepsTheFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/Doc";
    writeFile(root + "/a.docx", "a");
    writeFile(root + "/.hidden", "h");
    writeFile(root + "/Sub/b.rtf", "b");
    writeFile(root + "/Sub/Deeper/c.txt", "c");
    QDir().mkpath(root + "/Empty");

    // Four files, counting the hidden one; the empty folder adds nothing.
    EXPECT_EQ(CleanFolder(root), 4);
    for (const QString &folder : {root, root + "/Sub", root + "/Sub/Deeper", root + "/Empty"}) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty()) << folder.toStdString();
    }
}

// Names differ by letter case here: cleaning "Doc" must not touch its neighbour "doc".
TEST(CleanFolder, KeepsTheLetterCaseOfTheFolderName)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/Doc/mine.txt", "m");
    writeFile(dir.path() + "/doc/neighbour.txt", "n");
    // The trailing slash is accepted, and only the one file under Doc is counted.
    EXPECT_EQ(CleanFolder(dir.path() + "/Doc/"), 1);
    EXPECT_FALSE(QFile::exists(dir.path() + "/Doc/mine.txt"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/doc/neighbour.txt"));
}

TEST(CleanFolder, NeverFollowsSymbolicLinks)
{
    QTemporaryDir dir;
    const QString outsideFile = writeFile(dir.path() + "/outside/precious.txt", "keep");
    const QString outsideFolder = dir.path() + "/outside";
    const QString root = dir.path() + "/clean";
    writeFile(root + "/inside.txt", "x");
    // Three kinds of link go inside the cleaned folder: one to a folder, one to a file, and one
    // whose target does not exist.
    ASSERT_TRUE(QFile::link(outsideFolder, root + "/folderlink"));
    ASSERT_TRUE(QFile::link(outsideFile, root + "/filelink"));
    ASSERT_TRUE(QFile::link(dir.path() + "/nowhere", root + "/danglinglink"));

    CleanFolder(root);
    EXPECT_EQ(TestEnvironment::readFile(outsideFile), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(outsideFolder).isDir());
    EXPECT_FALSE(QFile::exists(root + "/inside.txt"));
    // The links themselves are gone while their targets stay, so links are removed as entries
    // rather than followed.
    EXPECT_TRUE(QDir(root).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());

    // A folder that is itself a link is not entered either.
    ASSERT_TRUE(QFile::link(outsideFolder, dir.path() + "/rootlink"));
    // The answer is zero, because nothing behind a root that is a link is removed.
    EXPECT_EQ(CleanFolder(dir.path() + "/rootlink"), 0);
    EXPECT_TRUE(QFile::exists(outsideFile));
}

TEST(CleanFolder, AMissingFolderIsNoError)
{
    QTemporaryDir dir;
    EXPECT_EQ(CleanFolder(dir.path() + "/missing"), 0);
    // An empty path is treated like a missing folder.
    EXPECT_EQ(CleanFolder(QString()), 0);
}

TEST(ConverterFolders, PreparedPrivateInsideTheUsersTemporaryFolderAndEmptied)
{
    const QString temp = GetTempFolder();
    ASSERT_FALSE(temp.isEmpty());
    // GetTempFolder is the platform's temporary folder with a trailing slash added.
    EXPECT_EQ(temp, platform::UserFolders::temp() + "/");
    EXPECT_EQ(ConverterFolder(), temp + "VellConvertToPDF/");
    EXPECT_EQ(DocumentFolder(), temp + "VellConvertToPDF/doc/");

    // Removed first, so the test sees the folders being created rather than found.
    QDir(ConverterFolder()).removeRecursively();
    EXPECT_EQ(PrepareConverterFolders(), DocumentFolder());
    for (const QString &folder : {ConverterFolder(), DocumentFolder()}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // Only the permission bits are compared: owner read, write and search, and nothing for
        // group or others.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder.toStdString();
    }

    writeFile(DocumentFolder() + "old/left.docx", "old");
    // A second preparation empties the subfolders of the document folder but keeps them, as
    // CleanFolder does.
    EXPECT_EQ(PrepareConverterFolders(), DocumentFolder());
    EXPECT_FALSE(QFile::exists(DocumentFolder() + "old/left.docx"));
    EXPECT_TRUE(QFileInfo(DocumentFolder() + "old").isDir());
}
