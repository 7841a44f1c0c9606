/*
 * Tests the daily log files. LogFilePath names one file per date in the folder, LogEntry frames a
 * text with a bracketed stamp in the system locale, and WriteLogAt creates missing folders,
 * appends entries and reports a failure through an optional error string. The last test checks
 * that the start, stop and file entries are built from the language table.
 */
#include "base/hotdir/tfilelogs.h"

#include "base/lang/languagestrings.h"
#include "testenv.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TFileLogs, OneFileADayNamedByTheDate)
{
    // A trailing slash on the folder is not doubled: both forms give one separator before the
    // name.
    EXPECT_EQ(TFileLogs::LogFilePath(QStringLiteral("/logs"), QDate(2024, 3, 7)), QStringLiteral("/logs/24_03_07.log"));
    EXPECT_EQ(TFileLogs::LogFilePath(QStringLiteral("/logs/"), QDate(2009, 12, 31)), QStringLiteral("/logs/09_12_31.log"));
}

TEST(TFileLogs, EntryHasTheStampTwoBlanksAndALineEndUnlessTheTextEndsInOne)
{
    const QDateTime when(QDate(2024, 3, 7), QTime(14, 5, 9));
    const QByteArray entry = TFileLogs::LogEntry(when, QStringLiteral("Hot Directory: Service started"));
    const QString date = QLocale::system().toString(when.date(), QLocale::ShortFormat);
    EXPECT_TRUE(entry.startsWith(("[" + date + " ").toUtf8())) << entry.constData();
    // The stamp carries the time, so minute 05 of 14:05:09 must appear.
    EXPECT_TRUE(entry.contains("05")) << entry.constData();
    EXPECT_TRUE(entry.endsWith("]  Hot Directory: Service started\r\n")) << entry.constData();

    // Each case says whether LogEntry appends a line end after the text; either way the text
    // follows the stamp unchanged.
    struct Case {
        const char *text;
        bool lineEndAdded;
    } cases[] = {
        {"abc", true},       {"ab", false},   {"", false},          {"done\r\n", false},
        {"a\r\nbcd", true},  {"x\ryz", false}, {"line\r\nmore\r\n", true},
    };
    for (const Case &c : cases) {
        const QByteArray e = TFileLogs::LogEntry(when, QString::fromUtf8(c.text));
        const QByteArray tail = QByteArray("]  ") + c.text;
        EXPECT_EQ(e.endsWith(tail + "\r\n"), c.lineEndAdded) << c.text;
        EXPECT_TRUE(e.endsWith(tail) || e.endsWith(tail + "\r\n")) << c.text;
    }
}

TEST(TFileLogs, WriteLogCreatesTheFoldersAndAppends)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/a/b/logs");
    const QDateTime when(QDate(2024, 3, 7), QTime(8, 0, 0));
    // Folders a/b/logs do not exist yet; the first write creates them.
    ASSERT_TRUE(TFileLogs::WriteLogAt(when, folder, QStringLiteral("first")));
    ASSERT_TRUE(TFileLogs::WriteLogAt(when, folder, QStringLiteral("second")));
    const QByteArray content = TestEnvironment::readFile(folder + QStringLiteral("/24_03_07.log"));
    // The second entry follows the first rather than replacing it.
    EXPECT_EQ(content, TFileLogs::LogEntry(when, QStringLiteral("first")) + TFileLogs::LogEntry(when, QStringLiteral("second")));

    // A plain file stands where a folder is needed, so the folder cannot be made, and the write
    // fails and fills error.
    const QString blocker = TestEnvironment::writeFile(dir.path() + QStringLiteral("/file"), "x");
    QString error;
    EXPECT_FALSE(TFileLogs::WriteLogAt(when, blocker + QStringLiteral("/logs"), QStringLiteral("lost"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TFileLogs, EntryTextsComeFromTheLanguage)
{
    // The language table is global: it is saved here and restored at the end, so other tests keep
    // their texts.
    const QStringList saved = Strings.table();
    Strings.table()[100] = QStringLiteral("%s - %s|%s");
    Strings.table()[140] = QStringLiteral("HD");
    Strings.table()[145] = QStringLiteral("on");
    Strings.table()[146] = QStringLiteral("off");
    Strings.table()[149] = QStringLiteral("file: ");
    // Index 100 frames the name at 140 and the text at 145, 146 or 149; the trailing bar comes
    // from the frame.
    EXPECT_EQ(HotdirStartEntry(), QStringLiteral("HD - on|"));
    EXPECT_EQ(HotdirStopEntry(), QStringLiteral("HD - off|"));
    // The %s inside the file name stays as written, because arguments are not scanned again.
    EXPECT_EQ(HotdirFileEntry(QStringLiteral("100%s.doc")), QStringLiteral("HD - file: 100%s.doc|"));
    Strings.table() = saved;
}

} // namespace
