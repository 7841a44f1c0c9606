/*
 * Sets up and tears down the process-wide state a main window test needs, and hands out fake
 * services that count their calls. The constructor points the program at the build's program
 * folder and loads the interface strings. It then registers the virtual printer with /bin/true as
 * its command, makes the C: work folder and installs the recording prompt and shell. The
 * destructor undoes these installs. services() builds lambdas bound to this environment and to the
 * caller's ServiceCalls, so both must outlive any window using them.
 */
#include "mainwindowtestsupport.h"

#include "gui/batch/tbatchpanel.h"
#include "gui/util/browseforfolder.h"
#include "base/lang/languagestrings.h"
#include "base/platform/printerlist.h"
#include "base/platform/programfile.h"
#include "base/printer/printernames.h"
#include "programstart.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>

#include "testenv.h"

MainWindowEnvironment::MainWindowEnvironment()
{
    platform::SetProgramFolder(QStringLiteral(ORVALIS_PROGRAM_DIR));
    LoadInterfaceStrings();
    platform::PrinterList::registerPrinter(QString::fromLatin1(VirtualPrinterName), QStringLiteral("/bin/true"));
    CreateWorkFolder(workFolder());
    UserPrompt::install(&prompt);
    // The shell that was installed before is kept so the destructor can put it back.
    m_previousShell = platform::DesktopShell::install(&shell);
    PrepareProgramStart();
}

MainWindowEnvironment::~MainWindowEnvironment()
{
    // Drops any folder picker that startBatchRun left installed.
    SetFolderPicker({});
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
    // Each request is counted. The result is true only when creating is allowed and both the
    // folder and its exchange files are written, and it stops at the first step that fails.
    services.createWorkFolder = [this, &calls, createWorkFolder](QWidget *) {
        ++calls.workFolderDialogs;
        return createWorkFolder && CreateWorkFolder(workFolder()) && WriteExchangeFilesTo(workFolder());
    };
    services.trayAvailable = [this] { return trayAvailable; };
    services.endPrinterHelpers = [&calls] { ++calls.printerHelpersEnded; };
    services.endEngine = [&calls] { ++calls.enginesEnded; };
    // std::ref makes every conversion go to this environment's object rather than to a copy.
    services.convertDocument = std::ref(conversion);
    services.workStopTimeout = std::chrono::seconds(10);
    services.printerInstallTimeout = std::chrono::seconds(10);
    return services;
}

void MainWindowEnvironment::printerAnswers(const char *answer) const
{
    // The file name is appended directly, so the work folder path must end with a separator.
    TestEnvironment::writeFile(workFolder() + QStringLiteral("ProcessResult.dat"), QByteArray(answer) + "\r\n");
}

bool MainWindowEnvironment::startBatchRun(TfrmMain &window, const QStringList &names)
{
    QStringList documents;
    for (const QString &name : names)
        documents << TestEnvironment::writeFile(m_scratch.filePath(name), "a document");
    const QString out = m_scratch.filePath(QStringLiteral("books"));
    QDir().mkpath(out);
    // The picker stays installed until the destructor, answering every folder request with the
    // output folder.
    SetFolderPicker([out](QWidget *, const QString &, const QString &) { return out; });
    window.batchPanel()->AddDocuments(documents);
    // The convert button follows the list at the window's next tick.
    auto *convert = window.findChild<QAbstractButton *>(QStringLiteral("sbtSorvaneAs"));
    // qWaitFor spins the event loop until the button is enabled or its default timeout ends. The
    // method returns false when the button is missing or never enables.
    if (!convert || !QTest::qWaitFor([convert] { return convert->isEnabled(); }))
        return false;
    convert->click();
    return window.batchPanel()->runActive();
}
