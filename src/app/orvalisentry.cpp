#include "orvalisentry.h"

#include "commandwords.h"
#include "programstart.h"
#include "printercommands.h"
#include "queuecommands.h"
#include "secondstart.h"
#include "settingsfilenotice.h"
#include "terminationsignals.h"
#include "usage.h"

#include "base/conversion/documentconversion.h"
#include "base/conversion/epubconverter.h"
#include "base/engine/userengine.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "gui/options/tfrmoption.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/platform/instancechannel.h"
#include "base/platform/programfile.h"
#include "base/platform/runfiles.h"
#include "base/platform/singleinstancelock.h"
#include "base/runlog/runlog.h"
#include "base/settings/settingssession.h"
#include "base/shellverb/popmenu.h"

#include <QApplication>
#include <QDebug>
#include <QScopeGuard>

#include <cstdio>
#include <optional>

namespace {

// The running instance listens for a second start while it holds the lock; without the lock
// (it could not be had) the socket is not ours to take.
void ListenForSecondStarts(platform::InstanceListener &listener, const platform::SingleInstanceLock &lock)
{
    if (!lock.isHeld())
        return;
    QString error;
    if (!listener.listen(lock.channelPath(), &error))
        qWarning().noquote() << "A second start cannot reach this one:" << error;
}

// Files of runs that were killed or crashed: the engine's folder when no engine runs, and
// what ended processes of this program recorded as theirs (a printed PDF's copy, the
// converter's work folder, a book half written). A running process's files stay.
void RemoveWhatEndedRunsLeft()
{
    const QStringList removed = platform::RunFiles::removeLeftovers();
    if (!removed.isEmpty())
        WriteRunLog(QStringLiteral("Orvalis:-removed what ended runs left: ") + removed.join(QStringLiteral(", ")));
    engine::RemoveEngineLeftovers(engine::UserEngineSocket());
}

// Restores a window from minimised or hidden, puts it on top and gives it the focus.
void BringForward(QWidget &window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

// The options dialog as the only window; a second one while another instance runs shows
// nothing.
int RunPluginSettings()
{
    platform::SingleInstanceLock lock(SingleInstanceName);
    if (lock.acquire() == platform::SingleInstanceLock::Result::HeldElsewhere)
        return 0;
    TfrmOption options;
    platform::InstanceListener listener;
    ListenForSecondStarts(listener, lock);
    QObject::connect(&listener, &platform::InstanceListener::raiseRequested, &options, [&options] { BringForward(options); });
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::terminationRequested, &options, &QDialog::reject);
    options.exec();
    return 0;
}

// The exit code of "installpopmenu" and "removepopmenu": 0, or 1 with the reason on standard
// error.
int VerbWordEnd(bool done, const QString &error)
{
    if (done)
        return 0;
    std::fputs(QStringLiteral("orvalis: %1\n").arg(error).toLocal8Bit().constData(), stderr);
    return 1;
}

int RunWindows(const QStringList &arguments, const MainWindowServices &services,
               const platform::SingleInstanceLock &lock)
{
    // Orvalis ends only through the main window's close path, whatever window closes last
    // (the about box opened from the tray, for one).
    QApplication::setQuitOnLastWindowClosed(false);
    TfrmMain main(services);
    int exitCode = 0;
    QObject::connect(&main, &TfrmMain::programEndRequested, &main, [&exitCode](int code) {
        exitCode = code;
        // No converter this program started runs on after it.
        if (!StopEpubConversions())
            WriteRunLog(QStringLiteral("Orvalis:-an ePub converter did not end in time"));
        // Queued, so an end asked for before the loop runs still ends it.
        QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    });
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::terminationRequested, &main, &TfrmMain::closeWithoutQuestions);
    const bool adding = ParseCommandWord(arguments) == CommandWord::Add;
    main.setEndAfterFirstBatch(!adding && HasSingleDocumentPath(arguments));
    main.setOptionsDialog(new TfrmOption(&main));
    if (!main.startupContinue())
        return 0;
    main.setProgressWindow(new TfrmAddDirProgressing(&main));
    platform::InstanceListener listener;
    ListenForSecondStarts(listener, lock);
    QObject::connect(&listener, &platform::InstanceListener::raiseRequested, &main, &TfrmMain::bringForward);
    listener.setTakesDocuments(true);
    QObject::connect(&listener, &platform::InstanceListener::documentsHandedOver, &main,
                     [&main](const QStringList &paths) {
                         main.addHandedDocuments(paths);
                         main.bringForward();
                     });
    if (adding)
        main.addHandedDocuments(DocumentsToAdd(arguments));
    main.show();
    if (main.programEnded())
        return exitCode;
    const int loopCode = QApplication::exec();
    return main.programEnded() ? exitCode : loopCode;
}

} // namespace

