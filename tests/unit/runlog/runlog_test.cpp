/*
 * Tests the run log, which appends one line per call to a log file for the day of the given time.
 * Each line is stamped with that time, ends in CR LF, and goes into the current work folder. The
 * fixture points the work folder at a fresh temporary directory before each test and clears it
 * afterwards. The tests cover splitting the log by date, appending to an existing file, the
 * fallbacks for an invalid time and for an unknown work folder, silent loss when the folder is
 * missing, and whole lines under concurrent threads and processes.
 */
#include "base/runlog/runlog.h"
#include "testenv.h"
#include "base/workfolder/workfolder.h"
#include "base/platform/userfolders.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using TestEnvironment::readFile;

namespace {

class RunLog : public ::testing::Test {
protected:
    // The trailing slash matters because the tests build file paths by plain concatenation with
    // folder().
    void SetUp() override { WorkFolder.set(m_dir.path() + "/"); }
    // Clearing the work folder keeps later tests from writing into this directory after it has
    // been removed.
    void TearDown() override { WorkFolder.set(QString()); }
    QString folder() const { return m_dir.path() + "/"; }

    QTemporaryDir m_dir;
};

QDateTime at(int y, int m, int d, int hh, int mm, int ss)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

} // namespace

TEST_F(RunLog, OneFileADayWithStampedCrLfLines)
{
    // The second and third writes are one second apart but fall on different dates, so they land
    // in two files. Trailing spaces in the message are kept.
    WriteRunLogAt(at(2024, 1, 31, 9, 5, 7), "Orvalis0: CreatetmpFolder OK ");
    WriteRunLogAt(at(2024, 1, 31, 23, 59, 59), "Orvalis:-Get G_CreatePdf OK MSG ");
    WriteRunLogAt(at(2024, 2, 1, 0, 0, 0), "after midnight");

    EXPECT_EQ(readFile(folder() + "Korvena 2024_01_31.log"),
              QByteArray("2024-01-31 09:05:07: Orvalis0: CreatetmpFolder OK \r\n"
                         "2024-01-31 23:59:59: Orvalis:-Get G_CreatePdf OK MSG \r\n"));
    EXPECT_EQ(readFile(folder() + "Korvena 2024_02_01.log"), QByteArray("2024-02-01 00:00:00: after midnight\r\n"));
}

TEST_F(RunLog, AppendsToWhatTheDaysFileHolds)
{
    // The day's file already holds a line, and the new line must be appended after it rather than
    // replace it.
    TestEnvironment::writeFile(folder() + "Korvena 2024_03_05.log", "earlier\r\n");
    WriteRunLogAt(at(2024, 3, 5, 14, 0, 1), "Orvalis:-Convert File:  /d/a.docx to ePUB finished! ");
    EXPECT_EQ(readFile(folder() + "Korvena 2024_03_05.log"),
              QByteArray("earlier\r\n2024-03-05 14:00:01: Orvalis:-Convert File:  /d/a.docx to ePUB finished! \r\n"));
}

TEST_F(RunLog, ALineBreakInTheMessageStaysInTheFile)
{
    // A line break inside the message is written as it is, with no escaping; only the final CR LF
    // is added.
    WriteRunLogAt(at(2024, 5, 6, 7, 8, 9), "first\r\nsecond");
    EXPECT_EQ(readFile(folder() + "Korvena 2024_05_06.log"), QByteArray("2024-05-06 07:08:09: first\r\nsecond\r\n"));
}

TEST_F(RunLog, WithoutAValidTimeTheNameAndStampFallBack)
{
    // An invalid time drops the date from the file name and leaves the stamp empty, so only ": x"
    // and CR LF remain.
    EXPECT_EQ(RunLogFilePath(folder(), QDateTime()), folder() + "Korvena.log");
    EXPECT_EQ(RunLogLine(QDateTime(), "x"), QByteArray(": x\r\n"));
    // A folder given without a trailing slash still yields the same path.
    EXPECT_EQ(RunLogFilePath(m_dir.path(), at(2024, 1, 31, 0, 0, 0)), folder() + "Korvena 2024_01_31.log");
}

