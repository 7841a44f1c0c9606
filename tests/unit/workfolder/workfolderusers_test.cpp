#include "base/workfolder/workfolderusers.h"

#include "base/platform/filelock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Another process's mark is a lock file held through an open file of its own; the kernel
// treats a second open file of this process the same way, so the test can hold one.
namespace {

class WorkFolderUsersTest : public ::testing::Test {
protected:
    QString mark(const QTemporaryDir &folder, qint64 pid) const
    {
        QDir().mkpath(folder.filePath("users"));
        return folder.filePath(QStringLiteral("users/%1.lock").arg(pid));
    }
    QTemporaryDir ours;
    QTemporaryDir other;
};

} // namespace

TEST_F(WorkFolderUsersTest, OnlyLiveUsersOfTheSameFolderCount)
{
    ASSERT_TRUE(WorkFolderUsers::join(ours.path()));
    EXPECT_EQ(WorkFolderUsers::joined(), QDir(ours.path()).canonicalPath());
    // This process alone does not count itself.
    EXPECT_EQ(WorkFolderUsers::others(ours.path()), QList<qint64>{});

    platform::FileLock live;
    ASSERT_TRUE(live.lock(mark(ours, 900001), platform::FileLock::Mode::Exclusive, 0));
    // A mark left by a process that ended: nobody holds its lock.
    QFile stale(mark(ours, 900002));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    // An instance with other settings uses another work folder.
    platform::FileLock elsewhere;
    ASSERT_TRUE(elsewhere.lock(mark(other, 900003), platform::FileLock::Mode::Exclusive, 0));

    EXPECT_EQ(WorkFolderUsers::others(ours.path()), QList<qint64>{900001});
    EXPECT_FALSE(QFile::exists(mark(ours, 900002))) << "a stale mark is removed";
    EXPECT_EQ(WorkFolderUsers::others(other.path()), QList<qint64>{900003});

    live.unlock();
    EXPECT_EQ(WorkFolderUsers::others(ours.path()), QList<qint64>{});
}

TEST_F(WorkFolderUsersTest, JoiningAnotherFolderLeavesTheFirst)
{
    ASSERT_TRUE(WorkFolderUsers::join(ours.path()));
    const QString ownMark = mark(ours, QCoreApplication::applicationPid());
    EXPECT_TRUE(QFile::exists(ownMark));
    ASSERT_TRUE(WorkFolderUsers::join(other.path()));
    EXPECT_FALSE(QFile::exists(ownMark));
    EXPECT_TRUE(QFile::exists(mark(other, QCoreApplication::applicationPid())));
    EXPECT_EQ(WorkFolderUsers::others(ours.path()), QList<qint64>{});
    EXPECT_EQ(WorkFolderUsers::others(QString()), QList<qint64>{});
}