int RunOrvalis(const QStringList &arguments, const MainWindowServices &services)
{
    const CommandWord word = ParseCommandWord(arguments);
    if (word == CommandWord::Help) {
        std::fputs(UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const bool queueWord = word == CommandWord::Worker || word == CommandWord::Submit;
    if (queueWord && QueueHelpAsked(arguments.mid(1))) {
        const QString help = word == CommandWord::Worker ? WorkerUsageText() : SubmitUsageText();
        std::fputs(help.toLocal8Bit().constData(), stdout);
        return 0;
    }
    // SIGTERM or Ctrl+C stop a command-line conversion in whatever state it is, also while
    // the program starts; the settings are saved on the way out. A worker stops taking jobs.
    Cancellation stop;
    std::optional<TerminationSignals> commandLineTerminations;
    if ((HasConversionPaths(arguments) && word == CommandWord::None) || queueWord)
        commandLineTerminations.emplace(&stop);
    // Submitting needs neither the settings nor the engine.
    if (word == CommandWord::Submit)
        return RunSubmitCommand(arguments.mid(1), stop);
    // The printer's words read the settings they need themselves and save none.
    if (word == CommandWord::Printer)
        return RunPrinterCommand(arguments.mid(1));
    SettingsSession settings;
    LoadInterfaceStrings();
    const SettingsFileNotice settingsNotice(settings.fileProblem(), StartNeedsDisplay(arguments));
    if (!settingsNotice.startMayGoOn())
        return SettingsUnreadableExitCode;

    QString verbError;
    switch (ParseCommandWord(arguments)) {
    case CommandWord::PluginSettings: return RunPluginSettings();
    case CommandWord::RemovePopMenu: return VerbWordEnd(RemovePopMenu(&verbError), verbError);
    case CommandWord::InstallPopMenu:
        return VerbWordEnd(InstallPopMenu(platform::ProgramFile(QStringLiteral("orvalis")),
                                          Strings[ConvertToEpubVerbText], &verbError),
                           verbError);
    case CommandWord::Help:
    case CommandWord::Add:
    case CommandWord::Worker:
    case CommandWord::Submit:
    case CommandWord::Printer:
    case CommandWord::None: break;
    }

    platform::SingleInstanceLock lock(SingleInstanceName);
    QString error;
    switch (lock.acquire(&error)) {
    case platform::SingleInstanceLock::Result::Acquired: break;
    case platform::SingleInstanceLock::Result::HeldElsewhere:
        if (word == CommandWord::Worker) {
            // The engine, the printer and the work folder serve one conversion at a time.
            std::fputs("orvalis worker: Orvalis already runs for this user (one worker per user and machine)\n",
                       stderr);
            return SecondInstanceExitCode;
        }
        return RunSecondStart(arguments, lock);
    case platform::SingleInstanceLock::Result::Failed:
        // Without a lock file the start goes on: refusing to run would be worse.
        qWarning().noquote() << "The single-instance lock cannot be had:" << error;
        break;
    }

    RemoveWhatEndedRunsLeft();
    // Whatever way this run ends below, the files it made for itself go with it.
    const auto removeRunFiles = qScopeGuard([] { platform::RunFiles::removeAll(); });
    PrepareProgramStart();
    if (word == CommandWord::Worker)
        return RunWorkerCommand(arguments.mid(1), stop);
    if (commandLineTerminations) {
        // The paths as given: the conversion decides what their blanks mean.
        const int code = ConvertFromCommandLine(arguments[0], arguments[1], stop);
        if (code != -1)
            return code;
    }
    return RunWindows(arguments, services, lock);
}
