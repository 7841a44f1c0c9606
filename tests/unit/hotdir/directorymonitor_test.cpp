/*
 * Drives DirectoryMonitor against real temporary folders. Each test sets directory and
 * includeSubdirectories, calls Start, changes files, and collects every DirChange signal as an
 * (action, name) record. The fixture's handler also fails the test if a signal reaches it on any
 * thread but the application's main thread. waitFor spins a local event loop until a matching
 * record is seen or ten seconds pass, so delivery through the event loop is what the tests
 * observe. Several tests compare the complete record list, so any extra record, such as a
 * modification, fails them.
 */
#include "base/hotdir/directorymonitor.h"

#include "testenv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One DirChange signal. Equality lets gtest compare whole record sequences at once.
struct Record {
    int action;
    QString name;
    bool operator==(const Record &other) const { return action == other.action && name == other.name; }
};

// gtest calls this overload to print records readably in failure messages.
void PrintTo(const Record &r, std::ostream *os)
{
    *os << "{" << r.action << ", " << r.name.toStdString() << "}";
}

class DirectoryMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        root = folder.path();
        // The handler checks the delivering thread on every signal, so a signal emitted straight
        // from the monitor's wait thread would fail whichever test caused it.
        QObject::connect(&monitor, &DirectoryMonitor::DirChange, [this](int action, const QString &name) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            records.push_back({action, name});
        });
    }

    // Both fields are set before each Start. SubfoldersOnlyWhenAsked stops and starts again to
    // change includeSubdirectories.
    void start(bool subtree = false)
    {
        monitor.directory = root;
        monitor.includeSubdirectories = subtree;
        monitor.Start();
    }

    // Returns the full path written. StartFailuresLeaveNothingRunning uses that path as a
    // directory that is really a plain file.
    QString write(const QString &relative, const QByteArray &bytes = "content")
    {
        return TestEnvironment::writeFile(root + QLatin1Char('/') + relative, bytes);
    }

    // Handles events until a record with this name arrived (at most a generous while). Woken by
    // each record rather than polling: a flood of records arrives one event at a time.
    bool waitFor(const QString &name, int action = -1)
    {
        // A negative action matches a record of any action with that name.
        const auto arrived = [&] {
            return std::any_of(records.begin(), records.end(), [&](const Record &r) {
                return r.name == name && (action < 0 || r.action == action);
            });
        };
        // The record may already be there, for example one delivered during Stop, and then the
        // loop is never entered.
        if (arrived())
            return true;
        QEventLoop loop;
        // Ten seconds is the upper bound. The loop is the context object of both connections, so
        // they are dropped when it goes out of scope.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QObject::connect(&monitor, &DirectoryMonitor::DirChange, &loop, [&] {
            if (arrived())
                loop.quit();
        });
        loop.exec();
        // After a timeout this returns false, so the caller's assertion fails instead of hanging.
        return arrived();
    }

    // Names are relative to the watched folder, for example "sub/inner2.docx" when subfolders are
    // watched.
    std::vector<Record> named(const QString &name) const
    {
        std::vector<Record> found;
        for (const Record &r : records)
            if (r.name == name)
                found.push_back(r);
        return found;
    }

    // Records outlive the monitor: its end still hands over what arrived.
    std::vector<Record> records;
    QTemporaryDir folder;
    QString root;
    DirectoryMonitor monitor;
};

// A file held open for writing produces no record; it is reported only when closed.
TEST_F(DirectoryMonitorTest, FileCountsAsAddedWhenClosedAfterWriting)
{
    start();
    const QByteArray path = QFile::encodeName(root + QStringLiteral("/copying.docx"));
    // A raw descriptor keeps the file open for writing while marker.txt is written and closed.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "half", 4), 4);
    // A file written and closed after the copy began is reported first: the copy is not.
    write(QStringLiteral("marker.txt"));
    ASSERT_TRUE(waitFor(QStringLiteral("marker.txt")));
    EXPECT_TRUE(named(QStringLiteral("copying.docx")).empty());

    ::close(fd);
    ASSERT_TRUE(waitFor(QStringLiteral("copying.docx")));
    // Exactly one Added record for the file, so the earlier write produced none.
    EXPECT_EQ(named(QStringLiteral("copying.docx")), (std::vector<Record>{{DirectoryAdded, "copying.docx"}}));
}

