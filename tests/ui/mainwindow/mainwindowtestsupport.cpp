#include "mainwindowtestsupport.h"

#include "lang/languagestrings.h"
#include "platform/printerlist.h"
#include "platform/programfile.h"
#include "printer/printernames.h"
#include "workfolder/exchangefiles.h"
#include "workfolder/workfolder.h"

#include <QDir>

MainWindowEnvironment::MainWindowEnvironment()
{
    platform::SetProgramFolder(QStringLiteral(ORVALIS_PROGRAM_DIR));
    LoadInterfaceStrings();
    platform::PrinterList::registerPrinter(QString::fromLatin1(VirtualPrinterName), QStringLiteral("/bin/true"));
    CreateWorkFolder(workFolder());
    UserPrompt::install(&prompt);
    m_previousShell = platform::DesktopShell::install(&shell);
}

MainWindowEnvironment::~MainWindowEnvironment()
{
    UserPrompt::install(nullptr);
    platform::DesktopShell::install(m_previousShell);
    platform::SetProgramFolder(QString());
}

QString MainWindowEnvironment::workFolder() const
{
    return WorkFolderOnDrive(u'C');
}

void MainWindowEnvironment::removeWorkFolder()
{
    QDir(workFolder()).removeRecursively();
}

MainWindowServices MainWindowEnvironment::services(ServiceCalls &calls, bool createWorkFolder)
{
    MainWindowServices services;
    services.findGhostscript = [this] { return ghostscriptFound ? QStringLiteral("/usr/bin/") : QString(); };
    services.createWorkFolder = [this, &calls, createWorkFolder](QWidget *) {
        ++calls.workFolderDialogs;
        return createWorkFolder && CreateWorkFolder(workFolder()) && WriteExchangeFilesTo(workFolder());
    };
    services.trayAvailable = [this] { return trayAvailable; };
    services.endPrinterHelpers = [&calls] { ++calls.printerHelpersEnded; };
    services.endEngine = [&calls] { ++calls.enginesEnded; };
    services.workStopTimeout = std::chrono::seconds(10);
    services.printerInstallTimeout = std::chrono::seconds(10);
    return services;
}
