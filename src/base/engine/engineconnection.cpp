/*
 * Connects to the engine's local socket and exchanges newline-ended text lines with it. connectTo
 * accepts the other end only when the kernel reports it running as this process's effective user,
 * and keeps its process id. sendLine writes one line in full. readLine keeps unread bytes in
 * m_pending between calls, so a line split over several receives, or several lines in one receive,
 * still come out one per call. Once the engine closes its end, the socket is closed and reads
 * answer Ended.
 */
#include "base/engine/engineconnection.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace engine {

EngineConnection::~EngineConnection()
{
    close();
}

EngineConnection::Connect EngineConnection::connectTo(const QString &socketPath, QString *error)
{
    // Reconnecting drops any earlier socket first, so one object holds at most one.
    close();
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address keeps the path's terminating zero only when the path is shorter than
    // sun_path, so a path that fills it exactly is refused too.
    if (size_t(path.size()) >= sizeof address.sun_path) {
        *error = "The document engine's socket path is too long: " + socketPath;
        return Connect::Failed;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = "No channel to the document engine: " + QString::fromLocal8Bit(std::strerror(errno));
        return Connect::Failed;
    }
    int result;
    do
        result = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int reason = errno;
        ::close(fd);
        // ENOENT means no socket file, and ECONNREFUSED a file nobody listens on. Both let the
        // caller start an engine instead of failing.
        if (reason == ENOENT || reason == ECONNREFUSED)
            return Connect::NobodyListens;
        *error = "The document engine cannot be reached: " + QString::fromLocal8Bit(std::strerror(reason));
        return Connect::Failed;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the credentials the other end had when it connected; its pid is kept for
    // peerPid.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
        ::close(fd);
        *error = "The document engine's socket " + socketPath + " belongs to another user";
        return Connect::Failed;
    }
    m_socket = fd;
    m_peer = peer.pid;
    // Bytes buffered from an earlier connection must not be taken for this engine's answer.
    m_pending.clear();
    return Connect::Connected;
}

bool EngineConnection::sendLine(const QByteArray &line)
{
    if (m_socket < 0)
        return false;
    QByteArray data = line;
    data.append('\n');
    const char *cursor = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // MSG_NOSIGNAL: a dead engine must not take the client down with SIGPIPE.
        const ssize_t n = ::send(m_socket, cursor, size_t(left), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        cursor += n;
        left -= n;
    }
    return true;
}

EngineConnection::ReadStatus EngineConnection::readLine(QByteArray *line, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        // A line already buffered is handed out without touching the socket.
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            *line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            return ReadStatus::Line;
        }
        if (m_socket < 0)
            return ReadStatus::Ended;
        pollfd watch{m_socket, POLLIN, 0};
        // The wait is capped at one hour so the millisecond count fits the int poll takes; an
        // early wake-up before the deadline simply loops.
        const int ready = ::poll(&watch, 1, int(std::min<qint64>(deadline.remainingTime(), 1000 * 60 * 60)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            if (deadline.hasExpired())
                return ReadStatus::TimedOut;
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A zero-byte receive means the engine closed its end, and other errors are treated the
        // same: the socket is closed, so isConnected turns false.
        if (n <= 0) {
            close();
            return ReadStatus::Ended;
        }
        m_pending.append(buffer, n);
    }
}

void EngineConnection::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_peer = 0;
}

} // namespace engine