// The three records must arrive in the order the files were written, and nothing else may arrive.
TEST_F(DirectoryMonitorTest, RecordsArriveInOrder)
{
    start();
    write(QStringLiteral("a.docx"));
    write(QStringLiteral("b.doc"));
    write(QStringLiteral("c.rtf"));
    ASSERT_TRUE(waitFor(QStringLiteral("c.rtf")));
    EXPECT_EQ(records, (std::vector<Record>{{DirectoryAdded, "a.docx"}, {DirectoryAdded, "b.doc"}, {DirectoryAdded, "c.rtf"}}));
}

// A file moved in from outside is RenamedNew. A rename inside the folder gives RenamedOld then
// RenamedNew, removal gives Removed, and a new folder gives Added. Since records arrive in order,
// waiting for the last one is enough.
TEST_F(DirectoryMonitorTest, MovesDeletesAndFoldersHaveTheirActions)
{
    QTemporaryDir outside;
    const QString source = TestEnvironment::writeFile(outside.path() + QStringLiteral("/in.docx"), "x");
    start();
    ASSERT_TRUE(QFile::rename(source, root + QStringLiteral("/in.docx")));
    ASSERT_TRUE(QFile::rename(root + QStringLiteral("/in.docx"), root + QStringLiteral("/renamed.docx")));
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/renamed.docx")));
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("newfolder")));
    ASSERT_TRUE(waitFor(QStringLiteral("newfolder")));
    EXPECT_EQ(records, (std::vector<Record>{{DirectoryRenamedNew, "in.docx"},
                                            {DirectoryRenamedOld, "in.docx"},
                                            {DirectoryRenamedNew, "renamed.docx"},
                                            {DirectoryRemoved, "renamed.docx"},
                                            {DirectoryAdded, "newfolder"}}));
}

TEST_F(DirectoryMonitorTest, SubfoldersOnlyWhenAsked)
{
    // The subfolder exists before Start, so only the option decides whether its files are
    // reported.
    write(QStringLiteral("sub/keep.txt"));
    start(false);
    write(QStringLiteral("sub/inner.docx"));
    write(QStringLiteral("after.txt"));
    // after.txt is reported after the subfolder write, showing the monitor had time. Neither the
    // relative name nor the bare name of inner.docx appears.
    ASSERT_TRUE(waitFor(QStringLiteral("after.txt")));
    EXPECT_TRUE(named(QStringLiteral("sub/inner.docx")).empty());
    EXPECT_TRUE(named(QStringLiteral("inner.docx")).empty());
    monitor.Stop();

    // Records from the first run are cleared so that only the second run is checked.
    records.clear();
    start(true);
    write(QStringLiteral("sub/inner2.docx"));
    EXPECT_TRUE(waitFor(QStringLiteral("sub/inner2.docx"), DirectoryAdded));
}

TEST_F(DirectoryMonitorTest, NewSubfoldersAreWatchedWithWhatTheyAlreadyHold)
{
    start(true);
    // mkpath creates two folder levels at once. The file in the deeper one is still reported with
    // its full relative path.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("fresh/deeper")));
    write(QStringLiteral("fresh/deeper/late.docx"));
    EXPECT_TRUE(waitFor(QStringLiteral("fresh/deeper/late.docx"), DirectoryAdded));

    // A whole folder moved in brings its documents along.
    QTemporaryDir outside;
    TestEnvironment::writeFile(outside.path() + QStringLiteral("/pack/one.doc"), "1");
    ASSERT_TRUE(QFile::rename(outside.path() + QStringLiteral("/pack"), root + QStringLiteral("/pack")));
    // The document inside the moved-in folder is reported as RenamedNew. The later file in that
    // folder is reported as Added, so the moved folder is watched too.
    EXPECT_TRUE(waitFor(QStringLiteral("pack/one.doc"), DirectoryRenamedNew));
    write(QStringLiteral("pack/two.doc"));
    EXPECT_TRUE(waitFor(QStringLiteral("pack/two.doc"), DirectoryAdded));
}

TEST_F(DirectoryMonitorTest, DirectoryIsTrimmedAndKeepsItsLetterCase)
{
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("InBox")));
    // Start strips the surrounding spaces and keeps the mixed case. Names are relative to InBox,
    // so the record has no InBox prefix.
    monitor.directory = QStringLiteral("  ") + root + QStringLiteral("/InBox ");
    monitor.Start();
    EXPECT_EQ(monitor.directory, root + QStringLiteral("/InBox"));
    write(QStringLiteral("InBox/Report.DOCX"));
    EXPECT_TRUE(waitFor(QStringLiteral("Report.DOCX"), DirectoryAdded));
}

