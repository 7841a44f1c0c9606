/*
 * Checks RunAndWait and RunProgram by starting real programs, mostly /bin/sh with short scripts.
 * The tests cover how a result's status and exit code report programs that cannot start, finish,
 * crash or run out of time, and how RunOptions control capture, merging, working folder,
 * environment, time limit and the started callback. RunResult's lastErrorLine and describeFailure
 * are checked on results that the tests fill in and on results that programs produce.
 */
#include "base/platform/process.h"
#include "base/platform/runprogram.h"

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
    // RunAndWait answers -1 in the same case where RunProgram reports NotStarted with exit code
    // -1.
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
    // A killed process has no exit code, so -1 is reported along with Crashed.
    EXPECT_EQ(result.exitCode, -1);
}

TEST(RunAndWait, ArgumentsArriveUnchanged)
{
    // Quotes, shell substitutions, separators, a backslash, an empty string, a line break, a
    // wildcard and non-ASCII text would each change if a shell read them.
    const QStringList arguments{"two words",  "\"double\" and 'single'", "$HOME $(id) `id`",
                                "a;b|c&d>e", "back\\slash", "",
                                "line\nbreak", "*.doc",     "Bücher €"};
    platform::RunOptions options;
    options.captureOutput = true;
    // printf repeats the format for every argument, so each one is written followed by a zero
    // byte.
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
    // Five of the eight flag combinations; output and errors are expected exactly when their
    // capture flag is set, whatever hidden is.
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
    // pwd -P prints the physical folder, so it is compared with the canonical path.
    const RunResult result = platform::RunProgram("/bin/sh", {"-c", "pwd -P"}, options);
    ASSERT_EQ(result.status, RunResult::Status::Finished);
    EXPECT_EQ(QString::fromUtf8(result.output).trimmed(), QFileInfo(folder).canonicalFilePath());
}

TEST(RunAndWait, GivenEnvironmentReplacesOurs)
{
    QProcessEnvironment environment;
    environment.insert("ORVALIS_PROBE", "given value");
    platform::RunOptions options;
    options.captureOutput = true;
    options.environment = environment;
    // Set in our own environment only; it must not reach the program, whose environment is just
    // the given one.
    qputenv("ORVALIS_OURS", "ours");
    const RunResult result =
        platform::RunProgram("/bin/sh", {"-c", "printf '%s|%s' \"$ORVALIS_PROBE\" \"$ORVALIS_OURS\""}, options);
    // Unset before the assertions, which may return early, so the variable does not outlive the
    // test.
    qunsetenv("ORVALIS_OURS");
    ASSERT_EQ(result.status, RunResult::Status::Finished);
    EXPECT_EQ(result.output, QByteArray("given value|"));
}

TEST(RunAndWait, MergedErrorsKeepTheOrderWritten)
{
    platform::RunOptions options;
    options.captureOutput = true;
    options.captureErrors = true;
    options.mergeErrors = true;
    const RunResult result =
        platform::RunProgram("/bin/sh", {"-c", "echo one; echo two >&2; echo three; echo four >&2"}, options);
    ASSERT_EQ(result.status, RunResult::Status::Finished);
    // Merged errors arrive in the output in the order they were written, and the test expects
    // lastErrorLine to find "four" there even though errors stays empty.
    EXPECT_EQ(result.output, QByteArray("one\ntwo\nthree\nfour\n"));
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_EQ(result.lastErrorLine(), QString("four"));
}

TEST(RunAndWait, TellsTheProcessIdOnceTheProgramRuns)
{
    qint64 told = 0;
    platform::RunOptions options;
    options.captureOutput = true;
    options.started = [&told](qint64 pid) { told = pid; };
    const RunResult result = platform::RunProgram("/bin/sh", {"-c", "echo $$"}, options);
    ASSERT_EQ(result.status, RunResult::Status::Finished);
    EXPECT_GT(told, 0);
    // The shell prints its own pid, so the callback must get the program's own process id.
    EXPECT_EQ(result.output.trimmed().toLongLong(), told);
}

