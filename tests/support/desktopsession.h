#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A desktop of its own for tests that need a real X display: Xvfb on a free display
// number, the openbox window manager and the trayer notification area (docked at the top
// left corner). Everything it started is ended when it goes.
class DesktopSession {
public:
    DesktopSession() = default;
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    // Starts the three and waits until the window manager and the tray have taken the
    // screen. False with the reason when one of them is missing or does not come up.
    bool start(QString *error);
    void stop();

    // The session a desktop suite runs on (set by its main); nullptr elsewhere.
    static DesktopSession *current();
    static void setCurrent(DesktopSession *session);

    // ":N", for DISPLAY.
    QString display() const { return m_display; }
    // The environment of a program shown on this desktop.
    QProcessEnvironment environment() const;

    // The centre of the one icon docked in the tray, in screen coordinates.
    static constexpr int TrayIconX = 12;
    static constexpr int TrayIconY = 15;

    // Runs a program of the desktop's tools (xdotool, xprop ...) on this display and answers
    // its standard output; empty when it fails or takes longer than a few seconds.
    QString run(const QString &program, const QStringList &arguments) const;
    // xdotool with the arguments; true when it ended well.
    bool xdotool(const QStringList &arguments) const;
    // The client windows from bottom to top, as the window manager stacks them.
    QList<quint64> stacking() const;

private:
    // keepErrors: its standard error can be read (a quiet program only: nobody drains it).
    bool startProcess(std::unique_ptr<QProcess> &process, const QString &program, const QStringList &arguments,
                      QString *error, bool keepErrors = false);
    bool waitUntil(const std::function<bool()> &ready, int milliseconds) const;
    // Starts a program until it is ready, at most `attempts` times (each waits up to
    // `milliseconds`); a start that ends before it is ready is tried again. False with
    // `failure` and the program's last words when none came up.
    bool startUntilReady(std::unique_ptr<QProcess> &process, const QString &program, const QStringList &arguments,
                         const std::function<bool()> &ready, int milliseconds, int attempts, const QString &failure,
                         QString *error);

    QString m_display;
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_tray;
};
