/*
 * Routes desktop requests through a replaceable shell and implements the freedesktop one.
 * instance() answers the installed shell if there is one, otherwise a lazily built
 * XdgDesktopShell. Its open() hands one argument to xdg-open, and showInFileManager first asks the
 * FileManager1 D-Bus service, then falls back to opening the folder. Failures found at start or
 * when xdg-open ends go through reportFailure, which logs them and passes them to the stored
 * report.
 */
#include "base/platform/desktopshell.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>

namespace platform {

namespace {

// Atomic, so install and instance may run on different threads; the pointer is not owned.
std::atomic<DesktopShell *> g_installed{nullptr};

DesktopShell::FailureReport &failureReport()
{
    // A function-local static built on first use and shared by setFailureReport and reportFailure.
    static DesktopShell::FailureReport report;
    return report;
}

constexpr int kFileManagerTimeoutMs = 5000;
constexpr int kOpenerStartTimeoutMs = 5000;

} // namespace

DesktopShell &DesktopShell::instance()
{
    if (DesktopShell *shell = g_installed.load())
        return *shell;
    static XdgDesktopShell desktop;
    return desktop;
}

DesktopShell *DesktopShell::install(DesktopShell *shell)
{
    return g_installed.exchange(shell);
}

void DesktopShell::setFailureReport(FailureReport report)
{
    failureReport() = std::move(report);
}

void DesktopShell::reportFailure(const QString &target, const QString &reason)
{
    qWarning("Could not open %s: %s", qPrintable(target), qPrintable(reason));
    if (failureReport())
        failureReport()(target, reason);
}

QString XdgDesktopShell::openerFailure(int exitCode)
{
    // xdg-open's exit codes
    switch (exitCode) {
    case 2: return QStringLiteral("it does not exist");
    case 3: return QStringLiteral("no application is set up to open it (no file manager or browser found)");
    case 4: return QStringLiteral("the application that should open it failed");
    default: return QStringLiteral("xdg-open ended with code %1").arg(exitCode);
    }
}

QString XdgDesktopShell::openArgument(const QString &target)
{
    // At least two letters of scheme, so that nothing that looks like a drive is taken.
    static const QRegularExpression webAddress(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (webAddress.match(target).hasMatch())
        return target;
    return QFileInfo(target).absoluteFilePath();
}

bool XdgDesktopShell::open(const QString &target)
{
    if (target.trimmed().isEmpty())
        return false;
    return startOpener(QStringLiteral("xdg-open"), {openArgument(target)});
}

bool XdgDesktopShell::showInFileManager(const QString &filePath)
{
    if (filePath.trimmed().isEmpty())
        return false;
    const QFileInfo file(filePath);
    if (askFileManager(file.absoluteFilePath()))
        return true;
    // The fallback opens the containing folder, without the file selected.
    return open(file.absolutePath());
}

bool XdgDesktopShell::startOpener(const QString &program, const QStringList &arguments)
{
    // The last argument names the target in reports; value() gives an empty text for an empty
    // list.
    const QString target = arguments.value(arguments.size() - 1);
    // Not detached, so that its exit code tells whether anything opened. Nothing waits on
    // it: xdg-open may run the application in its foreground for as long as it is open,
    // and the process object only goes once it has ended.
    auto *opener = new QProcess();
    opener->setProgram(program);
    opener->setArguments(arguments);
    opener->setWorkingDirectory(QCoreApplication::applicationDirPath());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    // With opener as context, the lambda runs when xdg-open exits, maps a non-zero code through
    // openerFailure and frees the process with deleteLater.
    QObject::connect(opener, &QProcess::finished, opener, [opener, target](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit)
            reportFailure(target, QStringLiteral("xdg-open ended abnormally"));
        else if (exitCode != 0)
            reportFailure(target, openerFailure(exitCode));
        opener->deleteLater();
    });
    opener->start();
    // When xdg-open does not start within five seconds, it is killed and deleted at once and false
    // is returned.
    if (!opener->waitForStarted(kOpenerStartTimeoutMs)) {
        reportFailure(target, QStringLiteral("xdg-open could not be started (%1)").arg(opener->errorString()));
        opener->kill();
        delete opener;
        return false;
    }
    return true;
}

bool XdgDesktopShell::askFileManager(const QString &absoluteFilePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absoluteFilePath).toString(QUrl::FullyEncoded)} << QString();
    // This blocks for up to five seconds; any reply other than a method return, such as an error
    // or a timeout, counts as no file manager.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kFileManagerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace platform
