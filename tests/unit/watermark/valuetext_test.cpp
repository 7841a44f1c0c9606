/*
 * Checks the two conversions between doubles and the decimal text used for settings in the
 * watermark list file. FloatToText8 writes exactly eight decimals and TextToFloat reads them back.
 * The cases pin down cutting instead of rounding, the point that ignores the locale, which plain
 * decimal forms are accepted, and that a written value reads back to its first eight decimals.
 */
#include "base/watermark/valuetext.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

struct FloatCase {
    double value;
    const char *text;
};

class FloatToText8Test : public testing::TestWithParam<FloatCase> {};

// Every case expects eight digits after a point. As the cases show, a value whose shortest form
// needs an exponent, such as 0.00001, -0.00002 or 1e16, comes out as 0.00000000 with no sign.
TEST_P(FloatToText8Test, WritesEightDecimalsCutNotRounded)
{
    EXPECT_EQ(FloatToText8(GetParam().value), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Values, FloatToText8Test, testing::Values(
    FloatCase{0.5, "0.50000000"},
    FloatCase{72.0, "72.00000000"},
    FloatCase{-3.25, "-3.25000000"},
    FloatCase{-0.5, "-0.50000000"},
    FloatCase{0.25, "0.25000000"},
    FloatCase{0.123456789, "0.12345678"},
    FloatCase{0.999999999, "0.99999999"},   // cut, not rounded up to 1
    FloatCase{0.00001, "0.00000000"},       // the shortest form has an exponent
    FloatCase{-0.00002, "0.00000000"},
    FloatCase{0.0001, "0.00010000"},        // still written without an exponent
    FloatCase{0.0, "0.00000000"},
    FloatCase{10.0, "10.00000000"},
    FloatCase{0.1 + 0.2, "0.30000000"},     // 15 significant digits hide the binary tail
    FloatCase{123456789012345.0, "123456789012345.00000000"},
    FloatCase{1e16, "0.00000000"}));

TEST(FloatToText8, IgnoresTheRegionalDecimalSeparator)
{
    // The default locale is saved and put back before the check, so the comma-separated German
    // format set here cannot leak into later cases.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = FloatToText8(12.5);
    QLocale::setDefault(saved);
    EXPECT_EQ(text, QStringLiteral("12.50000000"));
}

struct TextCase {
    const char *text;
    double value;
};

class TextToFloatTest : public testing::TestWithParam<TextCase> {};

// Surrounding spaces are allowed. An exponent, a comma, a second point, a trailing or lone sign,
// or a lone point all give 0.
TEST_P(TextToFloatTest, ReadsPlainDecimalsAndZeroForAnythingElse)
{
    EXPECT_DOUBLE_EQ(TextToFloat(QString::fromLatin1(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextToFloatTest, testing::Values(
    TextCase{"-0.5", -0.5},
    TextCase{"12.25", 12.25},
    TextCase{"5.", 5.0},
    TextCase{".5", 0.5},
    TextCase{"  7.75 ", 7.75},
    TextCase{"42", 42.0},
    TextCase{"-3", -3.0},
    TextCase{"0.25000000", 0.25},
    TextCase{"0.1234567891", 0.123456789},  // at most nine decimals are read
    TextCase{"", 0.0},
    TextCase{"1E5", 0.0},
    TextCase{"1.5e3", 0.0},
    TextCase{"1,5", 0.0},
    TextCase{"1.2.3", 0.0},
    TextCase{"5-", 0.0},
    TextCase{"abc", 0.0},
    TextCase{"-", 0.0},
    TextCase{".", 0.0}));

TEST(FloatText, EveryWrittenMarginReadsBackToItsEightDecimals)
{
    for (double value : {0.25, 0.5, 0.125, 72.0, -3.25, 1234.5678, 0.75, 0.1})
        EXPECT_DOUBLE_EQ(TextToFloat(FloatToText8(value)), value) << value;
    // 0.123456789 is cut to 0.12345678 when written, so that is the value that reads back.
    EXPECT_DOUBLE_EQ(TextToFloat(FloatToText8(0.123456789)), 0.12345678);
}

} // namespace
