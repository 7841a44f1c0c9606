/*
 * Drives the main window through startup modes, panel switching, closing, the tray, the default
 * printer, helper programs, help links and status bar texts, all inside the test environment.
 * MainWindowTest gives each test a fresh environment, settings session and call record, and
 * makeWindow writes the startup run type into the global SecuritySet before the window is built.
 * The tests then read the effects from the questions env.prompt recorded, the paths env.shell
 * opened, the counters in calls, the programEndRequested signal, and the exchange files and
 * win.ini device entry on disk. Tests that build a second window rely on the shared settings
 * session to carry saved state between the two.
 */
#include "mainwindowtestsupport.h"

#include "base/batch/documentlistmodel.h"
#include "base/conversion/defaultprinter.h"
#include "gui/batch/tbatchpanel.h"
#include "base/conversion/printerhandshake.h"
#include "gui/workview/runningwork.h"
#include "gui/workview/statuspanels.h"
#include "gui/mainwindow/weblinks.h"
#include "base/lang/languagestrings.h"
#include "base/platform/printerlist.h"
#include "base/platform/profilefile.h"
#include "base/platform/programfile.h"
#include "base/printer/printernames.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <QTreeView>
#include <QTimer>

#include <memory>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;
    // A temporary folder per test, removed with the fixture; serviceStartButton creates its
    // subfolders.
    QTemporaryDir hotdirFolders;

    std::unique_ptr<TfrmMain> makeWindow(int runType = 0)
    {
        // This must happen before construction for the window to see the mode; the run-type cases
        // below map 0, 1 and 2 to the cover, batch and hot-directory panels.
        SecuritySet->hAutoRuntype = runType;
        auto window = std::make_unique<TfrmMain>(env.services(calls));
        // The progress window is parented to the main window, so Qt deletes it along with the main
        // window.
        window->setProgressWindow(new TfrmAddDirProgressing(window.get()));
        return window;
    }

    // The hot-directory service's start button, with folders it can watch filled in.
    QAbstractButton *serviceStartButton(TfrmMain &window) const
    {
        // Each edit gets its own existing subfolder named after it, for example <tmp>/edtindir;
        // mkpath also succeeds when the folder is already there.
        for (const char *edit : {"edtindir", "edtoutdir", "edtlog"}) {
            const QString folder = hotdirFolders.filePath(QString::fromLatin1(edit));
            QDir().mkpath(folder);
            window.findChild<QLineEdit *>(QString::fromLatin1(edit))->setText(folder);
        }
        return window.findChild<QAbstractButton *>(QStringLiteral("sbtrun"));
    }

    static void settle()
    {
        // Several passes are needed because work queued while one event is handled, such as the
        // first-show steps, runs only in a later pass.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // The name is appended directly to workFolder()'s text with no separator added.
    QString exchangeFile(const char *name) const { return env.workFolder() + QString::fromLatin1(name); }
};

// One startup mode and what it must show: the objectName of the single visible panel, and whether
// the header panel and the status bar's progress bar are visible.
struct RunTypeCase {
    int runType;
    const char *visiblePanel;
    bool panelTop;
    bool progressBar;
};

// Runs the same test once for each RunTypeCase given in INSTANTIATE_TEST_SUITE_P.
class MainWindowRunType : public MainWindowTest, public ::testing::WithParamInterface<RunTypeCase> {};

} // namespace

TEST_P(MainWindowRunType, StartupModeChoosesThePanel)
{
    const RunTypeCase c = GetParam();
    auto window = makeWindow(c.runType);
    QAbstractButton *run = serviceStartButton(*window);
    // startupContinue has to succeed before show, just as it would in the program's own start
    // sequence.
    ASSERT_TRUE(window->startupContinue());
    window->show();
    // Exactly one of the three panels may be visible, namely the one whose objectName matches the
    // case.
    for (QWidget *panel : {window->panelcover(), window->panelnormal(), window->panelhotdir()})
        EXPECT_EQ(panel->isVisible(), panel->objectName() == QLatin1String(c.visiblePanel)) << qPrintable(panel->objectName());
    EXPECT_EQ(window->panelTop()->isVisible(), c.panelTop);
    EXPECT_EQ(window->sbStatus()->progressBar()->isVisible(), c.progressBar);
    // The service starts by itself only in hot-directory mode, and only once the window shows.
    EXPECT_TRUE(run->isEnabled());
    // The automatic start only happens once events are handled after the first show, so the button
    // is checked as enabled beforehand and then again afterwards.
    settle();
    // A running service keeps its start button disabled, so a disabled button here means the
    // service started.
    EXPECT_EQ(!run->isEnabled(), c.runType == 2);
    EXPECT_EQ(window->hotdirServiceRunning(), c.runType == 2);
    EXPECT_TRUE(window->firstShowDone());
}

