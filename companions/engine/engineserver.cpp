/*
 * Makes this process the user's single shared engine and hands out its clients. claim must come
 * first: it checks the socket's folder, takes an exclusive flock on a lock file beside the socket,
 * writes its process id there, then binds and listens. nextClient then accepts one connection per
 * call and keeps only peers of the same effective user. The destructor closes the listener,
 * unlinks the socket and releases the lock by closing it.
 */
#include "engineserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Only a folder of ours that nobody else may enter keeps the socket and its lock ours.
bool isPrivateFolder(const QString &folder)
{
    struct stat info {};
    // lstat does not follow a symbolic link, so a link fails the directory test; the 077 mask
    // requires that group and others have no permission bits at all.
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Whether the engine whose process id the lock file holds is still running (not a zombie).
bool holderAlive(int lock)
{
    char text[32] = {};
    // An unreadable or empty lock file counts as a living holder, so claim reports AlreadyServed
    // instead of waiting.
    if (::pread(lock, text, sizeof text - 1, 0) <= 0)
        return true;
    const qint64 pid = QByteArray(text).trimmed().toLongLong();
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state letter follows the last ')' and a space, because the command name in parentheses
    // may itself hold ')'. For "123 (vellengine) Z 1", ')' is at 15 and the state "Z" at 17; a
    // line without ')' counts as alive.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

} // namespace

EngineServer::EngineServer(QString socketPath) : m_socketPath(std::move(socketPath)) {}

EngineServer::~EngineServer()
{
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

EngineServer::Claim EngineServer::claim(QString *error)
{
    const QString folder = QFileInfo(m_socketPath).absolutePath();
    if (!isPrivateFolder(folder)) {
        *error = "The engine's folder is not private to this user: " + folder;
        return Claim::Failed;
    }
    const QByteArray lockPath = QFile::encodeName(m_socketPath + ".lock");
    m_lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock < 0) {
        *error = "The engine's lock cannot be opened: " + systemError();
        return Claim::Failed;
    }
    // An engine that was killed a moment ago still holds the lock until its last thread is
    // gone; only a living engine serves this user already.
    QDeadlineTimer dyingEngine(std::chrono::seconds(10));
    // The loop retries every 20 ms only while the holder is dead or a zombie and ten seconds have
    // not passed. A living holder, or a dead one still holding the lock after ten seconds, gives
    // AlreadyServed.
    while (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK && !holderAlive(m_lock) && !dyingEngine.hasExpired()) {
            ::usleep(20 * 1000);
            continue;
        }
        // errno is saved before close, which may overwrite it.
        const int reason = errno;
        ::close(m_lock);
        m_lock = -1;
        if (reason == EWOULDBLOCK)
            return Claim::AlreadyServed;
        errno = reason;
        *error = "The engine's lock cannot be taken: " + systemError();
        return Claim::Failed;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Truncating first keeps a shorter id from leaving digits of a longer earlier one behind.
    if (::ftruncate(m_lock, 0) != 0 || ::pwrite(m_lock, pid.constData(), size_t(pid.size()), 0) != pid.size()) {
        *error = "The engine's lock cannot be written: " + systemError();
        return Claim::Failed;
    }

    const QByteArray socketPath = QFile::encodeName(m_socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero, which the zero-initialized address supplies.
    if (size_t(socketPath.size()) >= sizeof address.sun_path) {
        *error = "The engine's socket path is too long: " + m_socketPath;
        return Claim::Failed;
    }
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    // Whoever holds the lock owns the socket's name; what is there was left by a dead engine.
    ::unlink(socketPath.constData());
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A umask of 077 during bind leaves the socket file open to its owner only.
    const mode_t previous = ::umask(077);
    const bool bound = m_listener >= 0 && ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound || ::listen(m_listener, 16) != 0) {
        *error = "The engine cannot listen on " + m_socketPath + ": " + systemError();
        return Claim::Failed;
    }
    return Claim::Claimed;
}

std::unique_ptr<EngineChannel> EngineServer::nextClient(std::chrono::milliseconds idle)
{
    const QDeadlineTimer deadline(idle);
    for (;;) {
        pollfd watch{m_listener, POLLIN, 0};
        // remainingTime shrinks across retries, so connections that fail or are refused do not
        // extend the wait.
        const int ready = ::poll(&watch, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return nullptr;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
            std::fprintf(stderr, "vellengine: refused a connection of user %u\n", unsigned(peer.uid));
            ::close(client);
            continue;
        }
        return std::make_unique<EngineChannel>(client);
    }
}
