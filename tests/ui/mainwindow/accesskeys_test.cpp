// Every control a user sees in the main window, its menus and the progress window has an
// access key of its own, and Enter on a focused button presses it.
#include "accesskeys.h"
#include "mainwindowtestsupport.h"

#include "gui/batch/tbatchpanel.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

class MainWindowKeys : public ::testing::Test {
protected:
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;

    TfrmMain &makeWindow()
    {
        // The run type setting is fixed before the window is built.
        SecuritySet->hAutoRuntype = 0;
        window = std::make_unique<TfrmMain>(env.services(calls));
        // The progress window is parented to the main window, so its controls are among the
        // children searched for keys.
        window->setProgressWindow(new TfrmAddDirProgressing(window.get()));
        window->show();
        return *window;
    }
    std::unique_ptr<TfrmMain> window;
};

} // namespace

TEST_F(MainWindowKeys, EveryPanelGivesEachControlItsOwnAccessKey)
{
    TfrmMain &w = makeWindow();
    const struct {
        const char *state;
        std::function<void()> show;
    } states[] = {
        {"cover", [] {}},
        {"batch", [&w] { w.showBatchPanel(); }},
        {"hot directory", [&w] { w.showHotdirPanel(); }},
    };
    for (const auto &state : states) {
        // Events are processed so the panel switch has taken effect before the keys are collected.
        state.show();
        QApplication::processEvents();
        const auto shared = accesskeys::SharedKeys(&w);
        EXPECT_TRUE(shared.isEmpty()) << state.state << ": " << accesskeys::Describe(shared);
    }
    // Every menu is checked on its own, since a menu's keys are only live while that menu is open.
    for (QMenu *menu : w.findChildren<QMenu *>()) {
        const auto shared = accesskeys::SharedKeys(menu);
        EXPECT_TRUE(shared.isEmpty()) << menu->objectName().toStdString() << ": " << accesskeys::Describe(shared);
    }
    // The tray's popup menu is checked as well.
    ASSERT_NE(w.popTray(), nullptr);
    EXPECT_TRUE(accesskeys::SharedKeys(w.popTray()).isEmpty())
        << accesskeys::Describe(accesskeys::SharedKeys(w.popTray()));
}

TEST_F(MainWindowKeys, EnterOnAFocusedButtonPressesIt)
{
    TfrmMain &w = makeWindow();
    w.showHotdirPanel();
    QTemporaryDir input;
    // An input folder is set so that the open button has a folder to hand to the shell.
    w.findChild<QLineEdit *>("edtindir")->setText(input.path());
    QApplication::setActiveWindow(&w);
    // A push button and a tool button of the panel.
    auto *open = w.findChild<QPushButton *>("btnopeninputdir");
    open->setFocus();
    // Return on the push button.
    QTest::keyClick(open, Qt::Key_Return);
    EXPECT_EQ(env.shell.opened, QStringList{input.path()});
    // The service's start button is a tool button.
    for (const char *edit : {"edtoutdir", "edtlog"}) {
        const QString folder = input.filePath(QString::fromLatin1(edit));
        QDir().mkpath(folder);
        w.findChild<QLineEdit *>(QString::fromLatin1(edit))->setText(folder);
    }
    QDir().mkpath(input.filePath("in"));
    w.findChild<QLineEdit *>("edtindir")->setText(input.filePath("in"));
    auto *start = w.findChild<QToolButton *>("sbtrun");
    ASSERT_TRUE(start->isVisible() && start->isEnabled());
    start->setFocus();
    // The keypad Enter, the other Enter key, on the tool button.
    QTest::keyClick(start, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(w.hotdirServiceRunning());
    // Stops the service so that it does not outlive the test.
    w.findChild<QToolButton *>("sbtend")->click();
}
