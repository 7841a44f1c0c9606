/*
 * Tests IniFile parsing: what forms a key and a value, how sections and keys are matched, and what
 * is left of lines before any section or after a failed load.
 */
#include "base/lang/inifile.h"

#include <gtest/gtest.h>

TEST(IniFile, KeepsValuesExactlyAsWrittenAfterTheFirstEquals)
{
    IniFile ini;
    // A value is everything after the first =, with no unquoting or escape handling. Lines
    // starting with ; and lines without = add no entry, which leaves three entries in file order.
    ini.parse("\xEF\xBB\xBF[Strings]\r\n"
              "1=a=b, c\\d %20 \"q\"\r\n"
              "Key.With.Dots=x\r\n"
              "; 2=comment\r\n"
              "no equals sign here\r\n"
              "3=\xC3\xA4\xE2\x82\xAC\r\n");
    EXPECT_EQ(ini.value("Strings", "1"), QString("a=b, c\\d %20 \"q\""));
    EXPECT_EQ(ini.value("Strings", "2", "none"), QString("none"));
    // Values are read as UTF-8 text.
    EXPECT_EQ(ini.value("Strings", "3"), QString::fromUtf8("\xC3\xA4\xE2\x82\xAC"));
    ASSERT_EQ(ini.entries("Strings").size(), 3);
    EXPECT_EQ(ini.entries("Strings").at(1).first, QString("Key.With.Dots"));
}

TEST(IniFile, SectionsAndKeysCompareCaseInsensitively)
{
    IniFile ini;
    ini.parse("[FrmMain]\nfrmMain.Caption =Title \nother=1\n[Font]\n Size = 9\n[frmmain]\nlate=2\n");
    EXPECT_TRUE(ini.hasSection("FRMMAIN"));
    // Keys lose their surrounding blanks, values keep them.
    EXPECT_EQ(ini.value("frmMain", "FRMMAIN.caption"), QString("Title "));
    EXPECT_EQ(ini.value("font", "size"), QString(" 9"));
    // A repeated section reads as one, keys keep their spelling.
    const auto entries = ini.entries("frmMain");
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).first, QString("frmMain.Caption"));
    EXPECT_EQ(entries.at(2).first, QString("late"));
}

TEST(IniFile, EntriesBeforeAnySectionAndMissingFilesAreNothing)
{
    IniFile ini;
    ini.parse("orphan=1\n[A]\nx=1\n");
    EXPECT_FALSE(ini.hasSection(""));
    EXPECT_EQ(ini.value("A", "orphan"), QString());
    // A failed load also drops what an earlier parse read, so section A is gone.
    EXPECT_FALSE(ini.load("/nonexistent/folder/file.lng"));
    EXPECT_FALSE(ini.hasSection("A"));
}
