/*
 * Carries one JSON object per line between the engine and one client over an input and an output
 * descriptor, which come from the constructor or from claimStandardStreams. readLine splits
 * buffered input at each newline and polls only when no whole line is buffered; send serializes
 * compactly and hands the line to sendLine.
 */
#include "enginechannel.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int duplicatePrivately(int fd)
{
    // F_DUPFD_CLOEXEC with a floor of 3 keeps the copy off descriptors 0 to 2 and closes it in any
    // program started by exec.
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

} // namespace

// The output side is a duplicate of its own, so the destructor closes both descriptors
// independently.
EngineChannel::EngineChannel(int socket) : m_in(socket), m_out(::fcntl(socket, F_DUPFD_CLOEXEC, 3)) {}

EngineChannel::~EngineChannel()
{
    if (m_in >= 0)
        ::close(m_in);
    if (m_out >= 0)
        ::close(m_out);
}

bool EngineChannel::claimStandardStreams()
{
    m_in = duplicatePrivately(STDIN_FILENO);
    m_out = duplicatePrivately(STDOUT_FILENO);
    if (m_in < 0 || m_out < 0)
        return false;
    // The private copies are taken above, before dup2 replaces descriptors 0 and 1.
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0 || ::dup2(devNull, STDIN_FILENO) < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return false;
    ::close(devNull);
    return true;
}

EngineChannel::Read EngineChannel::readLine(QByteArray *line, std::optional<std::chrono::milliseconds> limit)
{
    const QDeadlineTimer deadline = limit ? QDeadlineTimer(*limit) : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            *line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            // A CRLF line end is accepted as well.
            if (line->endsWith('\r'))
                line->chop(1);
            return Read::Line;
        }
        pollfd watch{m_in, POLLIN, 0};
        // The deadline spans the whole call, so each poll waits only for what remains of the
        // limit.
        const int ready = ::poll(&watch, 1, deadline.isForever() ? -1 : int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return Read::Silent;
        char buffer[4096];
        const ssize_t n = ::read(m_in, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return Read::Gone;
        m_pending.append(buffer, n);
    }
}

bool EngineChannel::send(const QJsonObject &message)
{
    return sendLine(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
}

bool EngineChannel::sendLine(const QByteArray &line)
{
    const char *data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        // MSG_NOSIGNAL where the channel is a socket: a client that left must not end the engine.
        ssize_t n = ::send(m_out, data, size_t(left), MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK)
            n = ::write(m_out, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}
