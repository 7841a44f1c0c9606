/*
 * Runs the printer installer tool as a separate process and checks, through the platform printer
 * list, that install registers a printer whose program is the printer side, that a repeated
 * install still succeeds, and that uninstall removes it again. Unknown commands must fail and
 * install nothing.
 */
#include "printertestsupport.h"

#include "base/platform/printerlist.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(PrinterInstaller, InstallRegistersThePrinterSideAndUninstallRemovesIt)
{
    platform::RunResult run = RunTool(PrinterInstallerPath(), {"install"});
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(platform::IsPrinterInstalled("vell writer"));
    // Both paths are made canonical so a symlinked build folder still compares equal. The name is
    // asked for in capitals here and in lower case elsewhere, so these lookups are expected to
    // ignore case.
    EXPECT_EQ(QFileInfo(platform::PrinterList::programOf("VELL WRITER")).canonicalFilePath(),
              QFileInfo(PrinterSidePath()).canonicalFilePath());

    // Installing again changes nothing.
    run = RunTool(PrinterInstallerPath(), {"install"});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(platform::IsPrinterInstalled("VELL WRITER"));

    run = RunTool(PrinterInstallerPath(), {"uninstall"});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(platform::IsPrinterInstalled("vell writer"));
}

TEST(PrinterInstaller, AnUnknownCommandIsRefused)
{
    // Covers no command at all, a wrong command, and a right command followed by an extra
    // argument.
    for (const QStringList &arguments : {QStringList{}, QStringList{"remove"}, QStringList{"install", "now"}}) {
        const platform::RunResult run = RunTool(PrinterInstallerPath(), arguments);
        EXPECT_NE(run.exitCode, 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.errors.startsWith("printerconfig: "));
    }
    EXPECT_FALSE(platform::IsPrinterInstalled("vell writer"));
}
