/*
 * Finds whose printer a command is about, and starts, checks and stops that user's printer process
 * from outside it. FindOwner yields the runtime folder; every other function takes that folder and
 * derives the lock, socket and log paths from it, so all of them must be given the same folder.
 * RunningPrinter reads which process holds the printer's lock and PrinterAnswers tries its socket.
 * StartPrinter polls both every 50 ms until it can tell the outcome, and StopPrinter polls the
 * lock until it is free.
 */
#include "base/printerapp/printercontrol.h"

#include "base/platform/lockholder.h"
#include "base/platform/programfile.h"
#include "base/platform/userfolders.h"
#include "base/printerapp/printerplaces.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace printerapp {

namespace {

// The started printer's standard output and error both go to this file; it is removed before each
// start, so lastLine sees only what that start wrote.
QString startLogPath()
{
    return StateFolder() + QLatin1String("/printer-start.log");
}

QString lastLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Trimming first drops a trailing newline, so the last element is the last written line; a
    // missing file or an empty log gives an empty string.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.last()).trimmed();
}

} // namespace

PrinterOwner FindOwner()
{
    PrinterOwner owner;
    const QByteArray sudoUser = qgetenv("SUDO_USER");
    const passwd *user = nullptr;
    // Only root with SUDO_USER naming someone other than root counts as sudo; root logged in
    // directly, or with SUDO_USER set to root, uses its own entry.
    if (::geteuid() == 0 && !sudoUser.isEmpty() && sudoUser != "root") {
        user = ::getpwnam(sudoUser.constData());
        owner.throughSudo = true;
    } else {
        user = ::getpwuid(::geteuid());
    }
    if (!user) {
        owner.problem = QStringLiteral("this user has no name in the user database");
        return owner;
    }
    owner.name = QString::fromLocal8Bit(user->pw_name);
    owner.uid = user->pw_uid;
    if (!owner.throughSudo) {
        // Without sudo, the environment's runtime folder is used, or it stays empty with the
        // reason OwnRuntimeFolder gives.
        owner.runtimeFolder = OwnRuntimeFolder(&owner.problem);
        return owner;
    }
    // The runtime folder the login manager made for the user: nobody else can make it.
    const QString folder = QStringLiteral("/run/user/%1").arg(owner.uid);
    struct stat status {};
    // lstat does not follow a link, so a link at that path is refused; the folder must be a real
    // directory whose owner is that uid.
    if (::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == owner.uid)
        owner.runtimeFolder = folder;
    else
        owner.problem = QStringLiteral("%1 has no runtime folder %2: log in as %1 first").arg(owner.name, folder);
    return owner;
}

qint64 RunningPrinter(const QString &runtimeFolder)
{
    // The printer holds its lock as long as it runs.
    return platform::LockHolderPid(ProcessIdPath(runtimeFolder));
}

bool PrinterAnswers(const QString &runtimeFolder)
{
    const QByteArray path = QFile::encodeName(SocketPath(runtimeFolder));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zero-filled and the path must be shorter than sun_path, so the last byte
    // stays the terminating zero; a path that does not fit counts as no answer.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A successful connect only shows that something listens; the connection is closed at once
    // without any request.
    const bool answered = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

PrinterStart StartPrinter(const QString &runtimeFolder, QString *message)
{
    // Any process already holding the lock is left running and reported as AlreadyRunning.
    if (RunningPrinter(runtimeFolder) != 0)
        return PrinterStart::AlreadyRunning;
    if (!platform::UserFolders::makePrivatePath(StateFolder())) {
        *message = QStringLiteral("%1 cannot be made").arg(StateFolder());
        return PrinterStart::Failed;
    }
    QFile::remove(startLogPath());
    QProcess printer;
    printer.setProgram(platform::ProgramFile(QLatin1String(PrinterProgram)));
    printer.setStandardInputFile(QProcess::nullDevice());
    printer.setStandardOutputFile(startLogPath(), QIODevice::Append);
    printer.setStandardErrorFile(startLogPath(), QIODevice::Append);
    qint64 pid = 0;
    // startDetached lets the printer outlive this process; pid is its process id, compared below
    // with the lock holder.
    if (!printer.startDetached(&pid)) {
        *message = QStringLiteral("%1 cannot be started").arg(printer.program());
        return PrinterStart::Failed;
    }
    const QDeadlineTimer deadline(10s);
    while (!deadline.hasExpired()) {
        // Started only when the lock is held by the process just started and its socket accepts,
        // so another printer that took the lock meanwhile does not count; ten seconds at 50 ms is
        // about 200 tries.
        if (RunningPrinter(runtimeFolder) == pid && PrinterAnswers(runtimeFolder))
            return PrinterStart::Started;
        // Ended already: it said why on its standard error.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
            const QString said = lastLine(startLogPath());
            // A last log line containing "runs already" counts as AlreadyRunning rather than as a
            // failure.
            if (said.contains(QLatin1String("runs already")))
                return PrinterStart::AlreadyRunning;
            *message = said.isEmpty() ? QStringLiteral("the printer ended at once") : said;
            return PrinterStart::Failed;
        }
        QThread::msleep(50);
    }
    *message = QStringLiteral("the printer does not answer on %1").arg(SocketPath(runtimeFolder));
    return PrinterStart::Failed;
}

bool StopPrinter(const QString &runtimeFolder, QString *message)
{
    // No lock holder (0) means there is nothing to stop, which counts as success.
    const qint64 pid = RunningPrinter(runtimeFolder);
    if (pid <= 0)
        return true;
    ::kill(pid_t(pid), SIGTERM);
    QDeadlineTimer deadline(30s);
    while (!deadline.hasExpired()) {
        if (RunningPrinter(runtimeFolder) == 0)
            return true;
        QThread::msleep(50);
    }
    ::kill(pid_t(pid), SIGKILL);
    deadline = QDeadlineTimer(5s);
    while (!deadline.hasExpired()) {
        if (RunningPrinter(runtimeFolder) == 0) {
            *message = QStringLiteral("the printer did not end within 30 seconds and was killed");
            return true;
        }
        QThread::msleep(50);
    }
    *message = QStringLiteral("the printer (process %1) does not end").arg(pid);
    return false;
}

} // namespace printerapp
