#include "base/engine/userengine.h"

#include "base/platform/lockholder.h"
#include "base/platform/userfolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace engine {

namespace {

bool processIsOurs(qint64 pid)
{
    struct stat info {};
    return pid > 0 && ::stat(QByteArray("/proc/" + QByteArray::number(pid)).constData(), &info) == 0
        && info.st_uid == ::geteuid();
}

// What the two forks of StartDetached tell the caller through their pipe.
struct StartNote {
    int kind; // kStartedPid or kExecFailed
    int value;
};
constexpr int kStartedPid = 1;
constexpr int kExecFailed = 2;

void writeNote(int fd, int kind, int value)
{
    const StartNote note{kind, value};
    [[maybe_unused]] const ssize_t written = ::write(fd, &note, sizeof note);
}

} // namespace

QString UserEngineSocket()
{
    return platform::UserFolders::runtime() + QStringLiteral("/orvalis-engine.socket");
}

QString UserEngineFolder()
{
    const QString temp = platform::UserFolders::temp();
    return temp.isEmpty() ? QString() : temp + QStringLiteral("/engine");
}

bool RemoveEngineLeftovers(const QString &socketPath, const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        return true;
    // Without its lock file no engine ever served here, and one may be starting.
    const int fd = ::open(QFile::encodeName(socketPath + ".lock").constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // An engine starting meanwhile waits while the lock names a process that has ended.
    const bool noEngine = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (noEngine)
        QDir(folder).removeRecursively();
    ::close(fd);
    return !QFileInfo::exists(folder);
}

qint64 UserEnginePid(const QString &socketPath)
{
    const qint64 pid = platform::LockHolderPid(socketPath + ".lock");
    return processIsOurs(pid) ? pid : 0;
}

bool EndUserEngine(const QString &socketPath, std::chrono::milliseconds grace)
{
    const qint64 pid = UserEnginePid(socketPath);
    if (pid == 0)
        return true;
    ::kill(pid_t(pid), SIGTERM);
    QDeadlineTimer deadline(grace);
    while (UserEnginePid(socketPath) == pid && !deadline.hasExpired())
        QThread::msleep(20);
    if (UserEnginePid(socketPath) == pid) {
        // Its own session: the group takes LibreOffice's helpers with it.
        ::kill(-pid_t(pid), SIGKILL);
        ::kill(pid_t(pid), SIGKILL);
        deadline = QDeadlineTimer(std::chrono::seconds(10));
        while (UserEnginePid(socketPath) == pid && !deadline.hasExpired())
            QThread::msleep(20);
    }
    return UserEnginePid(socketPath) != pid;
}

bool StartDetached(const QString &program, const QStringList &arguments, const QString &logPath, qint64 *pid,
                   QString *error)
{
    // Everything the forks need is made here: between fork and exec only plain system calls.
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int log = ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0)
        log = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int notes[2];
    if (devNull < 0 || log < 0 || ::pipe2(notes, O_CLOEXEC) != 0) {
        *error = QString("The document engine %1 cannot be started: %2")
                     .arg(program, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(devNull);
        ::close(log);
        return false;
    }

    const pid_t middle = ::fork();
    if (middle == 0) {
        const pid_t started = ::fork();
        if (started == 0) {
            // A session and process group of its own, led by the program, so that ending
            // the group ends whatever it started.
            ::setsid();
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            // Nothing of this process reaches the program; the note pipe closes at exec.
            ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            struct sigaction defaults {};
            defaults.sa_handler = SIG_DFL;
            for (int signal : {SIGPIPE, SIGCHLD, SIGTERM, SIGINT, SIGHUP})
                ::sigaction(signal, &defaults, nullptr);
            ::execve(argv[0], argv.data(), environ);
            writeNote(notes[1], kExecFailed, errno);
            ::_exit(127);
        }
        writeNote(notes[1], started > 0 ? kStartedPid : kExecFailed, started > 0 ? int(started) : errno);
        ::_exit(0);
    }
    ::close(notes[1]);
    ::close(devNull);
    ::close(log);
    if (middle < 0) {
        ::close(notes[0]);
        *error = QString("The document engine %1 cannot be started: %2")
                     .arg(program, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends when the program has been started (closed at exec) or has failed to.
    qint64 started = 0;
    int failure = 0;
    StartNote note{};
    ssize_t n;
    while ((n = ::read(notes[0], &note, sizeof note)) == sizeof note || (n < 0 && errno == EINTR)) {
        if (n < 0)
            continue;
        if (note.kind == kStartedPid)
            started = note.value;
        else
            failure = note.value;
    }
    ::close(notes[0]);
    if (failure != 0 || started == 0) {
        *error = QString("The document engine %1 cannot be started: %2")
                     .arg(program, QString::fromLocal8Bit(std::strerror(failure ? failure : ECHILD)));
        return false;
    }
    *pid = started;
    return true;
}

} // namespace engine
