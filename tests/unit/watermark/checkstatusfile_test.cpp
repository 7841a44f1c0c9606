/*
 * Checks the status file that holds one line per item. WriteCheckStatusFile writes "1" or "0" per
 * flag with CRLF endings, and writes an empty file for an empty list. ReadCheckStatusFile returns
 * a list of optional flags only when the file's line count equals the count asked for. Lines that
 * are neither 1 nor 0 after trimming read as no value.
 */
#include "testenv.h"
#include "base/watermark/checkstatusfile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using States = QList<std::optional<bool>>;

TEST(CheckStatusFile, OneLinePerItemWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("WaterMarkCheckStatus.txt"));
    ASSERT_TRUE(WriteCheckStatusFile(path, {true, false, true}));
    EXPECT_EQ(TestEnvironment::readFile(path), QByteArray("1\r\n0\r\n1\r\n"));
    const auto states = ReadCheckStatusFile(path, 3);
    ASSERT_TRUE(states.has_value());
    EXPECT_EQ(*states, (States{true, false, true}));

    ASSERT_TRUE(WriteCheckStatusFile(path, {}));
    EXPECT_TRUE(TestEnvironment::readFile(path).isEmpty());
}

TEST(CheckStatusFile, ALineCountThatDiffersIsIgnoredAsAWhole)
{
    QTemporaryDir dir;
    const QString path = TestEnvironment::writeFile(dir.filePath(QStringLiteral("s.txt")), "1\r\n1\r\n0\r\n");
    // Three lines read against a count of four or two give no result at all rather than a partial
    // list. A missing file also gives nothing, even for a count of zero.
    EXPECT_FALSE(ReadCheckStatusFile(path, 4).has_value());
    EXPECT_FALSE(ReadCheckStatusFile(path, 2).has_value());
    EXPECT_FALSE(ReadCheckStatusFile(dir.filePath(QStringLiteral("missing.txt")), 0).has_value());
}

TEST(CheckStatusFile, LinesAreCountedAsTextLines)
{
    QTemporaryDir dir;
    struct Case {
        QByteArray bytes;
        int count;
        States states;
    } cases[] = {
        {"1\n0", 2, {true, false}},
        {"0\r1\r", 2, {false, true}},
        {" 1 \r\nyes\r\n\r\n0\r\n", 4, {true, std::nullopt, std::nullopt, false}},
        {"", 0, {}},
    };
    for (const Case &c : cases) {
        const QString path = TestEnvironment::writeFile(dir.filePath(QStringLiteral("s.txt")), c.bytes);
        const auto states = ReadCheckStatusFile(path, c.count);
        ASSERT_TRUE(states.has_value()) << c.bytes.constData();
        EXPECT_EQ(*states, c.states) << c.bytes.constData();
    }
}

} // namespace
