#include "base/platform/process.h"

#include "process_testsupport.h"

#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;
using namespace ProcessTestSupport;
using platform::RunResult;

namespace {

TEST(RunAndWait, ProgramThatDoesNotExistAnswersMinusOne)
{
    const QString missing = TestEnvironment::root() + "/no/such/program";
    EXPECT_EQ(platform::RunAndWait(missing, {}, 60s), -1);
    const RunResult result = platform::RunProgram(missing, {}, platform::RunOptions{});
    EXPECT_EQ(result.status, RunResult::Status::NotStarted);
    EXPECT_EQ(result.exitCode, -1);
}

TEST(RunAndWait, FileThatIsNotExecutableIsNotStarted)
{
    const QString path = TestEnvironment::writeFile(freshFolder("notexec") + "/tool", "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(platform::RunProgram(path, {}, platform::RunOptions{}).status, RunResult::Status::NotStarted);
}

class ExitCodes : public testing::TestWithParam<int> {};

TEST_P(ExitCodes, PassedThrough)
{
    const int code = GetParam();
    EXPECT_EQ(platform::RunAndWait("/bin/sh", {"-c", QString("exit %1").arg(code)}, 60s, true), code);
}

INSTANTIATE_TEST_SUITE_P(Process, ExitCodes, testing::Values(0, 1, 3, 10, 255));

TEST(RunAndWait, ProcessEndedBySignalIsACrashNotAnExitCode)
{
    const RunResult result = platform::RunProgram("/bin/sh", {"-c", "kill -KILL $$"}, platform::RunOptions{});
    EXPECT_EQ(result.status, RunResult::Status::Crashed);
    EXPECT_EQ(result.exitCode, -1);
}

TEST(RunAndWait, ArgumentsArriveUnchanged)
{
    const QStringList arguments{"two words",  "\"double\" and 'single'", "$HOME $(id) `id`",
                                "a;b|c&d>e", "back\\slash", "",
                                "line\nbreak", "*.doc",     "Bücher €"};
    platform::RunOptions options;
    options.captureOutput = true;
    QStringList printfArguments{"%s\\0"};
    printfArguments += arguments;
    const RunResult result = platform::RunProgram("/usr/bin/printf", printfArguments, options);
    ASSERT_EQ(result.status, RunResult::Status::Finished);
    ASSERT_EQ(result.exitCode, 0);
    QStringList received = QString::fromUtf8(result.output).split(QChar(0));
    ASSERT_EQ(received.takeLast(), QString()); // after the last terminator
    EXPECT_EQ(received, arguments);
}

// Each stream is kept only when asked for, and never mixed with the other.
TEST(RunAndWait, StandardOutputAndErrorAreKeptApartWhenAskedFor)
{
    struct Case {
        bool hidden, output, errors;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, true}, Case{true, true, false},
                         Case{false, true, true}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "hidden " << c.hidden << " output " << c.output << " errors " << c.errors);
        platform::RunOptions options;
        options.hidden = c.hidden;
        options.captureOutput = c.output;
        options.captureErrors = c.errors;
        const RunResult result =
            platform::RunProgram("/bin/sh", {"-c", "echo to-output; echo to-errors >&2; exit 4"}, options);
        ASSERT_EQ(result.status, RunResult::Status::Finished);
        EXPECT_EQ(result.exitCode, 4);
        EXPECT_EQ(result.output, c.output ? QByteArray("to-output\n") : QByteArray());
        EXPECT_EQ(result.errors, c.errors ? QByteArray("to-errors\n") : QByteArray());
    }
}

TEST(RunAndWait, RunsInTheGivenWorkingFolder)
{
    const QString folder = freshFolder("work folder with blanks");
    platform::RunOptions options;
    options.captureOutput = true;
    options.workingFolder = folder;
    const RunResult result = platform::RunProgram("/bin/sh", {"-c", "pwd -P"}, options);
    ASSERT_EQ(result.status, RunResult::Status::Finished);
    EXPECT_EQ(QString::fromUtf8(result.output).trimmed(), QFileInfo(folder).canonicalFilePath());
}

struct TimeoutCase {
    const char *name;
    const char *script; // starts a child, writes its id into "$1", then waits
};

void PrintTo(const TimeoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class TimeLimit : public testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeLimit, EndsTheProcessAndTheProcessesItStarted)
{
    const QString pidFile = freshFolder(QString("timeout-") + GetParam().name) + "/child.pid";
    platform::RunOptions options;
    options.timeout = 1500ms;
    const RunResult result =
        platform::RunProgram("/bin/sh", {"-c", GetParam().script, "sh", pidFile}, options);
    EXPECT_EQ(result.status, RunResult::Status::TimedOut);
    EXPECT_EQ(result.exitCode, -1);

    const qint64 child = waitForPidFile(pidFile);
    ASSERT_GT(child, 0) << "the helper did not start its child in time";
    EXPECT_TRUE(waitUntil([&] { return !isAlive(child); })) << "child " << child << " still runs";
    if (isAlive(child))
        ::kill(static_cast<pid_t>(child), SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    Process, TimeLimit,
    testing::Values(
        TimeoutCase{"sleepingChild", "sleep 60 & echo $! > \"$1\"; wait"},
        TimeoutCase{"childIgnoringTerm", "trap '' TERM; sleep 60 & echo $! > \"$1\"; wait"},
        TimeoutCase{"childInItsOwnSession", "setsid sleep 60 & echo $! > \"$1\"; wait"}),
    [](const testing::TestParamInfo<TimeoutCase> &info) { return std::string(info.param.name); });

TEST(RunAndWait, WorksFromAThreadWithoutEventLoop)
{
    int code = 0;
    QThread *thread = QThread::create([&] { code = platform::RunAndWait("/bin/sh", {"-c", "exit 7"}, 60s, true); });
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(60000)));
    delete thread;
    EXPECT_EQ(code, 7);
}

} // namespace