INSTANTIATE_TEST_SUITE_P(RunTypes, MainWindowRunType,
                         ::testing::Values(RunTypeCase{0, "Panelcover", false, false},
                                           RunTypeCase{1, "Panelnormal", true, true},
                                           RunTypeCase{2, "Panelhotdir", true, true}));

TEST_F(MainWindowTest, WindowStartsWithItsClientAreaCaptionAndStatusPanels)
{
    auto window = makeWindow();
    window->show();
    // 808 by 511 is both the starting size and the smallest size allowed.
    EXPECT_EQ(window->size(), QSize(808, 511));
    EXPECT_EQ(window->minimumSize(), QSize(808, 511));
    EXPECT_EQ(window->windowTitle(), "Orvalis");
    EXPECT_EQ(window->paneltopback()->height(), 113);
    TStatusPanels *status = window->sbStatus();
    EXPECT_EQ(status->objectName(), "sbStatus");
    // Panel i must be exactly PanelWidths[i] wide; the progress bar then sits over panel 2, at
    // that panel's left edge, 2 px from the top, and is just as wide.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(status->panel(i)->width(), TStatusPanels::PanelWidths[i]);
    const QRect bar = status->progressBar()->geometry();
    EXPECT_EQ(bar.left(), TStatusPanels::panelLeft(2));
    EXPECT_EQ(bar.top(), 2);
    EXPECT_EQ(bar.width(), TStatusPanels::PanelWidths[2]);
    // The status timer ticks every 1000 ms from construction, while the 800 ms hot-directory timer
    // stays idle in this mode.
    EXPECT_EQ(window->timersta()->interval(), 1000);
    EXPECT_TRUE(window->timersta()->isActive());
    EXPECT_EQ(window->trHotdir()->interval(), 800);
    EXPECT_FALSE(window->trHotdir()->isActive());
}

TEST_F(MainWindowTest, ChoosingBatchOnTheCoverShowsItWithoutTheHeader)
{
    auto window = makeWindow(0);
    window->show();
    // The cover's choice only takes effect through btnNext; checking the radio button alone
    // switches nothing.
    window->findChild<QRadioButton *>("rbtbatch")->setChecked(true);
    window->findChild<QPushButton *>("btnNext")->click();
    EXPECT_TRUE(window->panelnormal()->isVisible());
    EXPECT_FALSE(window->panelcover()->isVisible());
    // Unlike starting directly in mode 1 (panelTop shown), batch reached from the cover has no
    // header.
    EXPECT_FALSE(window->panelTop()->isVisible());
    EXPECT_TRUE(window->sbStatus()->progressBar()->isVisible());
}

TEST_F(MainWindowTest, ChoosingHotDirectoryOnTheCoverShowsItWithTheHeader)
{
    auto window = makeWindow(0);
    window->show();
    window->findChild<QRadioButton *>("rdohotdir")->setChecked(true);
    window->findChild<QPushButton *>("btnNext")->click();
    EXPECT_TRUE(window->panelhotdir()->isVisible());
    EXPECT_FALSE(window->panelnormal()->isVisible());
    EXPECT_TRUE(window->panelTop()->isVisible());
}

