/*
 * Checks the registry-backed records for document properties, document security and page-number
 * options. It also checks the ChangesAllow mapping between a list position and its stored bit
 * value, the quoting of a desktop entry's Exec argument, and SetAutoRun. Tests on the fixture seed
 * the current-user hive with putValue, call a Load or Save function, then inspect the hive through
 * currentUserData. An UnwritableConfig held for a test's scope makes writes fail, so the error
 * paths can be checked. Security passwords pass through passwordscrambler on the way into and out
 * of the hive.
 */
#include "settingstestsupport.h"

#include "base/settings/autorun.h"
#include "base/settings/documentoptions.h"
#include "base/settings/passwordscrambler.h"

#include "testenv.h"

#include <QFileInfo>

using platform::RegistryValue;

namespace {

// Adds nothing of its own; putValue and currentUserData used below come from SettingsTest.
class DocumentOptionsTest : public SettingsTest {};

TEST(ChangesAllow, ListPositionsWriteTheirValues)
{
    // Position i of the list is stored as values[i], and mapping that stored value back must give
    // i again, so both directions are checked for all five positions.
    const quint32 values[] = {0, 16, 4, 6, 23};
    for (int position = 0; position < 5; ++position) {
        EXPECT_EQ(ChangesAllowValue(position), values[position]);
        EXPECT_EQ(ChangesAllowPosition(values[position]), position);
    }
}

TEST(ChangesAllow, StoredValueSelectsByTheFirstBitFound)
{
    // The rows show the order in which the bits are tested: bit 1 gives position 4, then bit 2
    // gives 3, bit 4 gives 2 and bit 16 gives 1. For example 23 = 16+4+2+1 gives 4, 20 = 16+4
    // gives 2, and a value with none of these bits, such as 8 or 0xFFFFFFE0, gives 0.
    const struct {
        quint32 stored;
        int position;
    } rows[] = {
        {0, 0}, {8, 0}, {16, 1}, {24, 1}, {4, 2}, {20, 2}, {6, 3}, {2, 3}, {18, 3},
        {7, 4}, {1, 4}, {23, 4}, {0x20, 0}, {0x22, 3}, {0xFFFFFFE0u, 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ChangesAllowPosition(row.stored), row.position) << row.stored;
}

TEST_F(DocumentOptionsTest, StoredChangesAllowSelectsItsListPositionOnLoad)
{
    const struct {
        quint32 stored;
        int position;
    } rows[] = {{6, 3}, {7, 4}, {8, 0}};
    // Each row overwrites the same value, so every load sees only that row. 6 holds bits 4 and 2
    // and gives position 3 because bit 2 is tested first; 8 holds none of the tested bits and
    // gives 0.
    for (const auto &row : rows) {
        putValue(DocumentSecurityKey, "ChangesAllow", RegistryValue::fromDword(row.stored));
        EXPECT_EQ(LoadDocumentSecurity().ChangesAllow, row.position) << row.stored;
    }
}

TEST_F(DocumentOptionsTest, MissingKeysGiveTheDefaults)
{
    // A key that was never written yields exactly the default-constructed record; the checks after
    // it pin the page-number defaults themselves.
    EXPECT_EQ(LoadDocumentProperties(), TDocumentProperties());
    EXPECT_EQ(LoadDocumentSecurity(), TDocumentSecurity());
    const TPageNumberOptions pages = LoadPageNumberOptions();
    EXPECT_EQ(pages, TPageNumberOptions());
    EXPECT_FALSE(pages.PageNumber);
    EXPECT_EQ(pages.PageBegin, 1);
    EXPECT_EQ(pages.PageEnd, 0);
    EXPECT_EQ(pages.Offset, 1);
    EXPECT_EQ(pages.Type, 1);
    EXPECT_EQ(pages.Postion, 4);
    EXPECT_EQ(pages.Color, 0u);
    EXPECT_EQ(pages.FontSize, 12);
}

TEST_F(DocumentOptionsTest, PropertiesRoundTripAsTexts)
{
    // The texts carry a non-ASCII letter, embedded quotes and a semicolon, all of which must come
    // back unchanged.
    const TDocumentProperties written{"Title", "Sübject", "Author \"A\"", "k1; k2"};
    ASSERT_TRUE(SaveDocumentProperties(written));
    EXPECT_EQ(LoadDocumentProperties(), written);
    const platform::RegistryData data = currentUserData();
    // One value per field, four in all, with nothing extra written.
    EXPECT_EQ(data.valueNames(DocumentPropertiesKey).size(), 4);
    EXPECT_EQ(data.value(DocumentPropertiesKey, "Subject")->string, "Sübject");
}

TEST_F(DocumentOptionsTest, SecurityIsStoredWithScrambledPasswordsAndReadBack)
{
    TDocumentSecurity written;
    written.Security = true;
    written.OpenDocument = true;
    written.OpenPassword = "open sesame";
    written.Permission = true;
    written.PermissionPassword = "owner-Pa55";
    // PrintAllow is stored as the number itself, while ChangesAllow position 1 is stored through
    // ChangesAllowValue as 16.
    written.PrintAllow = 2;
    written.ChangesAllow = 1;
    written.CopyContent = true;
    ASSERT_TRUE(SaveDocumentSecurity(written));
    EXPECT_EQ(LoadDocumentSecurity(), written);

    const platform::RegistryData data = currentUserData();
    const auto value = [&](const char *name) { return *data.value(DocumentSecurityKey, QLatin1String(name)); };
    EXPECT_EQ(value("Security").dword, 1u);
    EXPECT_EQ(value("PrintAllow").dword, 2u);
    EXPECT_EQ(value("ChangesAllow").dword, 16u);
    // An 11-byte password scrambles to one 64-character block, so the stored text never has the
    // password's own length.
    EXPECT_EQ(value("OpenPassword").string.size(), 64);
    EXPECT_EQ(passwordscrambler::unscrambleText(value("OpenPassword").string), "open sesame");
    // The hive file holds no password in clear.
    const QByteArray hive =
        TestEnvironment::readFile(platform::registryHive(platform::RegistryRoot::CurrentUser).filePath());
    EXPECT_FALSE(hive.contains("open sesame"));
    EXPECT_FALSE(hive.contains("owner-Pa55"));
    // Eight values: the four booleans, the two passwords and the two permission numbers.
    EXPECT_EQ(data.valueNames(DocumentSecurityKey).size(), 8);
    // What keeps the passwords from other users is the hive's owner-only mode.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // None of the group or other read and write bits may be set on the hive file.
    EXPECT_EQ(QFileInfo(platform::registryHive(platform::RegistryRoot::CurrentUser).filePath()).permissions() & others,
              QFile::Permissions());
}

TEST_F(DocumentOptionsTest, SecurityFlagsReadAnyNonZeroAsTrueAndEmptyPasswordsStayEmpty)
{
    // A dword of 5 reads as true, and an empty stored password stays empty instead of being
    // unscrambled. A flag stored as a string reads as false rather than being parsed.
    putValue(DocumentSecurityKey, "Security", RegistryValue::fromDword(5));
    putValue(DocumentSecurityKey, "OpenPassword", RegistryValue::fromString(""));
    putValue(DocumentSecurityKey, "CopyContent", RegistryValue::fromString("1")); // wrong type
    const TDocumentSecurity read = LoadDocumentSecurity();
    EXPECT_TRUE(read.Security);
    EXPECT_TRUE(read.OpenPassword.isEmpty());
    EXPECT_FALSE(read.CopyContent);
}

TEST_F(DocumentOptionsTest, PageNumbersRoundTripUnderTheirValueNames)
{
    // Fields in declaration order: PageNumber, PageBegin, PageEnd, Offset, Type, Postion, Color,
    // Prefix, a font text and FontSize.
    const TPageNumberOptions written{true, 3, 40, 5, 2, 5, 0x00FF8000, "Page ", "DejaVu Sans", 14};
    ASSERT_TRUE(SavePageNumberOptions(written));
    EXPECT_EQ(LoadPageNumberOptions(), written);
    const QStringList names = currentUserData().valueNames(PageNumberKey);
    // The value name is exactly Postion, matching the field, and no Position in any letter case is
    // written.
    EXPECT_TRUE(names.contains("Postion", Qt::CaseSensitive));
    EXPECT_FALSE(names.contains("Position", Qt::CaseInsensitive));
    EXPECT_EQ(names.size(), 10);
}

TEST_F(DocumentOptionsTest, PageNumberReadingStopsAtTheFirstUnreadableValue)
{
    const TPageNumberOptions written{true, 3, 40, 5, 2, 5, 0xFF, "p", "Font", 20};
    ASSERT_TRUE(SavePageNumberOptions(written));
    // Type is now a string where a dword is read. Loading keeps the four values before it but
    // leaves Type and every later field at its default, so FontSize comes back 12 although 20 was
    // saved.
    putValue(PageNumberKey, "Type", RegistryValue::fromString("2"));
    const TPageNumberOptions read = LoadPageNumberOptions();
    EXPECT_TRUE(read.PageNumber);
    EXPECT_EQ(read.PageBegin, 3);
    EXPECT_EQ(read.PageEnd, 40);
    EXPECT_EQ(read.Offset, 5);
    TPageNumberOptions defaults;
    EXPECT_EQ(read.Type, defaults.Type);
    EXPECT_EQ(read.Postion, defaults.Postion);
    EXPECT_EQ(read.Prefix, defaults.Prefix);
    EXPECT_EQ(read.FontSize, 12);
}

TEST_F(DocumentOptionsTest, SavingIntoAnUnwritableHiveFails)
{
    // While this guard lives the save fails, and the optional error text must then be filled in.
    UnwritableConfig unwritable;
    QString error;
    EXPECT_FALSE(SaveDocumentSecurity(TDocumentSecurity(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DesktopEntryExec, ArgumentsAreQuotedAndEscapedAsTheEntryFormatAsks)
{
    const struct {
        const char *argument;
        const char *exec;
    } rows[] = {
        {"/usr/bin/orvalis", "/usr/bin/orvalis"},
        {"/opt/My Apps/orvalis", "\"/opt/My Apps/orvalis\""},
        {"/opt/a$b/orvalis", "\"/opt/a\\\\$b/orvalis\""},
        {"/opt/a\\b/orvalis", "\"/opt/a\\\\\\\\b/orvalis\""},
        {"/opt/say \"hi\"/x", "\"/opt/say \\\\\"hi\\\\\"/x\""},
        {"/opt/100%/orvalis", "/opt/100%%/orvalis"},
        {"/opt/it's/orvalis", "\"/opt/it's/orvalis\""},
        {"/opt/a`b", "\"/opt/a\\\\`b\""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DesktopEntryExecArgument(QString::fromUtf8(row.argument)), QString::fromUtf8(row.exec))
            << row.argument;
}

// With no desktop entry and no registry value present, disabling has nothing to remove, still
// reports success and leaves neither behind.
TEST_F(DocumentOptionsTest, DisablingAutoRunWhenNothingIsThereSucceeds)
{
    QString error;
    EXPECT_TRUE(SetAutoRun(false, "/usr/bin/orvalis", &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(AutoRunDesktopEntryPath()));
    EXPECT_FALSE(currentUserData().value(AutoRunKey, AutoRunValueName).has_value());
}

TEST_F(DocumentOptionsTest, AutoRunWritesAndRemovesBothEntries)
{
    // A path with a space, so the Exec line must be quoted.
    const QString program = "/opt/Orvalis Books/orvalis";
    ASSERT_TRUE(SetAutoRun(true, program));
    const auto run = currentUserData().value(AutoRunKey, AutoRunValueName);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->string, program);
    // The desktop entry goes into the autostart folder under XDG_CONFIG_HOME.
    EXPECT_TRUE(AutoRunDesktopEntryPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/"));
    const QString entry = QString::fromUtf8(TestEnvironment::readFile(AutoRunDesktopEntryPath()));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/Orvalis Books/orvalis\"\n"));

    // Disabling removes both the registry value and the desktop file.
    ASSERT_TRUE(SetAutoRun(false, program));
    EXPECT_FALSE(currentUserData().value(AutoRunKey, AutoRunValueName).has_value());
    EXPECT_FALSE(QFile::exists(AutoRunDesktopEntryPath()));
}

TEST_F(DocumentOptionsTest, AutoRunFailsWhenTheEntriesCannotBeWritten)
{
    // With the configuration unwritable, enabling fails and returns an error text.
    UnwritableConfig unwritable;
    QString error;
    EXPECT_FALSE(SetAutoRun(true, "/usr/bin/orvalis", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DocumentOptionsTest, AutoRunFailsWhenOnlyTheDesktopEntryCannotBeRemoved)
{
    // A folder in the entry's place cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(AutoRunDesktopEntryPath() + "/inside"));
    // SetAutoRun returns false because removing the entry fails.
    EXPECT_FALSE(SetAutoRun(false, "/usr/bin/orvalis"));
    // The folder is removed here since SetAutoRun could not remove it.
    QDir(AutoRunDesktopEntryPath()).removeRecursively();
}

} // namespace
