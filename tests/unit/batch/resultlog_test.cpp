/*
 * Tests the result log written after a run, and the plain list file of paths. ResultLogText turns
 * rows into CSV bytes: a header, then one line per row that took part in a run, each field quoted
 * on request. QuoteResultLogFor picks quoting from the file's extension, and SaveResultLog writes
 * the file. WriteListFile and ReadListFile keep one path per CRLF-ended line.
 */
#include "base/batch/resultlog.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

TDocumentRow RunRow(const QString &status, const QString &input, const QString &output)
{
    TDocumentRow row;
    row.caption = input.section(QLatin1Char('/'), -1);
    // A run row has RunCount sub-items, including the output file and finish time the log prints.
    row.subItems = QStringList(rowfield::RunCount);
    row.subItems[rowfield::Status] = status;
    row.subItems[rowfield::FullPath] = input;
    row.subItems[rowfield::OutputFile] = output;
    row.subItems[rowfield::FinishTime] = QStringLiteral("2024-01-31 14:05:09");
    return row;
}

TDocumentRow AddedRow(const QString &input)
{
    TDocumentRow row;
    // This row has only AddedCount sub-items, so it has no output file or finish time; the tests
    // expect it to be left out of the log.
    row.subItems = QStringList(rowfield::AddedCount);
    row.subItems[rowfield::FullPath] = input;
    return row;
}

// A reader as spreadsheets read CSV: quoted fields, doubled quotes inside.
QList<QStringList> ParseCsv(const QByteArray &bytes)
{
    QList<QStringList> lines;
    const QString text = QString::fromUtf8(bytes);
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, two quotes in a row stand for one literal quote, while a lone quote
            // ends the quoted part.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            fields << field;
            lines << fields;
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return lines;
}

} // namespace

TEST(ResultLog, OnlyRowsThatTookPartInARunWithTheHeaderUnquoted)
{
    const QList<TDocumentRow> rows{AddedRow(QStringLiteral("/in/never.doc")),
                                   RunRow(QStringLiteral("Converted"), QStringLiteral("/in/a.doc"), QStringLiteral("/out/a.epub"))};
    // The header is never quoted, even when the fields are. The columns are time, status, input
    // and output, and each line ends in CRLF.
    EXPECT_EQ(ResultLogText(rows, true), QByteArray("Time,Status,Input File,Output File\r\n"
                                                    "\"2024-01-31 14:05:09\",\"Converted\",\"/in/a.doc\",\"/out/a.epub\"\r\n"));
    EXPECT_EQ(ResultLogText(rows, false), QByteArray("Time,Status,Input File,Output File\r\n"
                                                     "2024-01-31 14:05:09,Converted,/in/a.doc,/out/a.epub\r\n"));
    // With no run rows, the log is the header alone.
    EXPECT_EQ(ResultLogText({AddedRow(QStringLiteral("/x.doc"))}, true), QByteArray("Time,Status,Input File,Output File\r\n"));
}

TEST(ResultLog, QuotingFollowsTheExtension)
{
    EXPECT_TRUE(QuoteResultLogFor(QStringLiteral("/a/log.csv")));
    EXPECT_TRUE(QuoteResultLogFor(QStringLiteral("/a/log.CsV")));
    EXPECT_FALSE(QuoteResultLogFor(QStringLiteral("/a/log.txt")));
    // Only the last extension of the file name counts, in any case, so a file named "csv" or a
    // folder ending in ".csv" gets no quoting.
    EXPECT_FALSE(QuoteResultLogFor(QStringLiteral("/a/csv")));
    EXPECT_FALSE(QuoteResultLogFor(QStringLiteral("/a.csv/log")));
}

TEST(ResultLog, ACsvReaderSeesFourColumnsEvenWithQuotesAndCommasInNames)
{
    const QString dir = TestEnvironment::root() + QStringLiteral("/resultlog");
    const QString file = dir + QStringLiteral("/run.csv");
    // The file starts out longer than the new log, so any bytes left over would show up as an
    // extra line to the parser.
    TestEnvironment::writeFile(file, "old content that is longer than the new one ......................");
    const QList<TDocumentRow> rows{
        RunRow(QStringLiteral("Converted"), QStringLiteral("/in/say \"hi\", world.doc"), QStringLiteral("/out/say \"hi\", world.epub")),
        RunRow(QStringLiteral("Failed: it broke"), QStringLiteral("/in/b.rtf"), QStringLiteral("/out/b.epub"))};
    ASSERT_TRUE(SaveResultLog(file, rows));
    const QList<QStringList> lines = ParseCsv(TestEnvironment::readFile(file));
    ASSERT_EQ(lines.size(), 3);
    for (const QStringList &line : lines)
        EXPECT_EQ(line.size(), 4) << line.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.at(1).at(2), QStringLiteral("/in/say \"hi\", world.doc"));
    EXPECT_EQ(lines.at(2).at(1), QStringLiteral("Failed: it broke"));
}

TEST(ResultLog, UnwritableFileIsReported)
{
    QString error;
    // The folder does not exist, so SaveResultLog returns false and fills in the error text.
    EXPECT_FALSE(SaveResultLog(TestEnvironment::root() + QStringLiteral("/no/such/folder/log.csv"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ListFile, WrittenWithCrLfAndReadBackInOrder)
{
    const QString file = TestEnvironment::root() + QStringLiteral("/listfile/list.txt");
    TestEnvironment::writeFile(file, "");
    const QStringList paths{QStringLiteral("/a/one.doc"), QStringLiteral("/b/twö.rtf"), QStringLiteral("/c/three.txt")};
    ASSERT_TRUE(WriteListFile(file, paths));
    // Paths are written as UTF-8, and every one ends in CRLF, the last included.
    EXPECT_EQ(TestEnvironment::readFile(file), QByteArray("/a/one.doc\r\n/b/tw\xc3\xb6.rtf\r\n/c/three.txt\r\n"));
    QStringList read;
    ASSERT_TRUE(ReadListFile(file, &read));
    EXPECT_EQ(read, paths);
    // An empty list writes an empty file, which reads back as an empty list with success; the
    // missing file is the one that fails.
    ASSERT_TRUE(WriteListFile(file, {}));
    ASSERT_TRUE(ReadListFile(file, &read));
    EXPECT_TRUE(read.isEmpty());
    EXPECT_FALSE(ReadListFile(file + QStringLiteral(".missing"), &read));
}
