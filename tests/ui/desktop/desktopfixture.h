#pragma once

#include "desktopsession.h"
#include "mainwindowtestsupport.h"

#include "base/settings/securityset.h"
#include "gui/workview/tfrmadddirprogressing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Tests on the suite's own X display (see testmain.cpp): the real window manager stacks
// the windows and the real notification area docks the tray icon; xdotool is the user.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = DesktopSession::current();
        ASSERT_NE(desktop, nullptr) << "a desktop suite runs on its own display";
        for (const char *sub : {"in", "out", "logs"})
            QDir(folders.path()).mkpath(QString::fromLatin1(sub));
    }

    // The X window a widget's window is shown in.
    static quint64 xWindow(const QWidget *widget) { return quint64(widget->window()->winId()); }
    // Position in the window manager's stacking order, bottom 0; -1 when it is not listed.
    int stackPosition(const QWidget *widget) const { return int(desktop->stacking().indexOf(xWindow(widget))); }
    // Waits until the window manager shows the widget's window (or no longer does).
    bool managed(const QWidget *widget, bool shown = true) const
    {
        return QTest::qWaitFor([&] { return (stackPosition(widget) >= 0) == shown; }, 10000);
    }
    // A mouse click (button 1 left, 3 right) at a screen position.
    bool clickAt(int x, int y, int button = 1) const
    {
        return desktop->xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                                 QStringLiteral("click"), QString::number(button)});
    }
    bool clickOn(const QWidget *widget) const
    {
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        return clickAt(centre.x(), centre.y());
    }
    bool key(const QString &keys) const { return desktop->xdotool({QStringLiteral("key"), keys}); }
    // Into the notification area and back by a click on the tray icon, as the user does;
    // true once the window manager shows the window again.
    bool throughTheTray(TfrmMain &window) const
    {
        window.minimizeToTray();
        if (!managed(&window, false))
            return false;
        QTest::qWait(1000); // the tray docks the icon
        return clickAt(DesktopSession::TrayIconX, DesktopSession::TrayIconY, 1)
            && QTest::qWaitFor([&] { return window.isVisible(); }, 5000) && managed(&window);
    }
    // The hot directory's settings name the test's folders "in", "out" and "logs".
    void setHotdirFolders() const
    {
        SecuritySet->hdIndir = folders.filePath(QStringLiteral("in"));
        SecuritySet->hdoutDir = folders.filePath(QStringLiteral("out"));
        SecuritySet->hdlogfile = folders.filePath(QStringLiteral("logs"));
    }
    // The main window in batch mode with its progress window, shown and placed by the window
    // manager (a settings session must be open); none when it was not shown.
    std::unique_ptr<TfrmMain> showBatchWindow(MainWindowEnvironment &env, ServiceCalls &calls) const
    {
        SecuritySet->hAutoRuntype = 1;
        auto window = std::make_unique<TfrmMain>(env.services(calls));
        window->setProgressWindow(new TfrmAddDirProgressing(window.get()));
        window->show();
        if (!managed(window.get()))
            return nullptr;
        QTest::qWait(300);
        return window;
    }

    DesktopSession *desktop = nullptr;
    QTemporaryDir folders;
};

// A user's steps, each taken once its condition holds. A timer drives them, so every event
// loop the program opens meanwhile (a menu, a modal box) keeps running between two steps.
class UserScript : public QObject {
public:
    struct Step {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    void then(const QString &name, std::function<bool()> ready, std::function<void()> act)
    {
        m_steps << Step{name, std::move(ready), std::move(act)};
    }
    // Starts the steps; after `limit` without reaching the end, onStuck is called once.
    void start(int limitMs, std::function<void()> onStuck)
    {
        m_onStuck = std::move(onStuck);
        m_clock.start();
        m_limit = limitMs;
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }
    bool finished() const { return m_next >= m_steps.size(); }
    // The step not reached, for the failure message.
    QString stuckAt() const { return finished() ? QString() : m_steps[m_next].name; }

private:
    void tick()
    {
        if (finished())
            return;
        if (m_clock.hasExpired(m_limit)) {
            m_timer.stop();
            if (m_onStuck)
                m_onStuck();
            return;
        }
        Step &step = m_steps[m_next];
        if (step.ready && !step.ready())
            return;
        ++m_next;
        // An act may open a nested event loop (a modal box): later ticks go on inside it.
        if (step.act)
            step.act();
        if (finished())
            m_timer.stop();
    }

    QList<Step> m_steps;
    qsizetype m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_limit = 0;
    std::function<void()> m_onStuck;
};
