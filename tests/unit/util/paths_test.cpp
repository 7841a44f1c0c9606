/*
 * Parameterized tests of two path helpers. IncludeTrailingBackslash appends '/' only when the text
 * does not already end in it. FileNameWithoutExt drops the folder part and the last extension of a
 * path.
 */
#include "base/util/paths.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char *input;
    const char *expected;
};

class TrailingSeparator : public testing::TestWithParam<PathCase> {};

TEST_P(TrailingSeparator, AppendsSlashOnlyWhenMissing)
{
    EXPECT_EQ(util::IncludeTrailingBackslash(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

// Empty text stays empty. A backslash does not count as a separator, so "C:\\Vell" still gets a
// '/' appended.
INSTANTIATE_TEST_SUITE_P(Paths, TrailingSeparator,
                         testing::Values(PathCase{"", ""}, PathCase{"/", "/"},
                                         PathCase{"/home/user", "/home/user/"},
                                         PathCase{"/home/user/", "/home/user/"},
                                         PathCase{"relative dir", "relative dir/"},
                                         PathCase{"C:\\Vell", "C:\\Vell/"}));

class NameWithoutExtension : public testing::TestWithParam<PathCase> {};

TEST_P(NameWithoutExtension, DropsFolderAndLastExtension)
{
    EXPECT_EQ(util::FileNameWithoutExt(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

// Only the last extension goes, and a dot in a folder name is ignored. A name that is only a
// leading-dot extension leaves empty text, a trailing dot is dropped, non-ASCII letters are kept,
// and empty text stays empty.
INSTANTIATE_TEST_SUITE_P(Paths, NameWithoutExtension,
                         testing::Values(PathCase{"/docs/report.docx", "report"},
                                         PathCase{"/docs/report.final.docx", "report.final"},
                                         PathCase{"/do.cs/readme", "readme"},
                                         PathCase{"plain", "plain"},
                                         PathCase{"/docs/.hidden", ""},
                                         PathCase{"/docs/trailing.", "trailing"},
                                         PathCase{"/docs/Bücher über Öl.rtf", "Bücher über Öl"},
                                         PathCase{"", ""}));

} // namespace
