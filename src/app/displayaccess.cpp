#include "displayaccess.h"

#include "commandwords.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>

namespace {

QString environment(const char *name)
{
    return QFile::decodeName(qgetenv(name));
}

bool XServerAnswers(QString *reason)
{
    const QString display = environment("DISPLAY");
    if (display.isEmpty()) {
        *reason = QStringLiteral("DISPLAY is not set");
        return false;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0)
        return true;
    *reason = QStringLiteral("the X display %1 cannot be reached").arg(display);
    return false;
}

bool WaylandCompositorAnswers(QString *reason)
{
    const QString name = environment("WAYLAND_DISPLAY");
    if (name.isEmpty()) {
        *reason = QStringLiteral("WAYLAND_DISPLAY is not set");
        return false;
    }
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    if (plugins.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty()) {
        *reason = QStringLiteral("Qt has no Wayland platform plugin for WAYLAND_DISPLAY %1").arg(name);
        return false;
    }
    const QString socketPath = name.startsWith(QLatin1Char('/')) ? name : environment("XDG_RUNTIME_DIR") + QLatin1Char('/') + name;
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool answered = false;
    if (path.size() < qsizetype(sizeof address.sun_path)) {
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        answered = socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        if (socket >= 0)
            ::close(socket);
    }
    if (!answered)
        *reason = QStringLiteral("the Wayland display %1 cannot be reached").arg(socketPath);
    return answered;
}

// One platform of QT_QPA_PLATFORM ("xcb", "wayland-egl", "offscreen:fontengine=…").
bool PlatformAvailable(const QString &platform, QString *reason)
{
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb"))
        return XServerAnswers(reason);
    if (name.startsWith(QLatin1String("wayland")))
        return WaylandCompositorAnswers(reason);
    // offscreen, minimal, vnc, eglfs, linuxfb …: what the user asked for, without a display.
    return true;
}

} // namespace

bool DisplayAvailable(QString *reason)
{
    const QString named = environment("QT_QPA_PLATFORM");
    QStringList reasons;
    const QStringList platforms = named.isEmpty() ? QStringList{QStringLiteral("xcb"), QStringLiteral("wayland")}
                                                  : named.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &platform : platforms) {
        QString why;
        if (PlatformAvailable(platform, &why))
            return true;
        reasons << why;
    }
    *reason = reasons.join(QStringLiteral(", "));
    return false;
}

QString NoDisplayMessage(const QStringList &arguments, const QString &reason)
{
    QString wanted = QStringLiteral("the Orvalis window needs a display");
    if (ParseCommandWord(arguments) == CommandWord::PluginSettings)
        wanted = QStringLiteral("the options dialog needs a display");
    else if (HasSingleDocumentPath(arguments))
        wanted = QStringLiteral("a document alone opens the Orvalis window, which needs a display");
    return QStringLiteral("orvalis: %1, and there is none (%2).\n"
                          "To convert without a display, give the document and the book: "
                          "orvalis <document> <book>.epub (orvalis --help tells more).\n")
        .arg(wanted, reason);
}
