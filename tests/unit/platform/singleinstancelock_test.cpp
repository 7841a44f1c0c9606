/*
 * Tests SingleInstanceLock, a named lock file plus a socket path in the user's runtime folder,
 * held by one holder at a time both within a process and across processes. The fixture points
 * XDG_RUNTIME_DIR at a fresh temporary folder for every test. The cross-process test starts this
 * same binary as a child running the disabled Holder test. That child takes the lock, prints held
 * and sleeps, and the parent kills it to show that the lock frees when its holder dies.
 */
#include "base/platform/singleinstancelock.h"

#include "platformtesthelpers.h"
#include "testenv.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace platform;
using PlatformTest::ScopedEnv;
using Result = SingleInstanceLock::Result;

namespace {

// The child learns its runtime folder through this variable and copies it into XDG_RUNTIME_DIR
// itself.
const char kRuntimeVariable[] = "ORVALIS_TEST_RUNTIME";

class SingleInstanceLockTest : public ::testing::Test {
protected:
    QTemporaryDir m_runtime{TestEnvironment::root() + "/run-XXXXXX"};
    ScopedEnv m_variable{"XDG_RUNTIME_DIR", m_runtime.path()};
};

} // namespace

// Child: holds the lock "Orvalis" in the runtime folder it is given until it is killed
// (or a minute has passed).
TEST(SingleInstanceChild, DISABLED_Holder)
{
    // The DISABLED_ prefix keeps this out of normal runs, and this guard skips it when it is run
    // by hand outside a parent test.
    if (!PlatformTest::isChild())
        GTEST_SKIP() << "runs only as a child of the lock tests";
    qputenv("XDG_RUNTIME_DIR", qgetenv(kRuntimeVariable));
    SingleInstanceLock lock("Orvalis");
    ASSERT_EQ(lock.acquire(), Result::Acquired);
    // The parent waits for this exact line, so it is flushed at once rather than left in the
    // stdout buffer.
    printf("held\n");
    fflush(stdout);
    // Sleeping keeps the lock held until the parent kills the process.
    QThread::sleep(60);
}

TEST_F(SingleInstanceLockTest, SecondHolderInTheSameProcessIsRefusedUntilRelease)
{
    SingleInstanceLock first("Orvalis");
    SingleInstanceLock second("Orvalis");
    EXPECT_EQ(first.acquire(), Result::Acquired);
    EXPECT_EQ(first.acquire(), Result::Acquired) << "asking again changes nothing";
    EXPECT_EQ(first.filePath(), m_runtime.path() + "/Orvalis.lock");
    EXPECT_EQ(second.channelPath(), m_runtime.path() + "/Orvalis.socket");
    // Refused even though both objects live in this same process.
    EXPECT_EQ(second.acquire(), Result::HeldElsewhere);
    // A different name is a separate lock and is unaffected.
    EXPECT_EQ(SingleInstanceLock("Another").acquire(), Result::Acquired);
    first.release();
    EXPECT_EQ(second.acquire(), Result::Acquired);
}

TEST_F(SingleInstanceLockTest, HeldByAnotherProcessUntilItDies)
{
    std::unique_ptr<QProcess> child = PlatformTest::startChild("SingleInstanceChild.DISABLED_Holder",
                                                               {{kRuntimeVariable, m_runtime.path()}});
    QByteArray out;
    ASSERT_TRUE(PlatformTest::waitForOutput(*child, "held\n", 1, out)) << out.toStdString();

    SingleInstanceLock lock("Orvalis");
    EXPECT_EQ(lock.acquire(), Result::HeldElsewhere);
    EXPECT_FALSE(lock.isHeld());
    // The refused object can still report which process holds the lock.
    EXPECT_EQ(lock.holderProcess(), child->processId()) << "a second start names the holder";

    ::kill(pid_t(child->processId()), SIGKILL);
    ASSERT_TRUE(child->waitForFinished(30000));
    EXPECT_EQ(lock.acquire(), Result::Acquired);
    EXPECT_TRUE(QFileInfo::exists(m_runtime.path() + "/Orvalis.lock"));
    EXPECT_EQ(lock.holderProcess(), QCoreApplication::applicationPid()) << "the dead holder's number stayed";
}

TEST_F(SingleInstanceLockTest, NamesStayInsideTheRuntimeFolder)
{
    // Parent references, a slash, an empty name and a leading dot must all map to a file directly
    // in the runtime folder whose name does not start with a dot.
    for (const QString name : {"../../etc/x", "a/b", "", ".hidden"}) {
        const QFileInfo file(SingleInstanceLock(name).filePath());
        EXPECT_EQ(file.absolutePath(), m_runtime.path()) << name.toStdString();
        EXPECT_FALSE(file.fileName().startsWith('.')) << name.toStdString();
    }
}

TEST_F(SingleInstanceLockTest, WithoutRuntimeFolderThePrivateTempFolderServes)
{
    QTemporaryDir tmp(TestEnvironment::root() + "/tmp-XXXXXX");
    ScopedEnv tmpdir("TMPDIR", tmp.path());
    ScopedEnv unset("XDG_RUNTIME_DIR", QString());
    SingleInstanceLock lock("Orvalis");
    EXPECT_EQ(lock.acquire(), Result::Acquired);
    // With XDG_RUNTIME_DIR unset, the lock goes under TMPDIR in a folder named after the effective
    // user id, so uid 1000 gives orvalis-1000.
    EXPECT_EQ(QFileInfo(lock.filePath()).absolutePath(), tmp.path() + "/orvalis-" + QString::number(::geteuid()));
}
