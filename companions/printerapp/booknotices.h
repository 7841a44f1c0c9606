#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Tells the user on the desktop how each print went (org.freedesktop.Notifications), with
// actions that open the book or its folder. Without a desktop session it says nothing: the
// run log has every outcome.
class BookNotices : public QObject {
    Q_OBJECT
public:
    BookNotices();

    // Called on the thread that owns the notices.
    void tell(const QString &jobName, const QString &book, const QString &reason);

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void closed(uint id, uint reason);

private:
    QHash<uint, QString> m_books;
};
