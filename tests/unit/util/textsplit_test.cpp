/*
 * Drives util::SplitString through named cases. Each case gives the text, a separator string, an
 * optional escape character, the set of quoting characters and the expected pieces. The cases pin
 * down the splitting rules: quotes are removed and protect separators inside them, and an escape
 * makes the next character literal. Empty pieces are kept, pieces are not trimmed, and a partial
 * multi-character separator is plain text. An unclosed quote runs to the end of the text.
 */
#include "base/util/textsplit.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char *name;
    const char *text;
    const char *separator;
    char escape;
    const char *quotes;
    QStringList expected;
};

// Makes gtest show each case by its name instead of dumping the struct's bytes in test listings
// and failures.
void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitStringCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitStringCases, Splits)
{
    const SplitCase &c = GetParam();
    // A zero escape byte becomes a null QChar, which means no escape character. In the
    // noEscapeChar case the backslash of "a\\,b" is therefore kept, and the text splits into "a\\"
    // and "b".
    const QChar escape = c.escape ? QChar(QLatin1Char(c.escape)) : QChar();
    EXPECT_EQ(util::SplitString(QString::fromUtf8(c.text), QString::fromUtf8(c.separator), escape,
                                QString::fromUtf8(c.quotes)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    TextSplit, SplitStringCases,
    testing::Values(
        SplitCase{"multiCharSeparator", "a||b", "||", '\\', "\"", {"a", "b"}},
        SplitCase{"separatorOnlyInsideQuotes", "\"a,b\"", ",", '\\', "\"", {"a,b"}},
        SplitCase{"quotesInsideAPiece", "x\"1,2\"y,z", ",", '\\', "\"", {"x1,2y", "z"}},
        SplitCase{"escapedSeparator", "a\\,b,c", ",", '\\', "\"", {"a,b", "c"}},
        SplitCase{"escapedQuote", "say \\\"hi\\\",x", ",", '\\', "\"", {"say \"hi\"", "x"}},
        SplitCase{"escapedEscape", "a\\\\,b", ",", '\\', "\"", {"a\\", "b"}},
        SplitCase{"escapeAtEndDropped", "ab\\", ",", '\\', "\"", {"ab"}},
        SplitCase{"emptyText", "", ",", '\\', "\"", {""}},
        SplitCase{"emptyPiecesKept", ",a,,", ",", '\\', "\"", {"", "a", "", ""}},
        SplitCase{"piecesNotTrimmed", "*.doc, *.rtf", ",", '\\', "\"", {"*.doc", " *.rtf"}},
        SplitCase{"partialSeparatorIsText", "a|b||c", "||", '\\', "\"", {"a|b", "c"}},
        SplitCase{"unclosedQuoteRunsToEnd", "a,\"b,c", ",", '\\', "\"", {"a", "b,c"}},
        SplitCase{"severalQuotingChars", "'a,b',\"c,d\"", ",", '\\', "'\"", {"a,b", "c,d"}},
        SplitCase{"noEscapeChar", "a\\,b", ",", 0, "\"", {"a\\", "b"}},
        SplitCase{"languageFileKey", "frmMain.Caption", ".", '\\', "\"", {"frmMain", "Caption"}},
        SplitCase{"noSeparatorInText", "abc", ",", '\\', "\"", {"abc"}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

} // namespace
