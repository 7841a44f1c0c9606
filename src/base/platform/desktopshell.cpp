#include "platform/desktopshell.h"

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

std::atomic<DesktopShell *> g_installed{nullptr};

constexpr int kFileManagerTimeoutMs = 5000;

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
    return startDetached(QStringLiteral("xdg-open"), {openArgument(target)});
}

bool XdgDesktopShell::showInFileManager(const QString &filePath)
{
    if (filePath.trimmed().isEmpty())
        return false;
    const QFileInfo file(filePath);
    if (askFileManager(file.absoluteFilePath()))
        return true;
    return open(file.absolutePath());
}

bool XdgDesktopShell::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments, QCoreApplication::applicationDirPath());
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
    const QDBusMessage reply = bus.call(call, QDBus::Block, kFileManagerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace platform