TEST_F(MainWindowTest, CloseDuringBatchRunAsksAndCancelKeepsTheWindow)
{
    auto window = makeWindow(1);
    window->show();
    // A batch run with one document makes the window ask before closing.
    ASSERT_TRUE(env.startBatchRun(*window, {"a.docx"}));
    QSignalSpy ended(window.get(), &TfrmMain::programEndRequested);

    // answer is what the recorded prompt returns to the next question; Cancel makes close() return
    // false and leaves the window and the program running.
    env.prompt.answer = QMessageBox::Cancel;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ended.count(), 0);
    ASSERT_EQ(env.prompt.asked.size(), 1);
    EXPECT_EQ(env.prompt.asked[0].text, Strings[131]);
    EXPECT_EQ(env.prompt.asked[0].caption, Strings[130]);
    EXPECT_EQ(env.prompt.asked[0].icon, QMessageBox::Question);

    env.prompt.answer = QMessageBox::Ok;
    // Ok lets the close through: programEndRequested fires once, row 0's status becomes
    // Strings[116], and one engine is ended.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ended.count(), 1);
    // The run was told to stop (its document says it was cancelled, whether its print had
    // begun or not) and whatever it had started was ended.
    EXPECT_EQ(window->batchPanel()->model()->row(0).subItem(rowfield::Status), Strings[116]);
    EXPECT_EQ(calls.enginesEnded, 1);
}

TEST_F(MainWindowTest, CloseWhileHotDirectoryServiceRunsAsksWithWarning)
{
    auto window = makeWindow(2);
    QAbstractButton *run = serviceStartButton(*window);
    window->show();
    settle();
    // The run type 2 window has started its service by itself, which is why the button is
    // disabled.
    ASSERT_FALSE(run->isEnabled());

    env.prompt.answer = QMessageBox::Cancel;
    EXPECT_FALSE(window->close());
    ASSERT_EQ(env.prompt.asked.size(), 1);
    EXPECT_EQ(env.prompt.asked[0].text, Strings[153]);
    // Unlike the batch question this one uses a warning icon and the caption Strings[63].
    EXPECT_EQ(env.prompt.asked[0].caption, Strings[63]);
    EXPECT_EQ(env.prompt.asked[0].icon, QMessageBox::Warning);
    // Cancelling leaves the service running, so its start button is still disabled.
    EXPECT_FALSE(run->isEnabled());

    env.prompt.answer = QMessageBox::Ok;
    EXPECT_TRUE(window->close());
    // Closing stopped the service.
    EXPECT_TRUE(run->isEnabled());
}

TEST_F(MainWindowTest, CloseWithoutWorkAsksNothing)
{
    auto window = makeWindow(1);
    window->show();
    // With no run and no service, close() asks nothing and ends no engine.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(env.prompt.asked.isEmpty());
    EXPECT_EQ(calls.enginesEnded, 0);
}

namespace {

// Work that ends only after the window's thread handled one more event, as a worker that
// waits on the window would.
class WorkWaitingOnTheWindow : public RunningWork {
public:
    bool running = true;
    bool isRunning() const override { return running; }
    // requestStop does not stop the work at once; the flag clears only when a timer fires on the
    // window's thread, so a close that waits without handling events would never see the work end.
    void requestStop() override
    {
        QTimer::singleShot(50, [this] { running = false; });
    }
};

} // namespace

TEST_F(MainWindowTest, ClosingWaitsForWorkWhileHandlingEvents)
{
    auto window = makeWindow(1);
    window->show();
    WorkWaitingOnTheWindow work;
    window->registerWork(&work);
    // closeWithoutQuestions returns only after the registered work reports that it stopped, which
    // here takes about 50 ms of handled events.
    window->closeWithoutQuestions();
    EXPECT_FALSE(work.running);
    EXPECT_TRUE(window->programEnded());
    EXPECT_TRUE(env.prompt.asked.isEmpty());
    EXPECT_EQ(calls.enginesEnded, 1);
    // Printer helpers are checked only as ended at least once.
    EXPECT_GE(calls.printerHelpersEnded, 1);
}

