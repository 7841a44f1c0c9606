/*
 * Table-driven test of FillText, which replaces each %s or %S with the next argument in one
 * left-to-right pass.
 */
#include "base/lang/filltext.h"

#include <gtest/gtest.h>

struct FillCase {
    const char *format;
    QStringList arguments;
    const char *expected;
};

class FillTextTable : public testing::TestWithParam<FillCase> {};

TEST_P(FillTextTable, FillsInOnePassFromLeftToRight)
{
    const FillCase &c = GetParam();
    EXPECT_EQ(FillText(QString::fromUtf8(c.format), c.arguments), QString::fromUtf8(c.expected));
}

// Missing arguments fill as empty text and extra ones are dropped. %% becomes %, while other
// percent sequences and a lone trailing % stay as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillTextTable,
    testing::Values(
        FillCase{"Folder %s is inside %s.", {"a", "b"}, "Folder a is inside b."},
        // Arguments are never scanned again.
        FillCase{"[%s] %s", {"%s", "%1 %%"}, "[%s] %1 %%"},
        FillCase{"%s-%s-%s", {"x"}, "x--"},
        FillCase{"only %s", {"one", "two", "three"}, "only one"},
        FillCase{"100%% sure, %d and %1 stay, 50% too", {"unused"}, "100% sure, %d and %1 stay, 50% too"},
        FillCase{"ends with %", {}, "ends with %"},
        FillCase{"%S upper", {"A"}, "A upper"},
        FillCase{"", {"a"}, ""}));
