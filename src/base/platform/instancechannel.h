#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class QLocalServer;

namespace platform {

// The channel from a second start to the running instance of the same user: a local socket
// beside the single-instance lock file, in the user's private runtime folder. The second start
// sends one of two requests: the word "raise" (bring the window forward), or the word "add"
// followed by document paths, each ended by a NUL byte, and one more NUL at the end (put them
// into the list, then come forward). The running one answers what it does; anything else is
// dropped unanswered. Every wait on either side is bounded.
namespace InstanceChannel {

inline constexpr char RaiseRequest[] = "raise\n";
inline constexpr char RaiseAnswer[] = "raised\n";
inline constexpr char AddRequestWord[] = "add\n";
inline constexpr char AddAnswer[] = "added\n";
// The longest either side waits for the other.
inline constexpr std::chrono::milliseconds ExchangeTimeout{1500};
// The most an add request may carry: thousands of paths, never a flood.
inline constexpr qsizetype MaxRequestSize = 1024 * 1024;

enum class Request { Incomplete, Raise, Add, Refused };
// What the bytes read so far from a second start amount to.
Request ParseRequest(const QByteArray &received);
// The bytes of an add request for these paths (absolute paths; none may hold a NUL).
QByteArray AddRequest(const QStringList &paths);
// The paths of a complete add request.
QStringList AddedPaths(const QByteArray &request);

// Asks the instance listening at path to bring its window forward; true once it answered
// that it does, false when nothing listens there, it answers otherwise or not within timeout.
bool AskToBringForward(const QString &path, std::chrono::milliseconds timeout = ExchangeTimeout);
// Hands documents to the instance listening at path; true once it answered that it took them.
bool HandDocumentsOver(const QString &path, const QStringList &paths,
                       std::chrono::milliseconds timeout = ExchangeTimeout);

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
    // Whether add requests are taken (a window with a document list); without, they are
    // dropped unanswered, so the second start knows it was not heard.
    void setTakesDocuments(bool takes) { m_takesDocuments = takes; }

Q_SIGNALS:
    // A second start asked for the window (after it got its answer).
    void raiseRequested();
    // A second start handed documents over (after it got its answer).
    void documentsHandedOver(const QStringList &paths);

private:
    void takeConnections();

    QLocalServer *m_server = nullptr;
    bool m_takesDocuments = false;
};

} // namespace platform