// Before the exchange files name the work folder in use, a line goes to the work folder
// that exists, and without one to the program's data folder: never to the current folder,
// which may be the read-only program folder.
TEST_F(RunLog, BeforeTheWorkFolderIsKnownLinesGoToTheOneThatExistsElseTheDataFolder)
{
    // The work folder is made unknown, and the current folder is set to the empty temporary
    // directory, so any line written to the current folder would show up there.
    WorkFolder.set(QString());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const QString fallback = RunLogFallbackFolder();
    // The fallback folder lies in the user's data folder, outside the temporary directory, so a
    // file left by an earlier run is removed first.
    QFile::remove(fallback + "Korvena 2024_07_08.log");
    WriteRunLogAt(at(2024, 7, 8, 1, 2, 3), "early");
    // Creating this folder between the two writes shows that the choice of folder is made again on
    // each write.
    const QString onC = WorkFolderOnDrive(QLatin1Char('C'));
    ASSERT_TRUE(QDir().mkpath(onC));
    WriteRunLogAt(at(2024, 7, 8, 1, 2, 4), "found");
    // The current folder is restored before the checks, so a failing expectation does not leave it
    // pointing at the temporary directory.
    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty()) << "a line went to the current folder";
    EXPECT_EQ(fallback, platform::UserFolders::data() + "/Korvena/");
    EXPECT_EQ(readFile(fallback + "Korvena 2024_07_08.log"), QByteArray("2024-07-08 01:02:03: early\r\n"));
    EXPECT_EQ(readFile(onC + "Korvena 2024_07_08.log"), QByteArray("2024-07-08 01:02:04: found\r\n"));
    // These folders are outside the temporary directory and are not removed with it.
    QDir(onC).removeRecursively();
    QFile::remove(fallback + "Korvena 2024_07_08.log");
}

TEST_F(RunLog, AMissingWorkFolderLosesTheLineSilently)
{
    // The folder does not exist, and the writer must not create it.
    WorkFolder.set(folder() + "gone/");
    WriteRunLog("lost");
    EXPECT_FALSE(QDir(folder() + "gone").exists());
}

// Threads of this process and other processes append to the same day's file at once:
// every line arrives whole, none is lost.
TEST_F(RunLog, ConcurrentWritersLoseNoLine)
{
    // In total 3 × 300 + 4 × 300 = 2100 lines are expected in one file.
    constexpr int Processes = 3;
    constexpr int Threads = 4;
    constexpr int LinesEach = 300;
    const QDateTime when = at(2024, 9, 10, 11, 12, 13);

    QList<pid_t> children;
    for (int p = 0; p < Processes; ++p) {
        // Each child writes and then calls _exit. Exiting that way skips the test framework's
        // teardown and the temporary directory's destructor, which would otherwise delete the
        // parent's folder while the test is still running.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < LinesEach; ++i)
                WriteRunLogAt(when, QStringLiteral("process %1 line %2").arg(p).arg(i));
            ::_exit(0);
        }
        children.append(pid);
    }
    QList<QThread *> threads;
    for (int t = 0; t < Threads; ++t) {
        // The thread index and time are captured by value, because the loop variable changes
        // before the threads run.
        threads.append(QThread::create([t, when] {
            for (int i = 0; i < LinesEach; ++i)
                WriteRunLogAt(when, QStringLiteral("thread %1 line %2").arg(t).arg(i));
        }));
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        EXPECT_TRUE(thread->wait(QDeadlineTimer(60000)));
        delete thread;
    }
    for (pid_t child : children) {
        int status = 0;
        QDeadlineTimer deadline(60000);
        // waitpid has no timeout, so the child is polled with WNOHANG against a 60-second
        // deadline, and a hung writer is killed instead of blocking the test.
        while (::waitpid(child, &status, WNOHANG) == 0 && !deadline.hasExpired())
            QThread::msleep(10);
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "a writer process did not finish";
        }
    }

    // Splitting at LF leaves one empty element after the final line break, which is why the count
    // below subtracts one.
    const QList<QByteArray> lines = readFile(folder() + "Korvena 2024_09_10.log").split('\n');
    QSet<QByteArray> seen;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        // Every piece must start with the full stamp and end in CR. Interleaved or torn writes
        // would break one of these checks.
        ASSERT_TRUE(line.startsWith("2024-09-10 11:12:13: ") && line.endsWith('\r')) << line.toStdString();
        seen.insert(line);
    }
    EXPECT_EQ(lines.size() - 1, (Processes + Threads) * LinesEach);
    // Each message is distinct, so 2100 distinct lines means none was lost or written twice.
    EXPECT_EQ(seen.size(), (Processes + Threads) * LinesEach);
    EXPECT_TRUE(seen.contains("2024-09-10 11:12:13: process 2 line 299\r"));
    EXPECT_TRUE(seen.contains("2024-09-10 11:12:13: thread 3 line 0\r"));
}
