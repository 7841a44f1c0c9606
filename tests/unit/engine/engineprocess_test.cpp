// The channel to the engine process, exercised with ordinary programs in the engine's place.

#include "engine/engineprocess.h"
#include "testenv.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using engine::EngineProcess;
using namespace std::chrono_literals;

// /bin/cat writes back each line it reads, so the two lines return in the order sent. They come
// back without a line end, so sendLine ends each line and readLine hands it back without that end.
TEST(EngineProcess, LinesGoThereAndBack)
{
    QTemporaryDir folder;
    EngineProcess process;
    QString error;
    // start takes the program, its arguments and a log file path, and fills error on failure.
    ASSERT_TRUE(process.start("/bin/cat", {}, folder.filePath("log"), &error)) << error.toStdString();
    ASSERT_TRUE(process.sendLine(R"({"cmd":"ping"})"));
    ASSERT_TRUE(process.sendLine("second"));
    QByteArray line;
    ASSERT_EQ(process.readLine(&line, 30s), EngineProcess::ReadStatus::Line);
    EXPECT_EQ(line, QByteArray(R"({"cmd":"ping"})"));
    ASSERT_EQ(process.readLine(&line, 30s), EngineProcess::ReadStatus::Line);
    EXPECT_EQ(line, QByteArray("second"));
}

// cat waits for input that never comes, so readLine gives TimedOut after 100 ms, and the process
// is still running afterwards.
TEST(EngineProcess, SilenceRunsIntoTheTimeLimit)
{
    QTemporaryDir folder;
    EngineProcess process;
    QString error;
    ASSERT_TRUE(process.start("/bin/cat", {}, folder.filePath("log"), &error));
    QByteArray line;
    EXPECT_EQ(process.readLine(&line, 100ms), EngineProcess::ReadStatus::TimedOut);
    EXPECT_FALSE(process.hasEnded());
}

// A dead engine is reported, and writing to it does not take the client down (SIGPIPE).
TEST(EngineProcess, KilledProcessEndsTheChannel)
{
    QTemporaryDir folder;
    EngineProcess process;
    QString error;
    ASSERT_TRUE(process.start("/bin/cat", {}, folder.filePath("log"), &error));
    // The pid is read before kill so that the /proc check can show the process is really gone, not
    // only marked as ended.
    const pid_t pid = process.pid();
    process.kill();
    EXPECT_TRUE(process.hasEnded());
    EXPECT_FALSE(QDir(QString("/proc/%1").arg(pid)).exists());
    // Writing to the dead process returns false and does not end the test.
    EXPECT_FALSE(process.sendLine("anyone there?"));
    QByteArray line;
    // An ended channel gives Ended, not TimedOut.
    EXPECT_EQ(process.readLine(&line, 1s), EngineProcess::ReadStatus::Ended);
}

TEST(EngineProcess, ProgramThatEndsByItselfIsSeenEnding)
{
    QTemporaryDir folder;
    EngineProcess process;
    QString error;
    // /bin/true exits without writing. readLine then reports Ended, waitForEnd confirms the exit,
    // and sendLine afterwards returns false.
    ASSERT_TRUE(process.start("/bin/true", {}, folder.filePath("log"), &error));
    QByteArray line;
    EXPECT_EQ(process.readLine(&line, 30s), EngineProcess::ReadStatus::Ended);
    EXPECT_TRUE(process.waitForEnd(30s));
    EXPECT_FALSE(process.sendLine("late"));
}

// Standard error goes to the log file, never into the answers.
TEST(EngineProcess, StandardErrorGoesToTheLog)
{
    QTemporaryDir folder;
    EngineProcess process;
    QString error;
    const QString missing = folder.filePath("no-such-file");
    // ls with a missing path writes its complaint only to standard error. readLine gets no line
    // and Ended, while the log file receives the complaint naming the file.
    ASSERT_TRUE(process.start("/bin/ls", {missing}, folder.filePath("log"), &error));
    QByteArray line;
    EXPECT_EQ(process.readLine(&line, 30s), EngineProcess::ReadStatus::Ended);
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(process.waitForEnd(30s));
    EXPECT_TRUE(TestEnvironment::readFile(folder.filePath("log")).contains("no-such-file"));
}

TEST(EngineProcess, MissingProgramIsReported)
{
    QTemporaryDir folder;
    EngineProcess process;
    QString error;
    // The error names the program path that could not be started, and hasEnded is true although
    // nothing ran.
    EXPECT_FALSE(process.start(folder.filePath("vellengine"), {}, folder.filePath("log"), &error));
    EXPECT_TRUE(error.contains(folder.filePath("vellengine"))) << error.toStdString();
    EXPECT_TRUE(process.hasEnded());
}
