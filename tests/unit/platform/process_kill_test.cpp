/*
 * Checks process listing, name matching and killing against real processes. RenamedSleep starts
 * sleep under a chosen file name, so its executable path carries that name, or with a link only
 * its argument0 does. ExecutableNameMatches is checked on a table of prepared ProcessInfo values.
 * KillProcessByName, CountRunningInstances and KillProcessTree are checked by starting processes,
 * acting on them and then using QProcess and isAlive to see which ones ended. Each RenamedSleep
 * still running is killed and collected by its destructor.
 */
#include "base/platform/processes.h"

#include "process_testsupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace ProcessTestSupport;
using platform::ProcessInfo;

namespace {

// A real process started from a renamed copy (or a symbolic link) of sleep.
class RenamedSleep {
public:
    // With asLink the process's executable stays /usr/bin/sleep and only its argument0 is the
    // link's path; an old file at the path is removed first so the link can be made.
    RenamedSleep(const QString &folder, const QString &name, bool asLink = false)
    {
        const QString path = folder + "/" + name;
        if (asLink) {
            QFile::remove(path);
            QFile::link("/usr/bin/sleep", path);
        } else {
            copyProgram("/usr/bin/sleep", folder, name);
        }
        process.start(path, {"60"});
        process.waitForStarted(10000);
    }
    // Kills a process that is still running and waits for it, so a failed test leaves no 60-second
    // sleep behind.
    ~RenamedSleep()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    qint64 pid() const { return process.processId(); }
    bool running() const { return process.state() == QProcess::Running; }
    // Collects the ended process; true when it ended within the limit.
    bool ended() { return process.state() == QProcess::NotRunning || process.waitForFinished(10000); }

