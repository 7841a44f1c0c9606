/*
 * Checks util::RomanNumeral against a table of numbers and their upper-case numerals. Each case
 * runs twice: with the flag true it must match the table text, and with the flag false it must
 * match the lower-cased form. Zero and negative numbers give empty text, and numbers past 3999
 * keep adding M, so 5000 gives five of them.
 */
#include "base/util/romannumeral.h"

#include <gtest/gtest.h>

namespace {

struct RomanCase {
    int number;
    const char *upper;
};

class RomanNumeralCases : public testing::TestWithParam<RomanCase> {};

TEST_P(RomanNumeralCases, UpperAndLowerCase)
{
    const RomanCase &c = GetParam();
    EXPECT_EQ(util::RomanNumeral(c.number, true), QString::fromLatin1(c.upper));
    EXPECT_EQ(util::RomanNumeral(c.number, false), QString::fromLatin1(c.upper).toLower());
}

// 1994 traces as M (1000), CM (900), XC (90) and IV (4).
INSTANTIATE_TEST_SUITE_P(Numerals, RomanNumeralCases,
                         testing::Values(RomanCase{1994, "MCMXCIV"}, RomanCase{0, ""},
                                         RomanCase{-1, ""}, RomanCase{-1994, ""},
                                         RomanCase{1, "I"}, RomanCase{4, "IV"}, RomanCase{9, "IX"},
                                         RomanCase{14, "XIV"}, RomanCase{40, "XL"},
                                         RomanCase{90, "XC"}, RomanCase{400, "CD"},
                                         RomanCase{444, "CDXLIV"}, RomanCase{3999, "MMMCMXCIX"},
                                         RomanCase{5000, "MMMMM"}));

TEST(RomanNumeral, LowerCaseOf1994)
{
    EXPECT_EQ(util::RomanNumeral(1994, false), QStringLiteral("mcmxciv"));
}

} // namespace
