/*
 * Runs a private X desktop made of child processes. Xvfb starts first and reports its display
 * number. openbox and then trayer each start with that DISPLAY and are retried until a readiness
 * probe run through run() succeeds. stop() ends them in the reverse order and clears the display.
 * run, xdotool and stacking run short-lived tools against the display held in m_display, so they
 * are only meaningful between a successful start() and stop().
 */
#include "desktopsession.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <functional>

namespace {

// Asks the process to terminate, kills it if it has not finished after three seconds, then
// releases it. A null pointer is left alone, so this can be called on a member that was never
// started.
void End(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    process.reset();
}

// Whether it has ended; QProcess only learns that while it waits on it (no event loop here).
bool Ended(QProcess &process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(0);
}

} // namespace

namespace {
// Set by the test main and read through current(); it never owns the session.
DesktopSession *g_current = nullptr;
}

DesktopSession *DesktopSession::current()
{
    return g_current;
}

void DesktopSession::setCurrent(DesktopSession *session)
{
    g_current = session;
}

DesktopSession::~DesktopSession()
{
    stop();
}

void DesktopSession::stop()
{
    // The tray and the window manager go before their display.
    End(m_tray);
    End(m_windowManager);
    End(m_xvfb);
    // With the display cleared, a later startProcess no longer passes this desktop's environment
    // on. That matters for Xvfb itself, which must start before any display exists.
    m_display.clear();
}

QProcessEnvironment DesktopSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DISPLAY is forced to this session, xcb is forced as the Qt platform, and the Wayland socket
    // is hidden, so Qt programs connect to this Xvfb and not to the user's own desktop.
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

bool DesktopSession::startProcess(std::unique_ptr<QProcess> &process, const QString &program,
                                  const QStringList &arguments, QString *error, bool keepErrors)
{
    // A tool that is not on PATH fails here with a hint, before any QProcess is made.
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        *error = program + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    process = std::make_unique<QProcess>();
    if (!m_display.isEmpty())
        process->setProcessEnvironment(environment());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Without keepErrors, standard error goes to the null device. An undrained pipe could
    // otherwise fill up and block a chatty program.
    if (!keepErrors)
        process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    if (!process->waitForStarted(5000)) {
        *error = program + QStringLiteral(" did not start: ") + process->errorString();
        return false;
    }
    return true;
}

bool DesktopSession::waitUntil(const std::function<bool()> &ready, int milliseconds) const
{
    // The condition is checked before any wait, so a condition that is already true returns at
    // once. Otherwise it is polled every 50 ms until the deadline has passed.
    QDeadlineTimer deadline(milliseconds);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool DesktopSession::start(QString *error)
{
    // Ends anything left over from an earlier start, so start() can be called again.
    stop();
    // Xvfb picks a free display number itself and writes it to standard output.
    if (!startProcess(m_xvfb, QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                      error))
        return false;
    QByteArray number;
    if (!waitUntil(
            [&] {
                // Standard output is gathered in pieces until a full line has arrived. Gathering
                // also stops if Xvfb exits; the check after the wait tells those two endings
                // apart.
                m_xvfb->waitForReadyRead(50);
                number += m_xvfb->readAllStandardOutput();
                return number.contains('\n') || m_xvfb->state() == QProcess::NotRunning;
            },
            15000)
        || !number.contains('\n')) {
        *error = QStringLiteral("Xvfb did not tell its display number");
        stop();
        return false;
    }
    // For example, output "7\n" is trimmed to "7" and gives the display ":7".
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

    // A display another Xvfb is starting beside it can refuse a client for a moment (the
    // starting one takes and drops the display's socket file), and openbox then ends at
    // once: it is started again until it has taken the display.
    if (!startUntilReady(m_windowManager, QStringLiteral("openbox"), {QStringLiteral("--sm-disable")},
                         [this] { return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                      .contains(QLatin1String("window id")); },
                         30000, 5, QStringLiteral("openbox did not take the display"), error))
        return false;
    // trayer now and then gives up when it comes too early after the window manager: it is
    // started again then. The tray is there once the window manager lists its window.
    return startUntilReady(m_tray, QStringLiteral("trayer"),
                           {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                            QStringLiteral("left"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                            QStringLiteral("--width"), QStringLiteral("64"), QStringLiteral("--heighttype"),
                            QStringLiteral("pixel"), QStringLiteral("--height"), QStringLiteral("32"),
                            QStringLiteral("--tint"), QStringLiteral("0x808080"), QStringLiteral("--transparent"),
                            QStringLiteral("false")},
                           [this] { return !run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"),
                                                                          QStringLiteral("trayer")})
                                                .trimmed()
                                                .isEmpty()
                                        && !stacking().isEmpty(); },
                           10000, 3, QStringLiteral("trayer did not come up"), error);
}

bool DesktopSession::startUntilReady(std::unique_ptr<QProcess> &process, const QString &program,
                                     const QStringList &arguments, const std::function<bool()> &ready,
                                     int milliseconds, int attempts, const QString &failure, QString *error)
{
    // The loop ends only through a return: on readiness, on a failed start, or after the last
    // attempt.
    for (int attempt = 1;; ++attempt) {
        if (!startProcess(process, program, arguments, error, /*keepErrors=*/true)) {
            stop();
            return false;
        }
        // The wait stops as soon as the program has ended or is ready. Success also needs the
        // program to still be running, so a program that quits right after it looked ready counts
        // as a failed attempt.
        if (waitUntil([&] { return Ended(*process) || ready(); }, milliseconds) && process->state() == QProcess::Running)
            return true;
        // Standard error is read before End releases the process, so the words of the last attempt
        // can be added to the error.
        const QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        End(process);
        // On the last failed attempt, stop() also ends the processes that were started before this
        // one, including Xvfb.
        if (attempt == attempts) {
            *error = failure + (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
            stop();
            return false;
        }
        // A short pause lets the display settle before the next attempt.
        QThread::msleep(200);
    }
}

QString DesktopSession::run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    // A tool still running after five seconds is killed. It answers empty, just like a tool that
    // failed or printed nothing.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    // A crash or a nonzero exit code answers empty, so callers only ever see output from a run
    // that succeeded.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool DesktopSession::xdotool(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("xdotool"), arguments);
    // Unlike run, standard error is not discarded here and the output is ignored. Only the exit
    // status counts.
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QList<quint64> DesktopSession::stacking() const
{
    const QString text = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quint64> windows;
    // Every hexadecimal number in the xprop output is taken as a window id, in the order printed.
    // For example, "0x1a00003" becomes 27262979.
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = id.globalMatch(text); it.hasNext();)
        windows << it.next().captured(0).toULongLong(nullptr, 16);
    return windows;
}