TEST(RunResult, LastErrorLineIsTheLastNonBlankOneShortened)
{
    struct Case {
        QByteArray errors;
        QString expected;
    };
    const QByteArray longLine(400, 'x');
    // Rows: trailing blank lines and spaces are dropped, empty gives empty, a last line without a
    // line end counts, a CR before LF is dropped, the text is read as UTF-8, and a 400-character
    // line is cut to 300.
    for (const Case &c :
         {Case{"first\n  last reason \n\n \t\n", "last reason"}, Case{"", ""},
          Case{"only, no line end", "only, no line end"}, Case{"a\r\nb\r\n", "b"},
          Case{"caf\xC3\xA9\n", QString::fromUtf8("caf\xC3\xA9")}, Case{longLine + "\n", QString(300, 'x')}}) {
        SCOPED_TRACE(c.errors.toStdString());
        RunResult result;
        result.errors = c.errors;
        EXPECT_EQ(result.lastErrorLine(), c.expected);
    }
}

TEST(RunResult, DescribesEachWayOfFailing)
{
    struct Case {
        const char *script;
        std::chrono::milliseconds timeout;
        const char *expected;
    };
    // The first row expects the last non-blank error line to be preferred to the exit code, the
    // second falls back to the code when nothing went to errors, and the last ends a 30-second
    // sleep with a 300 ms limit.
    for (const Case &c :
         {Case{"echo progress; echo 'bad input' >&2; echo ' ' >&2; exit 2", 60s, "tool failed: bad input"},
          Case{"echo only output; exit 2", 60s, "tool failed with exit code 2"},
          Case{"kill -KILL $$", 60s, "tool crashed"}, Case{"sleep 30", 300ms, "tool ran out of time"}}) {
        SCOPED_TRACE(c.script);
        platform::RunOptions options;
        options.captureOutput = true;
        options.captureErrors = true;
        options.timeout = c.timeout;
        EXPECT_EQ(platform::RunProgram("/bin/sh", {"-c", c.script}, options).describeFailure("tool"),
                  QString(c.expected));
    }
    const RunResult missing =
        platform::RunProgram(TestEnvironment::root() + "/no/such/program", {}, platform::RunOptions{});
    // Only the prefix is fixed; the reason after it is not compared.
    EXPECT_TRUE(missing.describeFailure("tool").startsWith("tool could not be started: "))
        << missing.describeFailure("tool").toStdString();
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
    // The script gets sh as $0 and the pid file as $1; it waits on a 60-second sleep, so the 1.5 s
    // limit is what ends the run.
    const RunResult result =
        platform::RunProgram("/bin/sh", {"-c", GetParam().script, "sh", pidFile}, options);
    EXPECT_EQ(result.status, RunResult::Status::TimedOut);
    EXPECT_EQ(result.exitCode, -1);

    const qint64 child = waitForPidFile(pidFile);
    ASSERT_GT(child, 0) << "the helper did not start its child in time";
    // Ending the program must also end the sleep it started, within waitUntil's 10 s.
    EXPECT_TRUE(waitUntil([&] { return !isAlive(child); })) << "child " << child << " still runs";
    // Kills a surviving sleep so a failure leaves nothing running.
    if (isAlive(child))
        ::kill(static_cast<pid_t>(child), SIGKILL);
}

// The rows make the child harder to reach: a plain background sleep, one that inherits an ignored
// terminate signal, and one moved into a new session by setsid.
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
    // QThread::create runs only the lambda, with no event loop, so RunAndWait must finish without
    // one.
    QThread *thread = QThread::create([&] { code = platform::RunAndWait("/bin/sh", {"-c", "exit 7"}, 60s, true); });
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(60000)));
    delete thread;
    EXPECT_EQ(code, 7);
}

} // namespace
