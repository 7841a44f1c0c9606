#pragma once

#include <QString>
#include <QTemporaryDir>

// A private CUPS scheduler for the tests: the installed cupsd with a server root, spool,
// cache, state, logs and a listening socket of its own, never the system's service or port.
// Its backends run as the printing system's user "lp", as on a user's machine. Stopped by
// process id.
class CupsScheduler {
public:
    CupsScheduler();
    ~CupsScheduler();

    // Starts cupsd and waits until it answers; false with the reason.
    bool start(QString *error);
    void stop();

    // What CUPS_SERVER names for clients of this scheduler.
    QString socketPath() const { return m_dir.filePath(QStringLiteral("run/cups.sock")); }
    QString errorLog() const { return m_dir.filePath(QStringLiteral("log/error_log")); }
    QString printersConf() const { return m_dir.filePath(QStringLiteral("root/printers.conf")); }

private:
    QTemporaryDir m_dir;
    qint64 m_pid = 0;
};
