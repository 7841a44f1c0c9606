#pragma once

#include "enginechannel.h"

#include <QString>

#include <chrono>
#include <memory>

// The user's shared engine listening for its clients: a socket only its user can reach, in a
// folder only its user can enter, beside a lock that makes this engine the user's only one.
// The lock file holds the engine's process id, so a client can end an engine that stopped
// answering.
class EngineServer {
public:
    explicit EngineServer(QString socketPath);
    EngineServer(const EngineServer &) = delete;
    EngineServer &operator=(const EngineServer &) = delete;
    // Removes the socket and lets go of the lock.
    ~EngineServer();

    enum class Claim { Claimed, AlreadyServed, Failed };
    // Takes the lock without waiting and starts listening; AlreadyServed when another engine
    // of this user holds it. A socket left by an engine that died is replaced.
    Claim claim(QString *error);

    // The next client of this user, waiting at most `idle` for one; nothing when none came.
    // Connections of other users are closed unanswered.
    std::unique_ptr<EngineChannel> nextClient(std::chrono::milliseconds idle);

private:
    QString m_socketPath;
    int m_lock = -1;
    int m_listener = -1;
};
