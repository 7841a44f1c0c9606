/*
 * Tests IniFile parsing. A leading byte-order mark is dropped, and sections and keys are looked up
 * case-insensitively. Values are kept verbatim after the first '=', while comments and lines
 * without '=' are skipped. Entries before any section are dropped, and a failed load leaves
 * nothing behind. classify and splitLines, the line-level steps, are also tested on their own.
 */
#include "base/util/inifile.h"

#include <gtest/gtest.h>

TEST(IniFile, KeepsValuesExactlyAsWrittenAfterTheFirstEquals)
{
    IniFile ini;
    ini.parse("\xEF\xBB\xBF[Strings]\r\n"
              "1=a=b, c\\d %20 \"q\"\r\n"
              "Key.With.Dots=x\r\n"
              "; 2=comment\r\n"
              "no equals sign here\r\n"
              "3=\xC3\xA4\xE2\x82\xAC\r\n");
    // Everything after the first '=' is kept, including further '=' signs, backslashes, %20 and
    // quotes, with no unescaping.
    EXPECT_EQ(ini.value("Strings", "1"), QString("a=b, c\\d %20 \"q\""));
    // The ';' line is a comment, so key 2 does not exist and the given default is returned.
    EXPECT_EQ(ini.value("Strings", "2", "none"), QString("none"));
    EXPECT_EQ(ini.value("Strings", "3"), QString::fromUtf8("\xC3\xA4\xE2\x82\xAC"));
    // The three entries are 1, Key.With.Dots and 3, in file order; the comment and the line
    // without '=' are not counted.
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
    // FrmMain and frmmain merge into one section of three entries, with the later section's key
    // last.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).first, QString("frmMain.Caption"));
    EXPECT_EQ(entries.at(2).first, QString("late"));
}

TEST(IniFile, EntriesBeforeAnySectionAndMissingFilesAreNothing)
{
    IniFile ini;
    ini.parse("orphan=1\n[A]\nx=1\n");
    // The orphan entry before [A] belongs to no section.
    EXPECT_FALSE(ini.hasSection(""));
    EXPECT_EQ(ini.value("A", "orphan"), QString());
    EXPECT_FALSE(ini.load("/nonexistent/folder/file.lng"));
    // After the failed load, the section from the earlier parse is gone too.
    EXPECT_FALSE(ini.hasSection("A"));
}

TEST(IniFile, ClassifiesEachLineTheWayItReadsIt)
{
    using Kind = IniFile::Line::Kind;
    struct Case {
        const char *line;
        Kind kind;
        const char *name;
        const char *value;
    };
    // A section header is trimmed inside its brackets and ignores a trailing comment, an unclosed
    // bracket is Other, and an entry may have an empty key.
    for (const Case &c :
         {Case{"[Windows]", Kind::Section, "Windows", ""}, Case{"  [ Font ] ; note", Kind::Section, "Font", ""},
          Case{"[open", Kind::Other, "", ""}, Case{"; a=b", Kind::Other, "", ""}, Case{"   ", Kind::Other, "", ""},
          Case{"no equals", Kind::Other, "", ""}, Case{" Key = a=b ", Kind::Entry, "Key", " a=b "},
          Case{"=orphan", Kind::Entry, "", "orphan"}}) {
        SCOPED_TRACE(c.line);
        const IniFile::Line line = IniFile::classify(QString::fromUtf8(c.line));
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.name, QString(c.name));
        EXPECT_EQ(line.value, QString(c.value));
    }
}

TEST(IniFile, SplitsLinesWithoutTheMarkAndTheLineEnds)
{
    // The mark is removed, both \r\n and \n end a line, a blank line is kept as "", and a last
    // line without a line end is kept. A final line end adds no empty entry.
    EXPECT_EQ(IniFile::splitLines("\xEF\xBB\xBF[a]\r\nx=1\n\r\nlast"), QStringList({"[a]", "x=1", "", "last"}));
    EXPECT_EQ(IniFile::splitLines("[a]\r\n"), QStringList({"[a]"}));
    EXPECT_TRUE(IniFile::splitLines("").isEmpty());
}