    QProcess process;
};

// Whether pid appears in a fresh snapshot; used to confirm a process is visible before acting on
// it.
bool inSnapshot(qint64 pid)
{
    const QList<ProcessInfo> snapshot = platform::ProcessSnapshot();
    return std::any_of(snapshot.begin(), snapshot.end(), [&](const ProcessInfo &p) { return p.pid == pid; });
}

TEST(ProcessSnapshot, ListsTheCallingProcessWithItsExecutable)
{
    const QList<ProcessInfo> snapshot = platform::ProcessSnapshot();
    const auto self = std::find_if(snapshot.begin(), snapshot.end(),
                                   [](const ProcessInfo &p) { return p.pid == ::getpid(); });
    ASSERT_NE(self, snapshot.end());
    EXPECT_EQ(self->parentPid, ::getppid());
    EXPECT_EQ(self->processGroup, ::getpgrp());
    EXPECT_EQ(self->executablePath, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_EQ(self->executableName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_GT(self->startTime, 0u);
}

TEST(ProcessSnapshot, OnlyTheCurrentUsersProcesses)
{
    for (const ProcessInfo &process : platform::ProcessSnapshot()) {
        QFile status("/proc/" + QString::number(process.pid) + "/status");
        if (!status.open(QIODevice::ReadOnly))
            continue; // ended meanwhile
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("\nUid:");
        ASSERT_GE(at, 0);
        // The Uid line holds four ids after its 5-character label; the first one is the real user
        // id.
        const QByteArray realUid = text.mid(at + 5, text.indexOf('\n', at + 1) - at - 5).simplified().split(' ').value(0);
        EXPECT_EQ(realUid.toUInt(), ::getuid()) << process.pid;
    }
}

// One row of the matching table: name becomes the test's name suffix, process is the entry to
// match, wanted is the name asked for and matches is the expected answer.
struct MatchCase {
    const char *name;
    ProcessInfo process;
    const char *wanted;
    bool matches;
};

void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << c.name;
}

// Leaves argument0 and the command name empty unless given, so a row can test the path, argument0
// or command name alone.
ProcessInfo withExecutable(const char *path, const char *argument0 = "", const char *comm = "")
{
    ProcessInfo info;
    info.pid = 4242;
    info.executablePath = QString::fromUtf8(path);
    info.argument0 = QString::fromUtf8(argument0);
    info.commandName = QString::fromUtf8(comm);
    return info;
}

class NameMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(NameMatching, ComparesUpperCased)
{
    EXPECT_EQ(platform::ExecutableNameMatches(GetParam().process, QString::fromUtf8(GetParam().wanted)),
              GetParam().matches);
}

// The rows expect case to be ignored and a trailing .exe on either side to be allowed, while the
// rest must match exactly: a prefix, a longer name, a truncated command name, a bare extension or
// an empty name do not match.
INSTANTIATE_TEST_SUITE_P(
    Processes, NameMatching,
    testing::Values(
        MatchCase{"capitalsByExeName", withExecutable("/tmp/x/GSWIN32C"), "gswin32c.exe", true},
        MatchCase{"sameCaseWithoutExe", withExecutable("/tmp/x/gswin32c"), "gswin32c", true},
        MatchCase{"windowsStyleNameOnDisk", withExecutable("/w/GSWIN32C.EXE"), "gswin32c.exe", true},
        MatchCase{"wholeExecutablePath", withExecutable("/opt/Vell/VellConvertToPDF"),
                  "/opt/vell/vellconverttopdf", true},
        MatchCase{"prefixIsNotEnough", withExecutable("/tmp/x/gswin32c"), "gswin32", false},
        MatchCase{"longerIsNotEnough", withExecutable("/tmp/x/gswin32"), "gswin32c.exe", false},
        MatchCase{"byArgument0", withExecutable("/usr/bin/sleep", "/tmp/l/VELLCONVERTTOPDF", "VELLCONVERTTOPD"),
                  "VellConvertToPDF.exe", true},
        MatchCase{"byCommandName", withExecutable("", "", "gs"), "GS.EXE", true},
        MatchCase{"truncatedCommandNameIsNotEnough", withExecutable("", "", "VellConvertToPD"),
                  "VellConvertToPDF", false},
        MatchCase{"onlyExtensionGiven", withExecutable("/tmp/x/a"), ".exe", false},
        MatchCase{"emptyName", withExecutable("/tmp/x/a"), "", false}),
    [](const testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

TEST(KillProcessByName, EndsProcessesNamedInCapitalsAndSparesOthers)
{
    const QString folder = freshFolder("kill-by-name");
    RenamedSleep first(folder, "GSWIN32C");
    RenamedSleep second(folder, "GSWIN32C");
    RenamedSleep other(folder, "GSWIN32CX");
    ASSERT_TRUE(first.running() && second.running() && other.running());

    // Only the two exact names count; GSWIN32CX differs by a trailing letter and is left running.
    EXPECT_EQ(platform::KillProcessByName("gswin32c.exe"), 2);

    EXPECT_TRUE(first.ended());
    EXPECT_TRUE(second.ended());
    // QProcess reports a process ended by a signal as CrashExit.
    EXPECT_EQ(first.process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(other.running());
    EXPECT_TRUE(isAlive(other.pid()));
}

TEST(KillProcessByName, FindsAProcessStartedThroughALinkByItsArgument0)
{
    const QString folder = freshFolder("kill-by-link");
    RenamedSleep linked(folder, "VELLCONVERTTOPDF", true);
    ASSERT_TRUE(linked.running());
    // The executable is sleep itself, so only argument0 can lead KillProcessByName to this
    // process.
    EXPECT_EQ(platform::KillProcessByName("VellConvertToPDF.exe"), 1);
    EXPECT_TRUE(linked.ended());
}

TEST(KillProcessByName, ProcessIgnoringTerminateIsKilled)
{
    const QString folder = freshFolder("kill-stubborn");
    const QString stubborn = copyProgram("/usr/bin/sleep", folder, "STUBBORN");
    QProcess process;
    // Ignored signals stay ignored across exec, so the sleep itself ignores SIGTERM.
    process.start("/bin/sh", {"-c", "trap '' TERM; exec \"$0\" 60", stubborn});
    ASSERT_TRUE(process.waitForStarted(10000));
    const QByteArray proc = "/proc/" + QByteArray::number(process.processId());
    // Waits until exec has replaced the shell with the copied program and the tested bit of SigIgn
    // is set, so the kill cannot reach the shell before the signal is ignored; the mask is read as
    // hexadecimal after the 7-character label.
    ASSERT_TRUE(waitUntil([&] {
        if (QFile::symLinkTarget(proc + "/exe") != QFileInfo(stubborn).canonicalFilePath())
            return false;
        const QByteArray status = TestEnvironment::readFile(proc + "/status");
        const qsizetype at = status.indexOf("SigIgn:");
        return at >= 0 && (status.mid(at + 7, 17).trimmed().toULongLong(nullptr, 16) & 0x4000) != 0;
    }));
    EXPECT_EQ(platform::KillProcessByName("stubborn"), 1);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    // The test expects the ignored terminate signal to be followed by SIGKILL, which QProcess
    // reports as the exit code of a crash.
    EXPECT_EQ(process.exitCode(), SIGKILL);
}

TEST(KillProcessByName, NeverEndsTheCallingProcess)
{
    const QList<ProcessInfo> snapshot = platform::ProcessSnapshot();
    const auto self = std::find_if(snapshot.begin(), snapshot.end(),
                                   [](const ProcessInfo &p) { return p.pid == ::getpid(); });
    ASSERT_NE(self, snapshot.end());
    // Makes sure the caller's own entry would match its upper-cased name, so the zero below comes
    // from sparing the caller, not from a failed match.
    ASSERT_TRUE(platform::ExecutableNameMatches(*self, self->executableName().toUpper()));
    EXPECT_EQ(platform::TerminateProcesses({*self}), 0);
    EXPECT_TRUE(isAlive(::getpid()));
}

TEST(CountRunningInstances, CountsMatchingProcessesOfTheUser)
{
    const QString folder = freshFolder("count");
    EXPECT_EQ(platform::CountRunningInstances("orvcount"), 0);
    {
        RenamedSleep a(folder, "ORVCOUNT");
        RenamedSleep b(folder, "orvcount");
        RenamedSleep c(folder, "ORVCOUNTER");
        ASSERT_TRUE(a.running() && b.running() && c.running());
        // ORVCOUNT and orvcount both match whatever their case, ORVCOUNTER does not; adding .exe
        // to the wanted name gives the same count.
        EXPECT_EQ(platform::CountRunningInstances("orvcount"), 2);
        EXPECT_EQ(platform::CountRunningInstances("OrvCount.exe"), 2);
        EXPECT_EQ(platform::CountRunningInstances("orvcounter"), 1);
    }
    EXPECT_EQ(platform::CountRunningInstances("orvcount"), 0);
}

TEST(CountRunningInstances, IncludesTheCallingProcess)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_GE(platform::CountRunningInstances(self), 1);
}

TEST(KillProcessTree, EndsTheProcessAndItsDescendantsOnly)
{
    const QString folder = freshFolder("tree");
    const QString pidFile = folder + "/grandchild.pid";
    RenamedSleep bystander(folder, "BYSTANDER");
    QProcess parent;
    // The outer shell starts an inner shell in the background; that shell starts sleep in the
    // background, writes its pid to the file given as $1 and waits.
    parent.start("/bin/sh", {"-c", "sh -c 'sleep 60 & echo $! > \"$1\"; wait' sh \"$1\" & wait", "sh", pidFile});
    ASSERT_TRUE(parent.waitForStarted(10000));
    const qint64 grandchild = waitForPidFile(pidFile);
    ASSERT_GT(grandchild, 0);
    ASSERT_TRUE(inSnapshot(grandchild));

    // At least the outer shell, the inner shell and the sleep must be ended.
    EXPECT_GE(platform::KillProcessTree(parent.processId()), 3);
    EXPECT_TRUE(parent.waitForFinished(10000));
    EXPECT_TRUE(waitUntil([&] { return !isAlive(grandchild); }));
    EXPECT_TRUE(bystander.running());
    // A pid of 0 ends nothing and answers 0.
    EXPECT_EQ(platform::KillProcessTree(0), 0);
}

} // namespace
