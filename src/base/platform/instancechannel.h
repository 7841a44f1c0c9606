#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;

namespace platform {

// The channel from a second start to the running instance of the same user: a local socket
// beside the single-instance lock file, in the user's private runtime folder. The second start
// sends one fixed request word and the running one answers that it brings its window forward;
// anything else is dropped unanswered. Every wait on either side is bounded.
namespace InstanceChannel {

inline constexpr char RaiseRequest[] = "raise\n";
inline constexpr char RaiseAnswer[] = "raised\n";
// The longest either side waits for the other.
inline constexpr std::chrono::milliseconds ExchangeTimeout{1500};

enum class Request { Incomplete, Raise, Refused };
// What the bytes read so far from a second start amount to.
Request ParseRequest(const QByteArray &received);

// Asks the instance listening at path to bring its window forward; true once it answered
// that it does, false when nothing listens there, it answers otherwise or not within timeout.
bool AskToBringForward(const QString &path, std::chrono::milliseconds timeout = ExchangeTimeout);

} // namespace InstanceChannel

// The running instance's end of the channel.
class InstanceListener : public QObject {
    Q_OBJECT
public:
    explicit InstanceListener(QObject *parent = nullptr);
    ~InstanceListener() override;

    // Listens at path, only for this user. Call it only while holding the single-instance
    // lock: a socket file found there then belongs to a holder that has died, and goes.
    bool listen(const QString &path, QString *error = nullptr);

Q_SIGNALS:
    // A second start asked for the window (after it got its answer).
    void raiseRequested();

private:
    void takeConnections();

    QLocalServer *m_server = nullptr;
};

} // namespace platform
