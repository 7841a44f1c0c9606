/*
 * Tests switching the default printer to the virtual one and back through the device line of the
 * windows section in the win.ini profile. SetDefaultPrinter saves the current printer name in
 * SavedDefaultPrinter. It saves the virtual entry itself when there is no default or the default
 * already is the virtual printer. RestoreDefaultPrinter writes the saved value back. The fixture
 * removes the profile and clears the saved value, so each test starts with no default.
 */
#include "base/conversion/defaultprinter.h"
#include "base/platform/profilefile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The whole device value of the virtual printer: name, driver and port, separated by commas.
const QString VirtualEntry = "Vell Writer,VellWriter,VellWriter:";

class DefaultPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deleting the profile file gives each test a start with no default printer recorded.
        QFile::remove(winIni().filePath());
        SavedDefaultPrinter.set(QString());
    }
    void TearDown() override { SavedDefaultPrinter.set(QString()); }

    static platform::ProfileFile winIni() { return platform::ProfileFile::winIni(); }
    static QString device() { return winIni().value("windows", "device"); }
};

} // namespace

TEST_F(DefaultPrinter, SwitchesToTheVirtualPrinterAndBackWithItsSuffix)
{
    ASSERT_TRUE(winIni().setValue("windows", "device", "Office Printer,winspool,Ne00:"));
    ASSERT_TRUE(SetDefaultPrinter());
    EXPECT_EQ(device(), VirtualEntry);
    // Only the name before the first comma is saved.
    EXPECT_EQ(SavedDefaultPrinter.get(), QString("Office Printer"));

    // Every later show switches again; the printer to go back to stays the first one.
    ASSERT_TRUE(SetDefaultPrinter());
    EXPECT_EQ(SavedDefaultPrinter.get(), QString("Office Printer"));

    ASSERT_TRUE(RestoreDefaultPrinter());
    // Going back writes the saved name with a space and an empty field in place of the driver and
    // the port.
    EXPECT_EQ(device(), QString("Office Printer, ,"));
}

TEST_F(DefaultPrinter, WithoutADefaultPrinterTheVirtualEntryIsRestoredUnchanged)
{
    ASSERT_TRUE(SetDefaultPrinter());
    EXPECT_EQ(SavedDefaultPrinter.get(), VirtualEntry);
    ASSERT_TRUE(winIni().setValue("windows", "device", "Somebody Else,x,y:"));
    ASSERT_TRUE(RestoreDefaultPrinter());
    // When the saved value is the virtual entry itself, restoring writes it back whole, replacing
    // whatever was set in the meantime.
    EXPECT_EQ(device(), VirtualEntry);
}

TEST_F(DefaultPrinter, AVirtualPrinterLeftAsDefaultIsNotSavedAsTheOneToGoBackTo)
{
    // The name differs only in letter case, yet it is recognised as the virtual printer.
    ASSERT_TRUE(winIni().setValue("windows", "device", "VELL WRITER,VellWriter,VellWriter:"));
    ASSERT_TRUE(SetDefaultPrinter());
    EXPECT_EQ(SavedDefaultPrinter.get(), VirtualEntry);
    ASSERT_TRUE(RestoreDefaultPrinter());
    EXPECT_EQ(device(), VirtualEntry);
}

TEST_F(DefaultPrinter, RestoringWithNothingSavedWritesNothing)
{
    // With nothing saved, restoring succeeds without creating the profile or changing an existing
    // device line.
    EXPECT_TRUE(RestoreDefaultPrinter());
    EXPECT_FALSE(QFile::exists(winIni().filePath()));

    ASSERT_TRUE(winIni().setValue("windows", "device", "Office Printer,winspool,Ne00:"));
    EXPECT_TRUE(RestoreDefaultPrinter());
    EXPECT_EQ(device(), QString("Office Printer,winspool,Ne00:"));
}
