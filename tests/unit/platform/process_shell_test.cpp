/*
 * Checks ShellRunHidden and ShellOpen using a recorder script that writes its working folder and
 * arguments to a file, and a RecordingDesktopShell that lists what would be opened. The fixture
 * makes fresh folders and sets the program folder, which the tests expect as the started program's
 * working folder. Afterwards it resets the program folder and the desktop shell.
 */
#include "base/platform/desktopshell.h"
#include "base/platform/process.h"
#include "base/platform/programfile.h"

#include "process_testsupport.h"

#include <gtest/gtest.h>

using namespace ProcessTestSupport;

namespace {

// A helper that records its working folder and arguments (one per line) into a file,
// then marks it complete.
QString writeRecorder(const QString &folder, const QString &record)
{
    // The record is written to a .part file and renamed once complete, so a reader that sees the
    // file sees all of it.
    return writeScript(folder + "/recorder",
                       "{ pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + record.toUtf8() +
                           ".part' && mv '" + record.toUtf8() + ".part' '" + record.toUtf8() + "'");
}

QStringList waitForRecord(const QString &record)
{
    // Waits at most waitUntil's 10 s; the outcome is not checked, and the comparison of lines
    // fails instead.
    waitUntil([&] { return QFile::exists(record); });
    QStringList lines = QString::fromUtf8(TestEnvironment::readFile(record)).split('\n');
    // Drops the empty piece after the final line break.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = freshFolder("shell");
        programFolder = freshFolder("shell program folder");
        platform::SetProgramFolder(programFolder);
        record = folder + "/record.txt";
        recorder = writeRecorder(folder, record);
    }
    void TearDown() override
    {
        // The program folder and the installed desktop shell are global, so both are reset for the
        // tests that follow.
        platform::SetProgramFolder(QString());
        platform::DesktopShell::install(nullptr);
    }
    QString folder, programFolder, record, recorder;
};

TEST_F(ShellTest, RunHiddenPassesArgumentsAndStartsInTheProgramFolder)
{
    // Blanks, $1 and quotes in the arguments must arrive verbatim.
    const QStringList arguments{"/some/tmp.pdf", "/out dir/Book $1 \"x\".epub", "--no-default-epub-cover"};
    ASSERT_TRUE(platform::ShellRunHidden(recorder, arguments));
    QStringList expected{QFileInfo(programFolder).canonicalFilePath()};
    expected += arguments;
    EXPECT_EQ(waitForRecord(record), expected);
}

TEST_F(ShellTest, RunHiddenOfAMissingProgramReportsFailure)
{
    EXPECT_FALSE(platform::ShellRunHidden(folder + "/missing", {"x"}));
    EXPECT_FALSE(platform::ShellRunHidden(QString(), {}));
}

TEST_F(ShellTest, OpenHandsDocumentsFoldersAndAddressesToTheDesktop)
{
    platform::RecordingDesktopShell desktop;
    platform::DesktopShell::install(&desktop);
    const QString document = TestEnvironment::writeFile(folder + "/My Book (1).docx", "x");
    EXPECT_TRUE(platform::ShellOpen(document));
    EXPECT_TRUE(platform::ShellOpen(folder));
    EXPECT_TRUE(platform::ShellOpen("https://example.org/a?b=c&d=e"));
    EXPECT_EQ(desktop.opened, (QStringList{document, folder, "https://example.org/a?b=c&d=e"}));
    EXPECT_FALSE(platform::ShellOpen(QString()));
}

TEST_F(ShellTest, OpenFindsRelativeNamesInTheProgramFolder)
{
    platform::RecordingDesktopShell desktop;
    platform::DesktopShell::install(&desktop);
    const QString helpFile = TestEnvironment::writeFile(programFolder + "/Command line.txt", "x");
    EXPECT_TRUE(platform::ShellOpen("Command line.txt"));
    EXPECT_TRUE(platform::ShellOpen("elsewhere.txt"));
    // A relative name found in the program folder is opened by its full path; one not found there
    // is passed on unchanged.
    EXPECT_EQ(desktop.opened, (QStringList{helpFile, "elsewhere.txt"}));
}

TEST_F(ShellTest, OpenWithParametersStartsTheProgramDirectly)
{
    platform::RecordingDesktopShell desktop;
    platform::DesktopShell::install(&desktop);
    // With parameters the program is started itself, in the program folder, and the desktop shell
    // receives nothing.
    ASSERT_TRUE(platform::ShellOpen(recorder, {"/a folder/file.txt", "$HOME"}));
    EXPECT_EQ(waitForRecord(record), (QStringList{QFileInfo(programFolder).canonicalFilePath(),
                                                   "/a folder/file.txt", "$HOME"}));
    EXPECT_FALSE(platform::ShellOpen(folder + "/missing", {"x"}));
    EXPECT_TRUE(desktop.opened.isEmpty());
}

} // namespace
