#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <chrono>
#include <optional>

// The engine's conversation with one client: one JSON object per line. Either the original
// standard input and output (a client that started the engine for itself), or one connection
// of the user's shared engine.
class EngineChannel {
public:
    EngineChannel() = default;
    // Takes a connected socket; closed with the channel.
    explicit EngineChannel(int socket);
    EngineChannel(const EngineChannel &) = delete;
    EngineChannel &operator=(const EngineChannel &) = delete;
    ~EngineChannel();

    // LibreOffice prints freely on its standard streams, so the channel keeps private copies
    // of both and points descriptor 0 at /dev/null and descriptor 1 at standard error.
    bool claimStandardStreams();

    enum class Read { Line, Silent, Gone };
    // The next request line, without its line end. Silent when nothing came within the limit
    // (none: wait as long as it takes); Gone when the client has left.
    Read readLine(QByteArray *line, std::optional<std::chrono::milliseconds> limit = std::nullopt);

    // False when the client can no longer be reached.
    bool send(const QJsonObject &message);
    // One line made beforehand, its line end included; allocates nothing.
    bool sendLine(const QByteArray &line);

private:
    int m_in = -1;
    int m_out = -1;
    QByteArray m_pending;
};
