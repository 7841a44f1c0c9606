/*
 * Starts the engine as a child process and talks to it over a socket pair. The child's end becomes
 * its standard input and output, and its standard error goes to a log file. The object owns the
 * child for its lifetime. A new start or the destructor kills the previous child's whole process
 * group and reaps it. hasEnded reaps without blocking, and waitForEnd polls it. Lines are sent and
 * read as whole newline-ended lines, with partial input kept in m_pending.
 */
#include "engineprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace engine {

EngineProcess::~EngineProcess()
{
    kill();
}

bool EngineProcess::start(const QString &program, const QStringList &arguments, const QString &errorLog,
                          QString *error)
{
    // A second start ends the child of the first one before spawning again.
    kill();
    int sockets[2];
    // Both ends are close-on-exec. The child's end reaches the child only through the dup2
    // actions, since dup2 clears that flag on the copy it makes.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        *error = QString("No channel to the document engine: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QByteArray logPath = QFile::encodeName(errorLog);
    int log = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Falling back to /dev/null keeps standard error redirected even when the log cannot be
    // created.
    if (log < 0)
        log = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

    // storage owns the encoded bytes that argv points into; it must live until posix_spawn has
    // returned.
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
    // This closes every descriptor numbered 3 or above in the child, so only the three standard
    // ones pass to the engine.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A process group of its own, so a kill also takes whatever the engine started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with no signals blocked and with SIGPIPE and SIGCHLD at their default
    // handling, whatever this process set for itself.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Process group 0 makes the child's group id equal its pid, which is what kill(-m_pid) relies
    // on.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, so result is what gets
    // reported.
    const int result = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    // The parent's copies of the child's end and of the log are closed whether or not the spawn
    // worked. Once the engine exits, nothing else holds that end, and recv sees end of stream.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(sockets[1]);
    ::close(log);
    if (result != 0) {
        ::close(sockets[0]);
        *error = QString("The document engine %1 cannot be started: %2")
                     .arg(program, QString::fromLocal8Bit(std::strerror(result)));
        return false;
    }
    m_pid = pid;
    // A fresh child has not been reaped, so hasEnded and kill will wait for it.
    m_reaped = false;
    m_channel = sockets[0];
    m_pending.clear();
    return true;
}

bool EngineProcess::sendLine(const QByteArray &line)
{
    if (m_channel < 0)
        return false;
    QByteArray data = line;
    data.append('\n');
    const char *cursor = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // MSG_NOSIGNAL: a dead engine must not take the client down with SIGPIPE.
        const ssize_t n = ::send(m_channel, cursor, size_t(left), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        cursor += n;
        left -= n;
    }
    return true;
}

EngineProcess::ReadStatus EngineProcess::readLine(QByteArray *line, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            *line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            return ReadStatus::Line;
        }
        if (m_channel < 0)
            return ReadStatus::Ended;
        pollfd watch{m_channel, POLLIN, 0};
        // The wait is capped at one hour to fit poll's int argument; waking before the deadline
        // loops.
        const int ready = ::poll(&watch, 1, int(std::min<qint64>(deadline.remainingTime(), 1000 * 60 * 60)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            if (deadline.hasExpired())
                return ReadStatus::TimedOut;
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::recv(m_channel, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // End of stream or an error closes the channel, and later reads answer Ended once buffered
        // lines are used up.
        if (n <= 0) {
            closeChannel();
            return ReadStatus::Ended;
        }
        m_pending.append(buffer, n);
    }
}

bool EngineProcess::hasEnded()
{
    if (m_reaped)
        return true;
    int status = 0;
    // WNOHANG returns at once. r equal to m_pid means the child was reaped here, and ECHILD means
    // there is no such child to wait for. Both count as ended and close the channel.
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || (r < 0 && errno == ECHILD)) {
        m_reaped = true;
        closeChannel();
    }
    return m_reaped;
}

bool EngineProcess::waitForEnd(std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!hasEnded()) {
        if (deadline.hasExpired())
            return false;
        // The child is polled every 10 ms until it has been reaped or the deadline passes.
        QThread::msleep(10);
    }
    return true;
}

void EngineProcess::kill()
{
    closeChannel();
    // A reaped child's pid may belong to another process by now, so no signal is sent.
    if (m_reaped)
        return;
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    // SIGKILL cannot be refused; the wait only covers the kernel's tidy-up.
    waitForEnd(std::chrono::seconds(10));
    // The pid is cleared only once reaped. If the wait ran out, it stays, so a later kill can try
    // again.
    m_pid = m_reaped ? 0 : m_pid;
}

void EngineProcess::closeChannel()
{
    if (m_channel >= 0)
        ::close(m_channel);
    m_channel = -1;
}

} // namespace engine
