// Window stacking on a real desktop during a run: the progress window above Orvalis's own
// windows but not above other programs', and the close question above the progress window.
#include "desktopfixture.h"

#include "base/conversion/printerhandshake.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "base/lang/languagestrings.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace {

// Returns the first visible message box among the top-level windows, or null when none is up. The
// script steps below use it both to wait for the close question and to see it gone again.
QMessageBox *ShownQuestion()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

// During a batch run the progress window must sit above the main window, and another program, once
// activated, must go above it. The close question must then open above the progress window.
// Cancelling that question leaves the run going, and the progress window's own Cancel must still
// end it.
TEST_F(DesktopTest, TheQuestionDuringARunOpensAboveTheProgressWindow)
{
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;
    // The real message boxes this time.
    UserPrompt::install(nullptr);
    SecuritySet->hAutoRuntype = 1;
    TfrmMain window(env.services(calls));
    window.setProgressWindow(new TfrmAddDirProgressing(&window));
    window.show();
    ASSERT_TRUE(managed(&window));
    ASSERT_TRUE(env.startBatchRun(window, {"a.docx", "b.docx"}));
    TfrmAddDirProgressing *progress = window.progressWindow();
    ASSERT_TRUE(managed(progress));
    // A larger stacking position is higher on the screen, as the failure messages below read it.
    EXPECT_GT(stackPosition(progress), stackPosition(&window));

    // Another program's window, brought to the front, goes above the progress window.
    QProcess other;
    other.setProcessEnvironment(desktop->environment());
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("otherprogram"),
                                             QStringLiteral("another program")});
    ASSERT_TRUE(other.waitForStarted(5000));
    quint64 otherWindow = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Empty xdotool output converts to 0, so the wait keeps polling until the window
            // exists and the window manager also lists it in its stacking.
            otherWindow = desktop->run("xdotool", {"search", "--classname", "otherprogram"}).trimmed().toULongLong();
            return otherWindow != 0 && desktop->stacking().contains(otherWindow);
        },
        10000));
    ASSERT_TRUE(desktop->xdotool({"windowactivate", "--sync", QString::number(otherWindow)}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desktop->stacking().indexOf(otherWindow) > stackPosition(progress); }, 5000))
        << "the progress window stays above other programs";
    other.kill();
    other.waitForFinished(3000);

    // These flags are set inside the script's callbacks and checked only once the script has
    // finished.
    bool questionAbove = false;
    bool stillRunning = false;
    UserScript user;
    user.then("the question", [] { return ShownQuestion() != nullptr; },
              [&] {
                  // Gives the window manager time to place the new box before its stacking is
                  // compared.
                  QTest::qWait(300);
                  const QMessageBox *box = ShownQuestion();
                  questionAbove = stackPosition(box) > stackPosition(progress);
                  EXPECT_EQ(box->text(), Strings[131]);
                  // Cancel refuses the close, so the batch run must still be going afterwards.
                  clickOn(box->button(QMessageBox::Cancel));
              });
    user.then("the question answered", [] { return ShownQuestion() == nullptr; }, nullptr);
    // The fallback runs when the script does not finish within 20 seconds; it rejects any open box
    // so that the modal loop returns and the test can report where it got stuck.
    user.start(20000, [] {
        if (QMessageBox *box = ShownQuestion())
            box->reject();
    });
    // The title bar's close button, as the user presses it.
    QTimer::singleShot(0, &window, [&] { stillRunning = !window.close(); });
    // The close was queued through a zero timer, so the question's modal loop runs inside this
    // wait rather than blocking before it. close() returns false when refused, which sets
    // stillRunning.
    EXPECT_TRUE(QTest::qWaitFor([&] { return user.finished(); }, 25000)) << "stuck at " << user.stuckAt().toStdString();
    EXPECT_TRUE(questionAbove) << "the question opened under the progress window";
    EXPECT_TRUE(stillRunning);
    EXPECT_TRUE(window.batchRunning());

    // Cancel in the progress window still answers.
    ASSERT_TRUE(clickOn(progress->button1()));
    // The progress window must also be hidden once the run has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.batchRunning(); }, 10000)) << "Cancel no longer responds";
    EXPECT_FALSE(progress->isVisible());
}
