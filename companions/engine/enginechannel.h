#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// The engine's conversation with its client: one JSON object per line, read from the
// original standard input and written to the original standard output. LibreOffice prints
// freely on its standard streams, so the channel keeps private copies of both and points
// descriptor 0 at /dev/null and descriptor 1 at standard error before LibreOffice starts.
class EngineChannel {
public:
    EngineChannel() = default;
    EngineChannel(const EngineChannel &) = delete;
    EngineChannel &operator=(const EngineChannel &) = delete;
    ~EngineChannel();

    bool claimStandardStreams();

    // The next request line, without its line end; nothing when the client has gone.
    std::optional<QByteArray> readLine();

    // False when the client can no longer be reached.
    bool send(const QJsonObject &message);

private:
    int m_in = -1;
    int m_out = -1;
    QByteArray m_pending;
};
