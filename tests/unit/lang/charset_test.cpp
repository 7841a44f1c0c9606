/*
 * Tests CharSetFromName, and ReadLanguageFont, which reads a language file's Font section into a
 * LanguageFont.
 */
#include "base/lang/charset.h"
#include "base/lang/languagefont.h"
#include "base/util/inifile.h"

#include <gtest/gtest.h>

TEST(CharSet, LooksUpTheStandardNames)
{
    // Names match in any case, with or without a _CHARSET suffix. The empty name, unknown names
    // and names with extra letters give 1, the same value as default.
    const std::pair<const char *, int> cases[] = {
        {"russian", 204},          {"RUSSIAN_CHARSET", 204}, {"Russian_Charset", 204},
        {"ansi", 0},               {"symbol", 2},            {"mac", 77},
        {"shiftjis", 128},         {"hangeul", 129},         {"johab", 130},
        {"gb2312", 134},           {"chinesebig5", 136},     {"greek", 161},
        {"turkish", 162},          {"vietnamese", 163},      {"hebrew", 177},
        {"arabic", 178},           {"baltic", 186},          {"thai", 222},
        {"easteurope", 238},       {"oem", 255},             {"default", 1},
        {"", 1},                   {"klingon", 1},           {"RUSSIAN_CHARSETX", 1},
    };
    for (const auto &[name, value] : cases)
        EXPECT_EQ(CharSetFromName(QString::fromLatin1(name)), value) << name;
}

TEST(LanguageFont, ReadsTheFontSectionWithKeepDefaults)
{
    IniFile ini;
    ini.parse("[Font]\nSize=11\nName=DejaVu Sans\nCharSet=greek\nBiDiMode=1\n");
    const LanguageFont font = ReadLanguageFont(ini);
    EXPECT_EQ(font.Size, 11);
    EXPECT_EQ(font.Name, QString("DejaVu Sans"));
    EXPECT_EQ(font.CharSet, 161);
    EXPECT_TRUE(font.hasBiDiMode());

    IniFile odd;
    // Unreadable values keep the defaults: Size stays -1, Name stays empty, CharSet stays 1, and a
    // BiDiMode other than 1 does not count as set.
    odd.parse("[Font]\nSize=big\nBiDiMode=7\n");
    const LanguageFont kept = ReadLanguageFont(odd);
    EXPECT_EQ(kept.Size, -1);
    EXPECT_TRUE(kept.Name.isEmpty());
    EXPECT_EQ(kept.CharSet, 1);
    EXPECT_FALSE(kept.hasBiDiMode());
}