TEST_F(MainWindowTest, TrayMinimiseAndRestoreRepeatTheShowSteps)
{
    auto window = makeWindow(1);
    window->show();
    platform::ProfileFile winIni = platform::ProfileFile::winIni();
    // While the window is shown, the default printer entry in win.ini is the virtual printer.
    EXPECT_EQ(winIni.value("windows", "device"), VirtualPrinterDeviceEntry);

    window->minimizeToTray();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->trayIconShown());

    // Meanwhile the exchange files go and another printer becomes the default.
    ASSERT_TRUE(QFile::remove(exchangeFile("config.dat")));
    ASSERT_TRUE(QFile::remove(exchangeFile("ProcessResult.dat")));
    ASSERT_TRUE(winIni.setValue("windows", "device", "Office Laser,winspool,Ne01:"));

    window->trayToggle(); // a left click on the icon
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->trayIconShown());
    EXPECT_TRUE(QFile::exists(exchangeFile("config.dat")));
    EXPECT_TRUE(QFile::exists(exchangeFile("ProcessResult.dat")));
    EXPECT_EQ(winIni.value("windows", "device"), VirtualPrinterDeviceEntry);
}

TEST_F(MainWindowTest, TitleBarMinimiseGoesIntoTheTray)
{
    auto window = makeWindow(1);
    window->show();
    // A minimise made through the window state, once events are handled, goes into the tray just
    // as minimizeToTray does.
    window->setWindowState(Qt::WindowMinimized);
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->trayIconShown());
}

