/*
 * Tests LoadLanguageStrings, which fills a string table from one section of a language file, and
 * InterfaceStrings, which indexes the table.
 */
#include "base/lang/languagestrings.h"

#include "testenv.h"

#include <gtest/gtest.h>

namespace {

QString writeLanguage(const QString &name, const QByteArray &text)
{
    return TestEnvironment::writeFile(TestEnvironment::root() + "/languages/" + name, text);
}

} // namespace

TEST(LoadLanguageStrings, ReadsKeysZeroToCountAndKeepsOldEntriesForEmptyValues)
{
    const QString file = writeLanguage("strings.lng",
                                       "[Strings]\r\n"
                                       "0=zero\r\n"
                                       "5=first line||second line\r\n"
                                       "7=\r\n"
                                       "160=last\r\n"
                                       "161=beyond\r\n"
                                       "[Other]\r\n"
                                       "8=wrong section\r\n");
    QStringList table(InterfaceStrings::Count, QString());
    table[7] = "kept";
    table[8] = "untouched";
    // The section name matches in any case, and the last index is inclusive, so the table holds
    // 161 entries. Key 161 is ignored, key 7 is empty so the old text stays, and key 8 belongs to
    // another section. A double bar in a value becomes a CRLF line break.
    LoadLanguageStrings(table, 160, file, "strings");

    ASSERT_EQ(table.size(), 161);
    EXPECT_EQ(table[0], QString("zero"));
    EXPECT_EQ(table[5], QString("first line\r\nsecond line"));
    EXPECT_EQ(table[7], QString("kept"));
    EXPECT_EQ(table[8], QString("untouched"));
    EXPECT_EQ(table[160], QString("last"));
    EXPECT_FALSE(table.contains("beyond"));
}

TEST(LoadLanguageStrings, GrowsAShortTableAndIgnoresAMissingFile)
{
    const QString file = writeLanguage("zoom.lng", "[Zoom]\n0=Standard\n11=25 %\n12=never\n");
    QStringList zoom{"Default"};
    // A one-entry table grows to last index plus one, 12 entries; key 12 lies beyond and is
    // dropped.
    LoadLanguageStrings(zoom, 11, file, "Zoom");
    ASSERT_EQ(zoom.size(), 12);
    EXPECT_EQ(zoom[0], QString("Standard"));
    EXPECT_EQ(zoom[11], QString("25 %"));

    QStringList untouched{"a", "b"};
    // A missing file changes nothing, not even the table's size.
    LoadLanguageStrings(untouched, 1, TestEnvironment::root() + "/missing.lng", "Zoom");
    EXPECT_EQ(untouched, QStringList({"a", "b"}));
}

TEST(InterfaceStrings, AnswersEmptyTextsOutsideTheTable)
{
    InterfaceStrings strings;
    strings.table()[130] = "Orvalis";
    EXPECT_EQ(strings[130], QString("Orvalis"));
    // Negative indices and indices past the table read as empty text.
    EXPECT_TRUE(strings[-1].isEmpty());
    EXPECT_TRUE(strings[161].isEmpty());
    EXPECT_TRUE(strings[100000].isEmpty());
    // clear() empties the texts but keeps Count entries.
    strings.clear();
    EXPECT_TRUE(strings[130].isEmpty());
    EXPECT_EQ(strings.table().size(), InterfaceStrings::Count);
}
