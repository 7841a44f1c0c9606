// Every control a user sees in the main window, its menus and the progress window has an
// access key of its own, and Enter on a focused button presses it.
#include "accesskeys.h"
#include "mainwindowtestsupport.h"

#include "gui/batch/tbatchpanel.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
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
        SecuritySet->hAutoRuntype = 0;
        window = std::make_unique<TfrmMain>(env.services(calls));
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
        state.show();
        QApplication::processEvents();
        const auto shared = accesskeys::SharedKeys(&w);
        EXPECT_TRUE(shared.isEmpty()) << state.state << ": " << accesskeys::Describe(shared);
    }
    for (QMenu *menu : w.findChildren<QMenu *>()) {
        const auto shared = accesskeys::SharedKeys(menu);
        EXPECT_TRUE(shared.isEmpty()) << menu->objectName().toStdString() << ": " << accesskeys::Describe(shared);
    }
    ASSERT_NE(w.popTray(), nullptr);
    EXPECT_TRUE(accesskeys::SharedKeys(w.popTray()).isEmpty()) << accesskeys::Describe(accesskeys::SharedKeys(w.popTray()));
}

TEST_F(MainWindowKeys, EnterOnAFocusedButtonPressesIt)
{
    TfrmMain &w = makeWindow();
    w.showHotdirPanel();
    QApplication::processEvents();
    // Buttons of every kind the panels use, pushed and tool buttons alike.
    int tried = 0;
    for (QAbstractButton *button : w.findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isEnabled() || !(button->focusPolicy() & Qt::TabFocus)
            || button->objectName().isEmpty())
            continue;
        if (!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button))
            continue;
        // Pressing them would open dialogs: their clicked signal is what counts.
        const bool blocked = button->blockSignals(false);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        button->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->hasFocus(); }, 1000)) << button->objectName().toStdString();
        button->disconnect(SIGNAL(clicked(bool)));
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicked.count(), 1) << button->objectName().toStdString();
        button->blockSignals(blocked);
        ++tried;
        break;
    }
    EXPECT_GT(tried, 0);
}
