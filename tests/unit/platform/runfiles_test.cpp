/*
 * Tests RunFiles, which keeps a record of the files each process notes, so that a later start can
 * remove what ended processes left and keep what running ones still use. OtherRun forks a child
 * that creates and notes files, then signals through one pipe. The child then either exits or
 * blocks on a second pipe until the parent closes its end. The parent waits on the first pipe, so
 * the notes exist before any check runs. The fixture removes everything this process noted after
 * each test.
 */
#include "base/platform/runfiles.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Another process of this program: it makes files, notes them and then either ends without
// removing them (killed, crashed) or waits until told to end.
class OtherRun {
public:
    explicit OtherRun(const QStringList &files, bool waits)
    {
        int ready[2];
        int release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            for (const QString &file : files) {
                // A trailing slash marks a folder; it gets an inner folder, so removal must take
                // away a folder that is not empty.
                if (file.endsWith(QLatin1Char('/')))
                    QDir().mkpath(file + QStringLiteral("inner"));
                else
                    TestEnvironment::writeFile(file, "partial");
                RunFiles::note(file);
            }
            // Tells the parent that every file is made and noted.
            [[maybe_unused]] const ssize_t said = ::write(ready[1], "1", 1);
            char byte;
            // The read returns on a byte or on end of file, so the parent closing its write end
            // releases the child; _exit then ends the child without running the rest of the test
            // program.
            if (waits)
                [[maybe_unused]] const ssize_t heard = ::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char byte = 0;
        // Blocks until the child has noted its files; a return of 0 would mean the child ended
        // without signalling.
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        m_release = release[1];
        // A run that does not wait is reaped here, so it is already dead before any
        // removeLeftovers call.
        if (!waits)
            end();
    }
    ~OtherRun() { end(); }

    // Closing the release pipe lets a waiting child exit, waitpid reaps it, and both fields go
    // back to -1, so the destructor does nothing after an explicit call.
    void end()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
};

class RunFilesTest : public ::testing::Test {
protected:
    // Clears this process's own notes so that one test's files and record do not reach the next.
    void TearDown() override { RunFiles::removeAll(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir{TestEnvironment::root() + "/runfiles-XXXXXX"};
};

} // namespace

TEST_F(RunFilesTest, AnEndedRunsFilesGoAndARunningRunsStay)
{
    const QString deadFile = path(".book-dead.epub");
    const QString deadFolder = path("ebook-dead/");
    const QString liveFile = path(".book-live.epub");
    OtherRun dead({deadFile, deadFolder}, false);
    OtherRun live({liveFile}, true);
    const QString bystander = TestEnvironment::writeFile(path("book.epub"), "the user's");

    const QStringList removed = RunFiles::removeLeftovers();
    EXPECT_FALSE(QFileInfo::exists(deadFile));
    EXPECT_FALSE(QFileInfo::exists(deadFolder));
    EXPECT_TRUE(QFileInfo::exists(liveFile)) << "a running process's file was removed";
    EXPECT_TRUE(QFileInfo::exists(bystander));
    // Two entries are expected, the dead run's file and folder; the live file and the never-noted
    // bystander are not counted.
    EXPECT_EQ(removed.size(), 2) << removed.join(' ').toStdString();
    // The ended run's record went with its files; the running one's stays.
    EXPECT_EQ(QDir(RunFiles::recordFolder()).entryList(QDir::Files).size(), 1);

    live.end();
    // Once live has exited, its files count as leftovers like any ended run's.
    RunFiles::removeLeftovers();
    EXPECT_FALSE(QFileInfo::exists(liveFile));
    EXPECT_TRUE(QDir(RunFiles::recordFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(RunFilesTest, ThisProcessRemovesWhatItNotedAndKeepsWhatItForgot)
{
    // The newline in the name checks that such a path is noted and forgotten as one entry.
    const QString kept = TestEnvironment::writeFile(path("line\nbreak.epub"), "a book");
    const QString partial = TestEnvironment::writeFile(path(".partial.epub"), "");
    const QString removedEarly = TestEnvironment::writeFile(path("copy.pdf"), "%PDF-");
    ASSERT_TRUE(RunFiles::note(kept));
    ASSERT_TRUE(RunFiles::note(partial));
    ASSERT_TRUE(RunFiles::note(removedEarly));

    // While this process runs, a start of another finds its files in use.
    RunFiles::removeLeftovers();
    // This process is still running, so its own notes count as in use and are not removed.
    EXPECT_TRUE(QFileInfo::exists(partial));

    RunFiles::remove(removedEarly);
    EXPECT_FALSE(QFileInfo::exists(removedEarly));
    // forget drops the note but leaves the file, so removeAll keeps it.
    RunFiles::forget(kept);
    RunFiles::removeAll();
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_TRUE(QDir(RunFiles::recordFolder()).entryList(QDir::Files).isEmpty());
}
