#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <sys/types.h>

namespace engine {

// One client's connection to the user's shared engine: a local socket whose other end must
// belong to this user. Bound to no thread and needing no event loop, so the batch and
// hot-directory workers can use it in turn.
class EngineConnection {
public:
    EngineConnection() = default;
    EngineConnection(const EngineConnection &) = delete;
    EngineConnection &operator=(const EngineConnection &) = delete;
    ~EngineConnection();

    enum class Connect { Connected, NobodyListens, Failed };
    // Connects to the socket; NobodyListens when no engine is there (no socket, or one left
    // by an engine that died), Failed when the socket cannot be used (with the reason), for
    // one when its other end is another user's.
    Connect connectTo(const QString &socketPath, QString *error);
    bool isConnected() const { return m_socket >= 0; }
    // The process at the other end, as the kernel saw it connect.
    pid_t peerPid() const { return m_peer; }

    // False when the engine can no longer be reached.
    bool sendLine(const QByteArray &line);

    enum class ReadStatus { Line, TimedOut, Ended };
    ReadStatus readLine(QByteArray *line, std::chrono::milliseconds timeout);

    void close();

private:
    int m_socket = -1;
    pid_t m_peer = 0;
    QByteArray m_pending;
};

} // namespace engine
