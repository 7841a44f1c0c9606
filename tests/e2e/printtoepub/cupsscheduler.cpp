/*
 * Runs a private cupsd for the print tests. start lays out server root, spool, cache, state, log
 * and run folders inside a temporary folder under /tmp, writes both configuration files pointing
 * there, and starts cupsd detached. It then polls lpstat with CUPS_SERVER set to the socket until
 * the scheduler reports running. The process id kept at start is what stop signals. The destructor
 * calls stop, so a cupsd left running by a failed start is still ended.
 */
#include "cupsscheduler.h"

#include "testenv.h"
#include "toolrunner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The spool and state belong to root and the printing system's group, as the package makes them.
void GiveToPrintingSystem(const QString &path, mode_t mode)
{
    const group *lp = ::getgrnam("lp");
    // The owner can be changed only when running as root and the lp group exists; the mode is set
    // in every case.
    if (::geteuid() == 0 && lp)
        ::chown(QFile::encodeName(path).constData(), 0, lp->gr_gid);
    ::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace

CupsScheduler::CupsScheduler()
    // In /tmp, not in the test's private folder: the backends run as "lp" and read the spool.
    : m_dir(QStringLiteral("/tmp/orvalis-cups-XXXXXX"))
{}

CupsScheduler::~CupsScheduler()
{
    stop();
}

bool CupsScheduler::start(QString *error)
{
    const QString root = m_dir.path();
    ::chmod(QFile::encodeName(root).constData(), 0755);
    for (const char *sub : {"root", "spool", "spool/tmp", "cache", "state", "log", "run"})
        QDir(root).mkpath(QLatin1String(sub));
    GiveToPrintingSystem(root + "/spool", 0710);
    // The sticky bit lets several users write temporary files while removing only their own.
    GiveToPrintingSystem(root + "/spool/tmp", 01770);
    GiveToPrintingSystem(root + "/cache", 0770);
    GiveToPrintingSystem(root + "/state", 0755);
    const bool asRoot = ::geteuid() == 0;
    const QByteArray files = QStringLiteral("ServerRoot %1/root\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                            "StateDir %1/state\nTempDir %1/spool/tmp\nAccessLog %1/log/access_log\n"
                                            "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n")
                                 .arg(root)
                                 .toUtf8()
        + (asRoot ? QByteArray("User lp\nGroup lp\nSystemGroup root\n") : QByteArray());
    // cupsd listens only on the private socket, with browsing and the web interface off and every
    // request allowed without authentication.
    const QByteArray config = QStringLiteral("Listen %1\nLogLevel debug\nBrowsing Off\nWebInterface No\n"
                                             "DefaultAuthType None\nJobRetryInterval 2\nDirtyCleanInterval 0\n"
                                             "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                                             "  </Limit>\n</Policy>\n<Location />\n  Order allow,deny\n  Allow all\n"
                                             "</Location>\n")
                                  .arg(socketPath())
                                  .toUtf8();
    if (!Write(root + "/root/cups-files.conf", files) || !Write(root + "/root/cupsd.conf", config)) {
        *error = QStringLiteral("the scheduler's configuration cannot be written");
        return false;
    }
    QProcess cupsd;
    cupsd.setProgram(QStringLiteral("/usr/sbin/cupsd"));
    // -f keeps cupsd in the foreground, so m_pid is cupsd itself; -c and -s point it at the two
    // files just written. Output and errors share one log.
    cupsd.setArguments({"-f", "-c", root + "/root/cupsd.conf", "-s", root + "/root/cups-files.conf"});
    cupsd.setStandardOutputFile(root + "/log/stdout");
    cupsd.setStandardErrorFile(root + "/log/stdout");
    // Detached, so cupsd outlives the local QProcess object; only m_pid is kept.
    if (!cupsd.startDetached(&m_pid)) {
        *error = QStringLiteral("cupsd cannot be started");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", socketPath());
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    while (!deadline.hasExpired()) {
        // Polls every 100 ms for up to 30 seconds, each lpstat call limited to 10 seconds.
        if (RunTool("lpstat", {"-r"}, 10, env).output.contains("scheduler is running"))
            return true;
        QThread::msleep(100);
    }
    *error =
        QStringLiteral("cupsd does not answer: ") + QString::fromUtf8(TestEnvironment::readFile(root + "/log/stdout"));
    // cupsd may still be running here; stop ends it through m_pid.
    return false;
}

void CupsScheduler::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGTERM);
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    // Signal 0 only tests whether the process still exists; the wait lasts up to 20 seconds in 50
    // ms steps.
    while (!deadline.hasExpired() && ::kill(pid_t(m_pid), 0) == 0)
        QThread::msleep(50);
    ::kill(pid_t(m_pid), SIGKILL);
    // Reset so a second stop, such as the destructor's after an explicit one, returns at once.
    m_pid = 0;
}
