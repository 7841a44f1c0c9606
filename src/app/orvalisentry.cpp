#include "orvalisentry.h"

#include "commandwords.h"
#include "terminationsignals.h"
#include "usage.h"

#include "conversion/documentconversion.h"
#include "gui/dialogs/userprompt.h"
#include "gui/mainwindow/programstart.h"
#include "gui/mainwindow/tfrmadddirprogressing.h"
#include "gui/options/tfrmoption.h"
#include "lang/languagestrings.h"
#include "platform/programfile.h"
#include "platform/singleinstancelock.h"
#include "settings/settingssession.h"
#include "shellverb/popmenu.h"

#include <QApplication>
#include <QDebug>

#include <cstdio>

namespace {

// The options dialog as the only window; a second one while another instance runs shows
// nothing.
int RunPluginSettings()
{
    platform::SingleInstanceLock lock(SingleInstanceName);
    if (lock.acquire() == platform::SingleInstanceLock::Result::HeldElsewhere)
        return 0;
    TfrmOption options;
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::terminationRequested, &options, &QDialog::reject);
    options.exec();
    return 0;
}

int RunWindows(const QStringList &arguments, const MainWindowServices &services)
{
    // Orvalis ends only through the main window's close path, whatever window closes last
    // (the about box opened from the tray, for one).
    QApplication::setQuitOnLastWindowClosed(false);
    TfrmMain main(services);
    int exitCode = 0;
    QObject::connect(&main, &TfrmMain::programEndRequested, &main, [&exitCode](int code) {
        exitCode = code;
        // Queued, so an end asked for before the loop runs still ends it.
        QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    });
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::terminationRequested, &main, &TfrmMain::closeWithoutQuestions);
    main.setEndAfterFirstBatch(HasSingleDocumentPath(arguments));
    main.setOptionsDialog(new TfrmOption(&main));
    if (!main.startupContinue())
        return 0;
    main.setProgressWindow(new TfrmAddDirProgressing(&main));
    main.show();
    if (main.programEnded())
        return exitCode;
    const int loopCode = QApplication::exec();
    return main.programEnded() ? exitCode : loopCode;
}

} // namespace

int RunOrvalis(const QStringList &arguments, const MainWindowServices &services)
{
    if (ParseCommandWord(arguments) == CommandWord::Help) {
        std::fputs(UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    SettingsSession settings;
    LoadInterfaceStrings();

    switch (ParseCommandWord(arguments)) {
    case CommandWord::PluginSettings: return RunPluginSettings();
    case CommandWord::RemovePopMenu: RemovePopMenu(); return 0;
    case CommandWord::InstallPopMenu: InstallPopMenu(platform::ProgramFile(QStringLiteral("orvalis")), Strings[80]); return 0;
    case CommandWord::Help:
    case CommandWord::None: break;
    }

    platform::SingleInstanceLock lock(SingleInstanceName);
    QString error;
    switch (lock.acquire(&error)) {
    case platform::SingleInstanceLock::Result::Acquired: break;
    case platform::SingleInstanceLock::Result::HeldElsewhere:
        if (!HasConversionPaths(arguments))
            UserPrompt::current().ask(nullptr, QMessageBox::Information, Strings[130], Strings[132], QMessageBox::Ok,
                                      QMessageBox::Ok);
        return SecondInstanceExitCode;
    case platform::SingleInstanceLock::Result::Failed:
        // Without a lock file the start goes on: refusing to run would be worse.
        qWarning().noquote() << "The single-instance lock cannot be had:" << error;
        break;
    }

    if (HasConversionPaths(arguments)) {
        PrepareProgramStart();
        // The paths as given: the conversion decides what their blanks mean.
        const int code = ConvertFromCommandLine(arguments[0], arguments[1]);
        if (code != -1)
            return code;
    }
    return RunWindows(arguments, services);
}
