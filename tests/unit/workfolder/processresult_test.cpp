/*
 * Tests how ReadProcessResultIn reads and consumes ProcessResult.dat in a folder. It answers with
 * the trimmed first line of the file, or "2" when the file is missing or empty. It then saves the
 * file back with its first line set to "2\r\n" and any further lines kept. A save callback can be
 * passed in; the retry tests use it to count attempts and to force failures. A parameterized case
 * table drives the content checks.
 */
#include "testenv.h"
#include "base/workfolder/exchangefiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

#include <optional>

using TestEnvironment::readFile;
using TestEnvironment::writeFile;

namespace {

// Each case gives the file's content before the call (none means no file), the expected answer,
// and the content expected afterwards (none means the file must still be absent).
struct ResultCase {
    const char *name;
    std::optional<QByteArray> content; // none: no file
    const char *answer;
    std::optional<QByteArray> after;   // none: no file
};

// Cases show by name in test listings.
void PrintTo(const ResultCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProcessResult : public ::testing::TestWithParam<ResultCase> {
protected:
    QTemporaryDir m_folder;
    QString folder() const { return m_folder.path() + "/"; }
};

} // namespace

TEST_P(ProcessResult, AnswerIsTheTrimmedFirstLineAndIsConsumed)
{
    const ResultCase &c = GetParam();
    const QString path = folder() + "ProcessResult.dat";
    // With no content the file is never written, which covers the missing-file case.
    if (c.content)
        writeFile(path, *c.content);
    EXPECT_EQ(ReadProcessResultIn(folder()), QString(c.answer));
    // For example, " 1 \r\nnote\r\n" answers "1" and leaves "2\r\nnote\r\n": only the first line
    // is replaced. An empty file answers "2" and stays empty.
    EXPECT_EQ(QFile::exists(path), c.after.has_value());
    if (c.after) {
        EXPECT_EQ(readFile(path), *c.after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProcessResult,
    ::testing::Values(ResultCase{"success", "0\r\n", "0", QByteArray("2\r\n")},
                      ResultCase{"success_with_blanks", " 0 \r\n", "0", QByteArray("2\r\n")},
                      ResultCase{"failure_keeps_further_lines", " 1 \r\nnote\r\n", "1", QByteArray("2\r\nnote\r\n")},
                      ResultCase{"nothing_to_report", "2\r\n", "2", QByteArray("2\r\n")},
                      ResultCase{"without_line_end", "0", "0", QByteArray("2\r\n")},
                      ResultCase{"unexpected_text", "busy\r\n", "busy", QByteArray("2\r\n")},
                      ResultCase{"empty_file", "", "2", QByteArray("")},
                      ResultCase{"missing_file", std::nullopt, "2", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// The callback gets the path and the bytes to save and returns whether saving worked. Here it
// fails on attempts 1 to 3 and writes on attempt 4, so attempts ends at 4.
TEST(ProcessResultRetries, AFailedSaveIsRetriedUntilItSucceeds)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    writeFile(folder + "ProcessResult.dat", "1\r\n");
    int attempts = 0;
    const auto failThreeTimes = [&](const QString &path, const QByteArray &bytes) {
        if (++attempts <= 3)
            return false;
        writeFile(path, bytes);
        return true;
    };
    EXPECT_EQ(ReadProcessResultIn(folder, failThreeTimes), QString("1"));
    EXPECT_EQ(attempts, 4);
    EXPECT_EQ(readFile(folder + "ProcessResult.dat"), QByteArray("2\r\n"));
}

// Six failed attempts end the retries. The answer "0" is still returned, and the file keeps its
// old content because nothing was written.
TEST(ProcessResultRetries, GivesUpAfterSixAttemptsAndStillAnswers)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    writeFile(folder + "ProcessResult.dat", "0\r\n");
    int attempts = 0;
    const auto alwaysFail = [&](const QString &, const QByteArray &bytes) {
        ++attempts;
        EXPECT_EQ(bytes, QByteArray("2\r\n"));
        return false;
    };
    EXPECT_EQ(ReadProcessResultIn(folder, alwaysFail), QString("0"));
    EXPECT_EQ(attempts, 6);
    EXPECT_EQ(readFile(folder + "ProcessResult.dat"), QByteArray("0\r\n"));
}

// An answer of "2" needs no save, so the callback is never called. This holds for an existing "2"
// line and for an empty folder path alike.
TEST(ProcessResultRetries, NothingIsSavedWhenThereIsNothingToReport)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    writeFile(folder + "ProcessResult.dat", "2\r\n");
    int attempts = 0;
    const auto count = [&](const QString &, const QByteArray &) { return ++attempts, true; };
    EXPECT_EQ(ReadProcessResultIn(folder, count), QString("2"));
    EXPECT_EQ(ReadProcessResultIn(QString(), count), QString("2"));
    EXPECT_EQ(attempts, 0);
}
