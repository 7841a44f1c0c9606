/*
 * Helpers shared by the command-line tests. They locate the built program and corpus through the
 * build-time ORVALIS_PROGRAM_DIR and ORVALIS_CORPUS_DIR, run one conversion with a 600-second
 * limit, find the converter's path for a given book in the run log, and check a book strictly with
 * EpubCheck.
 */
#include "commandlinesupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

QString OrvalisProgram()
{
    return QStringLiteral(ORVALIS_PROGRAM_DIR "/orvalis");
}

QString CorpusPath(const QString &relative)
{
    return QStringLiteral(ORVALIS_CORPUS_DIR "/") + relative;
}

platform::RunResult RunOrvalis(const QString &input, const QString &output, const QProcessEnvironment &environment)
{
    return RunTool(OrvalisProgram(), {input, output}, 600, environment);
}

// Log lines are split on CRLF, and the last matching line wins; the result is empty if none
// matches. For "Orvalis:-ebook: path: structure (x) for /o/a.epub", at + 9 skips "Orvalis:-" and
// the tail is cut off, which leaves "ebook: path: structure (x)".
QString BookPathInRunLog(const QString &runLog, const QString &epub)
{
    const QString marker = QStringLiteral("Orvalis:-ebook: path: ");
    const QString tail = QStringLiteral(" for ") + epub;
    QString found;
    for (const QString &line : runLog.split(QStringLiteral("\r\n"))) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0 && line.endsWith(tail))
            found = line.mid(at + 9, line.size() - tail.size() - at - 9);
    }
    return found;
}

// This is stricter than a plain EpubCheck run: any "WARNING" fails the book as well as "ERROR".
void ExpectEpubCheckClean(const QString &epub)
{
    const platform::RunResult check = EpubCheck(epub);
    const QString said = QString::fromUtf8(check.output + check.errors);
    EXPECT_TRUE(check.finished());
    EXPECT_EQ(check.exitCode, 0) << said.toStdString();
    EXPECT_FALSE(said.contains("ERROR")) << said.toStdString();
    EXPECT_FALSE(said.contains("WARNING")) << said.toStdString();
}