TEST_F(MainWindowTest, WithoutNotificationAreaMinimiseIsOrdinary)
{
    // With no notification area available, minimizeToTray falls back to an ordinary minimise and
    // shows no icon.
    env.trayAvailable = false;
    auto window = makeWindow(1);
    window->show();
    window->minimizeToTray();
    settle();
    EXPECT_FALSE(window->trayIconShown());
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(MainWindowTest, TrayMenuHasItsFourItems)
{
    auto window = makeWindow();
    QStringList texts;
    for (QAction *action : window->popTray()->actions())
        texts << action->text();
    // The menu exists before show, with its four items in this order; "&" marks each item's access
    // key.
    EXPECT_EQ(texts, QStringList({"&Show", "Se&ttings...", "&About...", "&Close"}));
}

TEST_F(MainWindowTest, DestructionRestoresTheDefaultPrinterAndEndsHelpers)
{
    platform::ProfileFile winIni = platform::ProfileFile::winIni();
    // An ordinary printer is the default before the window takes over.
    ASSERT_TRUE(winIni.setValue("windows", "device", "Office Laser,winspool,Ne01:"));
    {
        auto window = makeWindow(1);
        window->show();
        EXPECT_EQ(winIni.value("windows", "device"), VirtualPrinterDeviceEntry);
    }
    // Destroying the window puts the earlier default back; only the start of the entry is
    // compared.
    EXPECT_TRUE(winIni.value("windows", "device").startsWith("Office Laser"));
    EXPECT_EQ(calls.printerHelpersEnded, 1);
}

TEST_F(MainWindowTest, MissingGhostscriptAsksAndOffersTheDownloadPage)
{
    env.ghostscriptFound = false;
    // A fresh window for each answer; startup stops either way, and only Ok opens the download
    // page.
    for (const auto answer : {QMessageBox::Ok, QMessageBox::Cancel}) {
        env.prompt.asked.clear();
        env.shell.opened.clear();
        env.prompt.answer = answer;
        auto window = makeWindow();
        EXPECT_FALSE(window->startupContinue());
        ASSERT_EQ(env.prompt.asked.size(), 1);
        EXPECT_EQ(env.prompt.asked[0].text, Strings[90]);
        EXPECT_EQ(env.prompt.asked[0].icon, QMessageBox::Question);
        EXPECT_EQ(env.shell.opened, answer == QMessageBox::Ok ? QStringList{GhostscriptDownloadPage} : QStringList{});
    }
}

TEST_F(MainWindowTest, CancelledWorkFolderDialogEndsTheProgram)
{
    env.removeWorkFolder();
    SecuritySet->hAutoRuntype = 0;
    // Built directly instead of through makeWindow so the services' work folder dialog creates no
    // folder, which counts as cancelled.
    TfrmMain window(env.services(calls, /*createWorkFolder=*/false));
    QSignalSpy ended(&window, &TfrmMain::programEndRequested);
    window.show();
    EXPECT_EQ(calls.workFolderDialogs, 1);
    // A cancelled dialog ends the program during show, with exactly one programEndRequested.
    EXPECT_TRUE(window.programEnded());
    ASSERT_EQ(ended.count(), 1);
}

TEST_F(MainWindowTest, MissingWorkFolderIsCreatedThroughTheDialog)
{
    env.removeWorkFolder();
    auto window = makeWindow();
    window->show();
    EXPECT_EQ(calls.workFolderDialogs, 1);
    EXPECT_FALSE(window->programEnded());
    // Once the dialog has created the folder, startup writes config.dat into it.
    EXPECT_TRUE(QFile::exists(exchangeFile("config.dat")));
}

TEST_F(MainWindowTest, AnInstalledPrinterLetsTheFirstStartCarryOn)
{
    // Without the virtual printer, the first start has to run the installer.
    platform::PrinterList::unregisterPrinter(VirtualPrinterName);
    // The real installer, in a program folder of the test's own.
    QTemporaryDir programFolder;
    QDir().mkpath(programFolder.filePath("ConvertToPDF"));
    ASSERT_TRUE(QFile::link(QStringLiteral(ORVALIS_PROGRAM_DIR "/ConvertToPDF/printerconfig"),
                            programFolder.filePath("ConvertToPDF/printerconfig")));
    // ProgramFile now resolves inside the temporary folder, so the linked installer is the one
    // that runs.
    platform::SetProgramFolder(programFolder.path());
    env.prompt.asked.clear();
    auto window = makeWindow();
    QSignalSpy ended(window.get(), &TfrmMain::programEndRequested);
    window->show();
    EXPECT_TRUE(platform::IsPrinterInstalled(VirtualPrinterName));
    // last() is used only to show the unexpected question if one was asked.
    EXPECT_TRUE(env.prompt.asked.isEmpty()) << qPrintable(env.prompt.last().text);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(window->programEnded());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, PrinterInstallerThatFailsGivesAClearErrorNotTheInstalledMessage)
{
    platform::PrinterList::unregisterPrinter(VirtualPrinterName);
    QTemporaryDir programFolder;
    struct Case {
        const char *script; // nullptr: no installer at all
        const char *reason;
    };
    // Three ways installing can fail: no installer, one that exits 3, and one that exits 0 without
    // installing anything; each gives its own reason in the message.
    const Case cases[] = {
        {nullptr, "could not be started"},
        {"#!/bin/sh\nexit 3\n", "ended with code 3"},
        {"#!/bin/sh\nexit 0\n", "still missing"},
    };
    for (const Case &c : cases) {
        const QString installer = programFolder.filePath("ConvertToPDF/printerconfig");
        // Removes the previous case's installer, so the first case finds none.
        QFile::remove(installer);
        if (c.script) {
            QDir().mkpath(programFolder.filePath("ConvertToPDF"));
            QFile file(installer);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.script);
            file.close();
            // The owner needs execute permission for the script to start at all; without it the
            // case would fail for the wrong reason.
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        platform::SetProgramFolder(programFolder.path());
        env.prompt.asked.clear();
        auto window = makeWindow();
        QSignalSpy ended(window.get(), &TfrmMain::programEndRequested);
        window->show();
        ASSERT_EQ(env.prompt.asked.size(), 1) << c.reason;
        EXPECT_EQ(env.prompt.asked[0].icon, QMessageBox::Critical);
        // Strings[114] must not appear when installing failed, whatever the reason.
        EXPECT_NE(env.prompt.asked[0].text, Strings[114]);
        EXPECT_TRUE(env.prompt.asked[0].text.contains(c.reason)) << qPrintable(env.prompt.asked[0].text);
        ASSERT_EQ(ended.count(), 1);
        // ended[0][0] is the first argument of the first emission, here the exit code 1.
        EXPECT_EQ(ended[0][0].toInt(), 1);
    }
}

TEST_F(MainWindowTest, CommandLineLinkOpensTheHelpFileBesideTheProgram)
{
    auto window = makeWindow();
    window->show();
    window->labelcmdlinkClick();
    window->sbtHelpClick();
    // Both files are resolved beside the program and opened in the order of the clicks.
    EXPECT_EQ(env.shell.opened, QStringList({platform::ProgramFile(CommandLineHelpFile), platform::ProgramFile(UserGuideFile)}));
}

TEST_F(MainWindowTest, AHelpFileTheDesktopCannotOpenIsSaid)
{
    auto window = makeWindow();
    window->show();
    env.prompt.asked.clear();
    // failing makes every open fail; the warning names both the file and the reason the desktop
    // gave.
    env.shell.failing = true;
    window->sbtHelpClick();
    ASSERT_EQ(env.prompt.asked.size(), 1);
    EXPECT_EQ(env.prompt.asked[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(env.prompt.asked[0].text.contains(platform::ProgramFile(UserGuideFile)));
    EXPECT_TRUE(env.prompt.asked[0].text.contains("no application")) << qPrintable(env.prompt.asked[0].text);
    // once the window is gone, failures are only logged
    window.reset();
    env.shell.open("/out");
    EXPECT_EQ(env.prompt.asked.size(), 1);
}

TEST_F(MainWindowTest, StartWithOneDocumentEndsAfterTheFirstBatch)
{
    auto window = makeWindow(1);
    window->setEndAfterFirstBatch(true);
    window->show();
    QSignalSpy ended(window.get(), &TfrmMain::programEndRequested);
    // Only the window with the flag set ends when its batch finishes, and it asks nothing.
    window->batchFinished();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(env.prompt.asked.isEmpty());

    auto other = makeWindow(1);
    other->show();
    QSignalSpy otherEnded(other.get(), &TfrmMain::programEndRequested);
    other->batchFinished();
    EXPECT_EQ(otherEnded.count(), 0);
    EXPECT_TRUE(other->isVisible());
}

TEST_F(MainWindowTest, TheWindowResizesWithItsListAndKeepsItsSize)
{
    {
        auto window = makeWindow(1);
        window->show();
        QWidget *list = window->batchPanel()->lvFiles();
        const int narrow = list->width();
        window->resize(1100, 700);
        QApplication::processEvents();
        // The list takes all of the window's extra width: 1100 - 808 = 292 px more than before.
        EXPECT_EQ(list->width(), narrow + 1100 - 808) << "the list does not grow with the window";
        EXPECT_EQ(window->paneltopback()->width(), 1100);
        EXPECT_TRUE(window->close());
    }
    auto again = makeWindow(1);
    again->show();
    // The size saved on close is the one the next window starts with.
    EXPECT_EQ(again->size(), QSize(1100, 700));
}

TEST_F(MainWindowTest, TheSizeIsKeptHoweverTheProgramEndsAlsoFromTheTray)
{
    const struct {
        const char *end;
        std::function<void(TfrmMain &)> endIt;
    } cases[] = {
        {"tray Close", [](TfrmMain &w) { w.findChild<QAction *>("Exit1")->trigger(); }},
        {"after the first batch",
         [](TfrmMain &w) {
             w.setEndAfterFirstBatch(true);
             w.batchFinished();
         }},
        {"termination signal", [](TfrmMain &w) { w.closeWithoutQuestions(); }},
    };
    // Each case raises the width by 20 (1020, 1040, 1060), so a size left over from the previous
    // case cannot pass.
    int width = 1000;
    for (const auto &c : cases) {
        width += 20;
        {
            auto window = makeWindow(1);
            window->show();
            window->resize(width, 640);
            QApplication::processEvents();
            // into the tray, minimised
            window->setWindowState(Qt::WindowMinimized);
            // Minimised and hidden, as the window is while it sits in the tray.
            window->hide();
            QSignalSpy ended(window.get(), &TfrmMain::programEndRequested);
            c.endIt(*window);
            ASSERT_EQ(ended.count(), 1) << c.end;
        }
        auto again = makeWindow(1);
        again->show();
        EXPECT_EQ(again->size(), QSize(width, 640)) << c.end;
    }
}

TEST_F(MainWindowTest, AStatusTextTooLongForItsPanelIsShortenedWithTheWholeTextAsTooltip)
{
    auto window = makeWindow(1);
    window->show();
    TStatusPanels *status = window->sbStatus();
    // A name long enough to overflow panel 1.
    const QString name = Strings[150] + QStringLiteral("standardized_text with a rather long name of its own.docx");
    status->setPanelText(1, name);
    // panelText keeps the whole text while the label shows a shortened form ending in an ellipsis
    // (U+2026) that fits the panel's width.
    EXPECT_EQ(status->panelText(1), name);
    EXPECT_NE(status->panel(1)->text(), name);
    EXPECT_TRUE(status->panel(1)->text().contains(QChar(0x2026)));
    EXPECT_EQ(status->panel(1)->toolTip(), name);
    EXPECT_LE(status->panel(1)->sizeHint().width(), status->panel(1)->width());
    // Counts fit whole.
    status->setPanelText(0, QStringLiteral("1 ") + Strings[110]);
    EXPECT_EQ(status->panel(0)->text(), QStringLiteral("1 ") + Strings[110]);
    // Text that fits is shown whole and gets no tooltip.
    EXPECT_TRUE(status->panel(0)->toolTip().isEmpty());
}

TEST_F(MainWindowTest, TheCountFollowsEveryChangeAndHotDirectoryTextsGoWithTheMode)
{
    auto window = makeWindow(1);
    window->show();
    QTemporaryDir folder;
    QStringList documents;
    for (const char *name : {"a.docx", "b.docx", "c.docx"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        documents << path;
    }
    window->batchPanel()->AddDocuments(documents);
    // total(3), for example, is Strings[115] + " 3 " + Strings[111] + " ", with a trailing space.
    const auto total = [](int n) { return Strings[115] + QStringLiteral(" %1 ").arg(n) + Strings[111] + QLatin1Char(' '); };
    EXPECT_EQ(window->sbStatus()->panelText(0), total(3));
    window->batchPanel()->lvFiles()->setCurrentIndex(window->batchPanel()->model()->index(0, 0));
    // Removing the selected first row drops the count to 2, and actClear then drops it to 0.
    QTest::mouseClick(window->batchPanel()->findChild<QPushButton *>(QStringLiteral("actRemove")), Qt::LeftButton);
    window->batchPanel()->lvFiles()->clearSelection();
    EXPECT_EQ(window->sbStatus()->panelText(0), total(2));
    QTest::mouseClick(window->batchPanel()->findChild<QPushButton *>(QStringLiteral("actClear")), Qt::LeftButton);
    EXPECT_EQ(window->sbStatus()->panelText(0), total(0));

    window->showHotdirPanel();
    // Hot-directory mode replaces the count with its own text; returning brings back the count for
    // the now empty list and clears panel 1.
    EXPECT_EQ(window->sbStatus()->panelText(0), Strings[151]);
    window->sbStatus()->setPanelText(1, Strings[150] + QStringLiteral("x.docx"));
    window->findChild<QPushButton *>("sbtreturn")->click();
    EXPECT_EQ(window->sbStatus()->panelText(0), total(0));
    EXPECT_EQ(window->sbStatus()->panelText(1), QString());
}

// The list's selected document is not the hot directory's: its name leaves the status bar
// with the switch.
TEST_F(MainWindowTest, SwitchingToHotDirectoryModeLeavesNoDocumentNameOfTheList)
{
    auto window = makeWindow(1);
    window->show();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("letter.docx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    window->batchPanel()->AddDocuments({path});
    window->batchPanel()->lvFiles()->setCurrentIndex(window->batchPanel()->model()->index(0, 0));
    // Selecting a row shows its file name in panel 1.
    ASSERT_EQ(window->sbStatus()->panelText(1), QStringLiteral("letter.docx"));

    window->showHotdirPanel();
    EXPECT_EQ(window->sbStatus()->panelText(0), Strings[151]);
    // The switch clears panel 1 as well as replacing panel 0.
    EXPECT_EQ(window->sbStatus()->panelText(1), QString());
}

// The empty list's link goes to the user guide beside the program; Orvalis has no web site.
TEST_F(MainWindowTest, TheEmptyListsLinkOpensTheUserGuide)
{
    auto window = makeWindow(1);
    window->show();
    auto *link = window->batchPanel()->findChild<QLabel *>(QStringLiteral("lbrecommendlink"));
    ASSERT_NE(link, nullptr);
    // The link shows while the list is empty.
    ASSERT_TRUE(link->isVisible());
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(env.shell.opened, QStringList{platform::ProgramFile(UserGuideFile)});
}