// Both failures throw DirectoryMonitorError. A missing path gives the system's ENOENT message and
// a plain file gives a fixed text. Neither leaves the monitor running.
TEST_F(DirectoryMonitorTest, StartFailuresLeaveNothingRunning)
{
    monitor.directory = root + QStringLiteral("/missing");
    try {
        monitor.Start();
        FAIL() << "a missing folder started";
    } catch (const DirectoryMonitorError &e) {
        EXPECT_EQ(e.text(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    }
    EXPECT_FALSE(monitor.isRunning());

    monitor.directory = write(QStringLiteral("plain.txt"));
    try {
        monitor.Start();
        FAIL() << "a file started";
    } catch (const DirectoryMonitorError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Please input split directory firstly"));
    }
    EXPECT_FALSE(monitor.isRunning());
}

// Stop on a monitor that never started, and a second Stop, both just leave isRunning false. A
// stopped monitor can then start on a different folder.
TEST_F(DirectoryMonitorTest, StopIsHarmlessWhenNotRunningAndTwice)
{
    monitor.Stop();
    EXPECT_FALSE(monitor.isRunning());
    start();
    EXPECT_TRUE(monitor.isRunning());
    monitor.Stop();
    monitor.Stop();
    EXPECT_FALSE(monitor.isRunning());

    // Started again on another folder.
    QTemporaryDir other;
    monitor.directory = other.path();
    monitor.Start();
    TestEnvironment::writeFile(other.path() + QStringLiteral("/x.txt"), "x");
    EXPECT_TRUE(waitFor(QStringLiteral("x.txt")));
}

TEST_F(DirectoryMonitorTest, StopDeliversWhatArrivedBeforeIt)
{
    start();
    // No events are handled before Stop: the wait thread hands the record over while Stop waits.
    write(QStringLiteral("last.docx"));
    monitor.Stop();
    // The check comes right after Stop, with no waitFor, so the record must have reached the
    // handler before Stop returned.
    EXPECT_EQ(named(QStringLiteral("last.docx")), (std::vector<Record>{{DirectoryAdded, "last.docx"}}));
}

TEST_F(DirectoryMonitorTest, StopFromARecordHandlerDoesNotBlock)
{
    // This handler is connected after the fixture's, and it calls Stop while a signal is being
    // delivered. The test can only continue if Stop returns without waiting for that delivery to
    // finish.
    QObject::connect(&monitor, &DirectoryMonitor::DirChange, [this](int, const QString &) { monitor.Stop(); });
    start();
    write(QStringLiteral("one.txt"));
    ASSERT_TRUE(waitFor(QStringLiteral("one.txt")));
    EXPECT_FALSE(monitor.isRunning());
    // The wait thread ends once the handler returned; starting again works.
    QCoreApplication::processEvents();
    start();
    EXPECT_TRUE(monitor.isRunning());
}

TEST_F(DirectoryMonitorTest, OverflowIsReportedAsLostRecords)
{
    QFile limitFile(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    ASSERT_TRUE(limitFile.open(QIODevice::ReadOnly));
    // The kernel's inotify queue limit is read from /proc, and the loop creates that many files
    // plus 2000 to exceed it.
    const int limit = limitFile.readAll().trimmed().toInt();
    ASSERT_GT(limit, 0);
    start();
    // The first record waits for this thread, which handles no events meanwhile: the
    // kernel's queue fills up.
    const int files = limit + 2000;
    for (int i = 0; i < files; ++i) {
        QFile f(root + QStringLiteral("/f%1.txt").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The overflow record carries an empty name.
    EXPECT_TRUE(waitFor(QString(), DirectoryOverflow));
    monitor.Stop();
}

} // namespace

namespace {

// Exactly one Added record for the destination name, even though the copy is written first and
// named later.
TEST_F(DirectoryMonitorTest, FileWrittenUnnamedAndLinkedInCountsOnItsClose)
{
    start();
    // QFile::copy and QSaveFile write an unnamed file and give it its name when complete.
    ASSERT_TRUE(QFile::copy(write(QStringLiteral("../source.bin"), "content"), root + QStringLiteral("/copied.docx")));
    EXPECT_TRUE(waitFor(QStringLiteral("copied.docx"), DirectoryAdded));
    EXPECT_EQ(named(QStringLiteral("copied.docx")).size(), 1u);
}

} // namespace
