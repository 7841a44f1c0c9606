#pragma once

#include "recordingprompt.h"
#include "gui/mainwindow/tfrmmain.h"
#include "base/platform/desktopshell.h"
#include "printingconversion.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

// What the fake services were asked to do.
struct ServiceCalls {
    int workFolderDialogs = 0;
    int printerHelpersEnded = 0;
    int enginesEnded = 0;
};

// A program folder with the shipped language file, a registered virtual printer, a work
// folder on C:, Ghostscript found, a notification area, and a recording prompt and shell.
class MainWindowEnvironment {
public:
    MainWindowEnvironment();
    ~MainWindowEnvironment();

    MainWindowServices services(ServiceCalls &calls, bool createWorkFolder = true);
    QString workFolder() const;
    void removeWorkFolder();
    // Writes the printer's answer ("0" or "1") as the printer side does.
    void printerAnswers(const char *answer) const;
    // Starts a batch run of the named documents (made in a scratch folder) through the
    // window's convert button, the output folder chosen at once; true when it runs.
    bool startBatchRun(TfrmMain &window, const QStringList &names);

    RecordingPrompt prompt;
    platform::RecordingDesktopShell shell;
    // Every conversion of the windows made with services().
    PrintingConversion conversion;
    bool ghostscriptFound = true;
    bool trayAvailable = true;

private:
    platform::DesktopShell *m_previousShell = nullptr;
    QTemporaryDir m_scratch;
};
