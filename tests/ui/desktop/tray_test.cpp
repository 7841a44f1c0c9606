// The notification area on a real desktop: the about box from the tray menu, a restore
// during a run, and the title bar's minimise.
#include "base/conversion/conversionstate.h"
#include "desktopfixture.h"

#include "base/conversion/printerhandshake.h"
#include "gui/about/tfrmabout.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "base/lang/languagestrings.h"
#include "orvalisentry.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"
#include "testenv.h"

#include <QPushButton>
#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace {

// Returns the first main window among the top-level widgets. It is null until RunOrvalis has
// created one, so the script polls it.
TfrmMain *MainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TfrmMain *>(w))
            return main;
    return nullptr;
}

// True only while an about box exists and is visible.
bool AboutBoxShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmAbout *>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

// Runs the whole program through RunOrvalis, whose event loop drives the scripted user. The user
// hides the window to the tray, opens the about box from the tray menu and closes it. The program
// must then go on running and convert a newly dropped document.
TEST_F(DesktopTest, AboutFromTheTrayClosedLeavesOrvalisRunningAndConverting)
{
    MainWindowEnvironment env;
    ServiceCalls calls;
    {
        // Hot directory mode: the service starts by itself.
        SettingsSession settings;
        SecuritySet->hAutoRuntype = 2;
        setHotdirFolders();
        // Saved before the program below starts, so that it comes up in hot directory mode.
        ASSERT_TRUE(SecuritySet->SaveToRegistry());
    }
    // A QPointer turns null if the window is destroyed, so the fallback never touches a deleted
    // window.
    QPointer<TfrmMain> main;
    bool runningAfterAbout = false;
    UserScript user;
    // Starts when the window goes to the tray; the docking step then waits at least one second
    // past that.
    QElapsedTimer sinceHidden;
    user.then("the service runs", [&] { main = MainWindow(); return main && main->hotdirServiceRunning(); },
              [&] {
                  main->minimizeToTray();
                  sinceHidden.start();
              });
    // The tray embeds the icon a moment after it appears, more so on a busy machine.
    user.then("the icon is docked",
              [&] { return main->trayIconShown() && !main->isVisible() && sinceHidden.hasExpired(1000); }, nullptr);
    // Right-clicks (button 3) at the tray icon's fixed position on the test desktop.
    user.then("right click on the icon", [] { return true; },
              [&] { clickAt(DesktopSession::TrayIconX, DesktopSession::TrayIconY, 3); });
    // The "a" key must open the about box, because the next step waits for it.
    user.then("the tray menu", [&] { return main->popTray()->isVisible(); }, [&] { key("a"); });
    user.then("the about box", [] { return AboutBoxShown(); }, [&] { key("Escape"); });
    QElapsedTimer sinceClosed;
    user.then("the about box closed", [] { return !AboutBoxShown(); }, [&] { sinceClosed.start(); });
    // After 1.5 seconds with the about box closed and the program still up, the user drops a
    // document into the input folder.
    user.then("Orvalis still runs", [&] { return sinceClosed.hasExpired(1500); },
              [&] {
                  runningAfterAbout = true;
                  TestEnvironment::writeFile(folders.filePath("in/after.docx"), "a document");
              });
    // The conversion waits on the printer's answer; supplying it lets the document print.
    user.then("the service converts", [&] { return ConversionState::program().waiting() && env.conversion.started().size() == 1; },
              [&] { env.printerAnswers("0"); });
    user.then("the document is printed", [&] { return env.conversion.printed().size() == 1; },
              [&] { main->closeWithoutQuestions(); });
    // The fallback closes the window if the script stalls, so that RunOrvalis still returns.
    user.start(60000, [&] {
        if (main)
            main->closeWithoutQuestions();
    });

    const int code = RunOrvalis({}, env.services(calls));
    // If this flag is false, the program ended before the about box had been closed for 1.5
    // seconds.
    EXPECT_TRUE(runningAfterAbout) << "the program ended before: " << user.stuckAt().toStdString();
    EXPECT_TRUE(user.finished()) << "stuck at: " << user.stuckAt().toStdString();
    EXPECT_EQ(env.conversion.printed(), QStringList{"after.docx"});
    EXPECT_EQ(code, 0);
}

// Restoring the main window from the tray mid-run must keep the progress window shown and above
// it. Closing must still ask the question and honour Cancel.
TEST_F(DesktopTest, RestoreFromTheTrayDuringARunKeepsTheProgressWindowAndTheQuestion)
{
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;
    SecuritySet->hAutoRuntype = 1;
    TfrmMain window(env.services(calls));
    window.setProgressWindow(new TfrmAddDirProgressing(&window));
    window.show();
    ASSERT_TRUE(managed(&window));
    ASSERT_TRUE(env.startBatchRun(window, {"a.docx"}));
    TfrmAddDirProgressing *progress = window.progressWindow();
    ASSERT_TRUE(managed(progress));

    ASSERT_TRUE(throughTheTray(window));
    QTest::qWait(300);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_GT(stackPosition(progress), stackPosition(&window)) << "the progress window went behind or away";

    // The prompt stub answers Cancel, so close() must refuse and exactly one question must be
    // recorded.
    env.prompt.answer = QMessageBox::Cancel;
    EXPECT_FALSE(window.close());
    ASSERT_EQ(env.prompt.asked.size(), 1);
    EXPECT_EQ(env.prompt.asked[0].text, Strings[131]);
    EXPECT_TRUE(window.batchRunning());

    // Ending the run through the progress window also lets the test leave with no run active.
    progress->button1()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.batchRunning(); }, 10000));
}

// Minimising through the window manager must send the window to the tray and leave no empty frame
// behind. A left click on the tray icon must then bring it back unminimised, with the tray icon
// hidden again.
TEST_F(DesktopTest, TitleBarMinimiseLeavesNoEmptyFrameBehind)
{
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;
    const std::unique_ptr<TfrmMain> shown = showBatchWindow(env, calls);
    ASSERT_NE(shown, nullptr);
    TfrmMain &window = *shown;

    // What the title bar's minimise button asks of the window manager.
    ASSERT_TRUE(desktop->xdotool({"windowminimize", QString::number(xWindow(&window))}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.trayIconShown() && !window.isVisible(); }, 5000));
    QTest::qWait(1000);
    // A position of -1 means the window manager no longer stacks any frame for the window.
    EXPECT_EQ(stackPosition(&window), -1) << "the window manager still shows a frame for the hidden window";

    QTest::qWait(1000); // the tray docks the icon
    // Button 1 is a left click on the tray icon, which restores the window.
    ASSERT_TRUE(clickAt(DesktopSession::TrayIconX, DesktopSession::TrayIconY, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
    EXPECT_TRUE(managed(&window));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(window.trayIconShown());
}
