/*
 * Checks the printer registry kept by PrinterList: registering, looking up and removing printers
 * by name without regard to case, refusing names that cannot be stored, and answering "not
 * installed" when the stored list cannot be read. The fixture gives each test an empty temporary
 * folder as XDG_CONFIG_HOME, and the tests expect to start from an empty list there.
 */
#include "base/platform/printerlist.h"
#include "base/platform/registryhive.h"

#include "platformtesthelpers.h"
#include "testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class PrinterListTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir{TestEnvironment::root() + "/printers-XXXXXX"};
    // Declared after m_dir, so the folder exists before the variable points at it; members are
    // destroyed in reverse order, so the variable is restored before the folder is removed.
    PlatformTest::ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path()};
};

} // namespace

TEST_F(PrinterListTest, RegisteredPrintersAreFoundWhateverTheCase)
{
    EXPECT_EQ(PrinterList::installedPrinters(), QStringList{});
    EXPECT_FALSE(IsPrinterInstalled("VELL WRITER"));

    ASSERT_TRUE(PrinterList::registerPrinter("Vell Writer", "/opt/orvalis/VellConvertToPDF"));
    ASSERT_TRUE(PrinterList::registerPrinter("Office Laser", "/usr/bin/lp"));
    EXPECT_TRUE(IsPrinterInstalled("VELL WRITER"));
    EXPECT_TRUE(IsPrinterInstalled("vell writer"));
    EXPECT_FALSE(IsPrinterInstalled("Vell"));
    EXPECT_EQ(PrinterList::programOf("VELL writer"), "/opt/orvalis/VellConvertToPDF");
    EXPECT_EQ(PrinterList::programOf("Nobody"), QString());

    // Registering again under another spelling changes the program, not the list.
    ASSERT_TRUE(PrinterList::registerPrinter("VELL WRITER", "/new/VellConvertToPDF"));
    // The first spelling stays in the list, and Office Laser comes first although it was
    // registered second.
    EXPECT_EQ(PrinterList::installedPrinters(), (QStringList{"Office Laser", "Vell Writer"}));
    EXPECT_EQ(PrinterList::programOf("Vell Writer"), "/new/VellConvertToPDF");

    ASSERT_TRUE(PrinterList::unregisterPrinter("vell WRITER"));
    EXPECT_FALSE(IsPrinterInstalled("Vell Writer"));
    EXPECT_EQ(PrinterList::installedPrinters(), QStringList{"Office Laser"});
    // Removing a name that is no longer there still answers true.
    EXPECT_TRUE(PrinterList::unregisterPrinter("vell WRITER"));
}

TEST_F(PrinterListTest, RefusesNamesThatCannotBeKeys)
{
    for (const QString &name : {QString(), QString("  "), QString("a\\b"), QString("a\nb"), QString("tab\there")}) {
        QString error;
        EXPECT_FALSE(PrinterList::registerPrinter(name, "/bin/true", &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(PrinterList::installedPrinters(), QStringList{});
}

TEST_F(PrinterListTest, AListThatCannotBeHadAnswersNotInstalled)
{
    ASSERT_TRUE(PrinterList::registerPrinter("Vell Writer", "/x"));
    // Something that cannot be read where the hive should be.
    const QString hive = RegistryHive::defaultPath(RegistryRoot::CurrentUser);
    // Moves the hive file aside and puts a folder of the same name in its place, so reading the
    // list fails.
    ASSERT_TRUE(QFile::rename(hive, hive + ".saved"));
    ASSERT_TRUE(QDir().mkpath(hive));
    EXPECT_EQ(PrinterList::installedPrinters(), std::nullopt);
    EXPECT_FALSE(IsPrinterInstalled("Vell Writer"));
    // ... and a change does not overwrite it.
    EXPECT_FALSE(PrinterList::registerPrinter("Other", "/y"));
    EXPECT_TRUE(QFileInfo(hive).isDir());
}
