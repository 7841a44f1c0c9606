/*
 * Tests that the util time helpers turn a raw file time, a QDateTime or a file's last write into
 * local time. Each result must carry Qt::LocalTime while still standing for the same instant as
 * its input, and invalid input or a missing file must give an invalid result.
 */
#include "base/util/filetime.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(FileTimeToLocal, WindowsFileTimeAtKnownInstants)
{
    // 1970-01-01 00:00 UTC and 2000-01-01 12:30:15.250 UTC as 100-ns ticks since 1601.
    const struct {
        quint64 ticks;
        QDateTime utc;
    } cases[] = {
        {116444736000000000ULL, QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc())},
        {125912034152500000ULL, QDateTime(QDate(2000, 1, 1), QTime(12, 30, 15, 250), QTimeZone::utc())},
        {0ULL, QDateTime(QDate(1601, 1, 1), QTime(0, 0), QTimeZone::utc())},
    };
    // Compares milliseconds since the epoch rather than wall-clock fields, so the test passes in
    // any time zone.
    for (const auto &c : cases) {
        const QDateTime local = util::FileTimeToLocal(util::FileTime{c.ticks});
        EXPECT_EQ(local.timeSpec(), Qt::LocalTime) << c.ticks;
        EXPECT_EQ(local.toMSecsSinceEpoch(), c.utc.toMSecsSinceEpoch()) << c.ticks;
    }
}

TEST(FileTimeToLocal, QDateTimeBecomesLocalKeepingTheInstant)
{
    const QDateTime utc(QDate(2023, 7, 14), QTime(23, 59, 1), QTimeZone::utc());
    const QDateTime local = util::FileTimeToLocal(utc);
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    // QDateTime equality compares instants, so a local value equals the UTC value it came from.
    EXPECT_EQ(local, utc);
    EXPECT_FALSE(util::FileTimeToLocal(QDateTime()).isValid());
}

TEST(FileTimeToLocal, LastWriteTimeOfARealFile)
{
    const QString path = TestEnvironment::writeFile(TestEnvironment::root() + "/filetime/doc.rtf", "x");
    const QDateTime stamp(QDate(2019, 3, 5), QTime(8, 9, 10), QTimeZone::utc());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Sets a known modification time so the result can be checked against it.
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    const QDateTime local = util::LastWriteTimeLocal(path);
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    // Whole seconds suffice because the stamp has no milliseconds.
    EXPECT_EQ(local.toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
    // A missing file gives an invalid result.
    EXPECT_FALSE(util::LastWriteTimeLocal(path + ".missing").isValid());
}

} // namespace
