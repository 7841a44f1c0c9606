/*
 * Sends each print's outcome as a desktop notification over the session D-Bus, and handles the
 * notification service's replies. For a book that was made, tell adds two actions and records the
 * notification id returned against the book's path. The ActionInvoked and NotificationClosed
 * signals come back to the two slots, which open the book or its folder and then forget the id.
 * tell waits up to 5 s for the reply, blocking its thread.
 */
#include "booknotices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QProcess>
#include <QVariantMap>

namespace {

const char Service[] = "org.freedesktop.Notifications";
const char Path[] = "/org/freedesktop/Notifications";
const char Interface[] = "org.freedesktop.Notifications";
// Action keys, sent in pairs with their labels; the service returns the chosen key in
// ActionInvoked.
const char OpenBook[] = "open-book";
const char OpenFolder[] = "open-folder";

bool haveNotifications()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked on every tell, so a notification service started after this object is still found.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(QLatin1String(Service)).value();
}

} // namespace

BookNotices::BookNotices()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus no signals are connected; tell checks the bus itself, so nothing is
    // sent either.
    if (!bus.isConnected())
        return;
    // These signals arrive for every notification on the service, other programs' included;
    // actionInvoked keeps only the ids found in m_books.
    bus.connect(QLatin1String(Service), QLatin1String(Path), QLatin1String(Interface), QStringLiteral("ActionInvoked"),
                this, SLOT(actionInvoked(uint, QString)));
    bus.connect(QLatin1String(Service), QLatin1String(Path), QLatin1String(Interface),
                QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
}

void BookNotices::tell(const QString &jobName, const QString &book, const QString &reason)
{
    if (!haveNotifications())
        return;
    const bool made = !book.isEmpty();
    const QString summary = made ? QStringLiteral("Book ready: %1").arg(QFileInfo(book).fileName())
                                 : QStringLiteral("No book from \"%1\"").arg(jobName);
    const QString body = made ? QStringLiteral("\"%1\" is now the book %2").arg(jobName, book) : reason;
    const QStringList actions = made ? QStringList{QLatin1String(OpenBook), QStringLiteral("Open the book"),
                                                   QLatin1String(OpenFolder), QStringLiteral("Open its folder")}
                                     : QStringList();
    QDBusMessage notify = QDBusMessage::createMethodCall(QLatin1String(Service), QLatin1String(Path),
                                                         QLatin1String(Interface), QStringLiteral("Notify"));
    // Notify's arguments in order: app name, replaces id 0 for a new notice, icon, summary, body,
    // actions, empty hints, and timeout -1 for the server's default.
    notify << QStringLiteral("Orvalis") << uint(0) << QStringLiteral("orvalis") << summary << body << actions
           << QVariantMap() << int(-1);
    const QDBusReply<uint> id = QDBusConnection::sessionBus().call(notify, QDBus::Block, 5000);
    // Only made books are recorded; a notice for a failed print has no actions to answer.
    if (id.isValid() && made)
        m_books.insert(id.value(), book);
}

void BookNotices::actionInvoked(uint id, const QString &action)
{
    const QString book = m_books.value(id);
    // Ids not recorded by tell give an empty path and are ignored.
    if (book.isEmpty())
        return;
    // Opened with the desktop's own choice of program for a book or a folder.
    const QString target = action == QLatin1String(OpenFolder) ? QFileInfo(book).absolutePath() : book;
    QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

void BookNotices::closed(uint id, uint)
{
    // The close reason is ignored; removing the id keeps the table from growing with each print.
    m_books.remove(id);
}
