// The manual page and the bash completion say what "Command line.txt" says: every exit code
// and every command word, so that a new one cannot be left out of them.
#include "testenv.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString SourceFile(const char *relative)
{
    return QString::fromUtf8(
        TestEnvironment::readFile(QStringLiteral(ORVALIS_SOURCE_DIR "/") + QString::fromLatin1(relative)));
}

// What the first group of a pattern catches in the command-line text, line by line.
QSet<QString> OfCommandLineText(const QString &pattern)
{
    QSet<QString> found;
    const QRegularExpression line(pattern, QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(SourceFile("data/Command line.txt")); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

// The numbers listed under "exit codes".
QSet<QString> ExitCodesOfCommandLineText()
{
    return OfCommandLineText(QStringLiteral("^\\s{3,6}(\\d{1,2})  \\S"));
}

// The codes the command words with exit codes of their own name as ranges: "(20 to 23)".
QSet<QString> ExitCodeRangesOfCommandLineText()
{
    QSet<QString> codes;
    const QRegularExpression range(QStringLiteral("\\((\\d{1,2}) to (\\d{1,2})[:)]"));
    for (auto it = range.globalMatch(SourceFile("data/Command line.txt")); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (int code = match.captured(1).toInt(); code <= match.captured(2).toInt(); ++code)
            codes << QString::number(code);
    }
    return codes;
}

// Each code has an entry of its own under EXIT STATUS.
void ExpectInExitStatusOfManualPage(const QSet<QString> &codes)
{
    const QString exitStatus = SourceFile("packaging/orvalis.1")
                                   .section(QStringLiteral(".SH EXIT STATUS"), 1)
                                   .section(QStringLiteral("\n.SH "), 0, 0);
    ASSERT_FALSE(exitStatus.isEmpty());
    for (const QString &code : codes)
        EXPECT_TRUE(exitStatus.contains(QStringLiteral(".TP\n.B ") + code + QLatin1Char('\n'))) << code.toStdString();
}

// The words in the "orvalis WORD" lines (paths in quotes left out).
QSet<QString> CommandWordsOfCommandLineText()
{
    return OfCommandLineText(QStringLiteral("^\\s+orvalis ([-a-z_]+)"));
}

} // namespace

TEST(ManualPage, ListsEveryExitCodeOfTheCommandLineText)
{
    const QSet<QString> codes = ExitCodesOfCommandLineText();
    ASSERT_GE(codes.size(), 14);
    ExpectInExitStatusOfManualPage(codes);
}

TEST(ManualPage, ListsTheExitCodesOfTheCommandWords)
{
    const QSet<QString> codes = ExitCodeRangesOfCommandLineText();
    for (const char *code : {"20", "23", "24", "26"})
        ASSERT_TRUE(codes.contains(QString::fromLatin1(code))) << code;
    ExpectInExitStatusOfManualPage(codes);
}

TEST(ManualPage, AndCompletionNameEveryCommandWord)
{
    const QSet<QString> words = CommandWordsOfCommandLineText();
    for (const char *word : {"plugin_settings", "installpopmenu", "removepopmenu", "--add", "--help"})
        ASSERT_TRUE(words.contains(QString::fromLatin1(word))) << word;
    const QString page = SourceFile("packaging/orvalis.1");
    const QString completion = SourceFile("packaging/orvalis.bash-completion");
    const QString wordList = completion.section(QStringLiteral("_orvalis_words=\""), 1).section(QLatin1Char('"'), 0, 0);
    const QStringList completed = wordList.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        QString roff = word;
        roff.replace(QLatin1Char('-'), QStringLiteral("\\-"));
        EXPECT_TRUE(page.contains(QStringLiteral(".SS ") + roff) || page.contains(QStringLiteral(".SS \"") + roff))
            << word.toStdString() << " has no section of its own";
        EXPECT_TRUE(completed.contains(word)) << word.toStdString() << " is not completed";
    }
}
