/*
 * Implements both ends of the second-start channel over a local socket. ParseRequest judges the
 * bytes a listener has read so far, and AddRequest and AddedPaths build and take apart an add
 * request. Exchange runs one bounded request-and-answer round for the sending side.
 * InstanceListener reads each connection into its own buffer until ParseRequest decides, answers
 * and closes, and only then emits its signal through a queued call.
 */
#include "base/platform/instancechannel.h"

#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

namespace platform {

namespace {

// Each size leaves out the NUL that ends the string literal, so only the visible bytes travel;
// "add\n" gives AddWordSize 4.
constexpr qint64 RequestSize = sizeof(InstanceChannel::RaiseRequest) - 1;
constexpr qint64 AnswerSize = sizeof(InstanceChannel::RaiseAnswer) - 1;
constexpr qint64 AddWordSize = sizeof(InstanceChannel::AddRequestWord) - 1;
constexpr qint64 AddAnswerSize = sizeof(InstanceChannel::AddAnswer) - 1;

} // namespace

InstanceChannel::Request InstanceChannel::ParseRequest(const QByteArray &received)
{
    const QByteArray raise = QByteArray::fromRawData(RaiseRequest, RequestSize);
    const QByteArray add = QByteArray::fromRawData(AddRequestWord, AddWordSize);
    // The exact raise word is matched first. A raise word followed by more bytes fails every later
    // test and is refused.
    if (received == raise)
        return Request::Raise;
    if (received.size() > MaxRequestSize)
        return Request::Refused;
    if (received.startsWith(add)) {
        // Complete at the first empty entry: a NUL right after the word or after another NUL.
        const qsizetype end = received.indexOf(QByteArray("\0\0", 2), AddWordSize - 1);
        const bool emptyList = received.size() > AddWordSize && received[AddWordSize] == '\0';
        const qsizetype last = emptyList ? AddWordSize : end + 1;
        if (!emptyList && end < 0)
            return Request::Incomplete;
        // Any byte after the closing NUL, as in "add\n/a\0\0x", makes last differ from the final
        // index, and the request is refused.
        return last == received.size() - 1 ? Request::Add : Request::Refused;
    }
    // Anything that can still grow into a word, including no bytes at all, is Incomplete: "ra"
    // waits for more, while "rx" is refused.
    return raise.startsWith(received) || add.startsWith(received) ? Request::Incomplete : Request::Refused;
}

QByteArray InstanceChannel::AddRequest(const QStringList &paths)
{
    // Paths "/a" and "/b" give "add\n/a\0/b\0\0". An empty list gives "add\n\0", which
    // ParseRequest accepts as an add with no paths.
    QByteArray request(AddRequestWord, AddWordSize);
    for (const QString &path : paths)
        request += QFile::encodeName(path) + '\0';
    return request + '\0';
}

QStringList InstanceChannel::AddedPaths(const QByteArray &request)
{
    QStringList paths;
    for (const QByteArray &entry : request.mid(AddWordSize).split('\0')) {
        if (!entry.isEmpty())
            paths << QFile::decodeName(entry);
    }
    return paths;
}

namespace {

// Sends a request and reads the answer; true when it is the expected one.
bool Exchange(const QString &path, const QByteArray &request, const QByteArray &expected,
              std::chrono::milliseconds timeout)
{
    QLocalSocket socket;
    QEventLoop loop;
    QByteArray answer;
    bool done = false;
    const auto finish = [&] {
        done = true;
        loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        // At most one byte beyond the expected answer is read, which is enough to tell a longer
        // answer from the right one. The round ends once the answer is long enough or stops
        // matching the expected start.
        answer += socket.read(expected.size() + 1 - answer.size());
        if (answer.size() >= expected.size() || !expected.startsWith(answer))
            finish();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, finish);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, finish);
    QTimer::singleShot(timeout, &loop, finish);
    // A refused or missing socket fails at once, inside this call.
    socket.connectToServer(path);
    // When connectToServer has already failed and quit the loop, exec is skipped: a quit before
    // exec does not end a later exec, which would then wait out the whole timeout.
    if (!done)
        loop.exec();
    socket.abort();
    return answer == expected;
}

} // namespace

bool InstanceChannel::AskToBringForward(const QString &path, std::chrono::milliseconds timeout)
{
    return Exchange(path, QByteArray(RaiseRequest, RequestSize), QByteArray(RaiseAnswer, AnswerSize), timeout);
}

bool InstanceChannel::HandDocumentsOver(const QString &path, const QStringList &paths,
                                        std::chrono::milliseconds timeout)
{
    const QByteArray request = AddRequest(paths);
    if (request.size() > MaxRequestSize)
        return false;
    return Exchange(path, request, QByteArray(AddAnswer, AddAnswerSize), timeout);
}

InstanceListener::InstanceListener(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &InstanceListener::takeConnections);
}

InstanceListener::~InstanceListener() = default;

bool InstanceListener::listen(const QString &path, QString *error)
{
    QLocalServer::removeServer(path);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(path))
        return true;
    if (error)
        *error = m_server->errorString();
    return false;
}

void InstanceListener::takeConnections()
{
    using InstanceChannel::Request;
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A second start that does not say its word in time is not waited for.
        QTimer::singleShot(InstanceChannel::ExchangeTimeout, socket, &QLocalSocket::abort);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            // One byte more than a request may hold, so that anything beyond it is seen and refused.
            *received += socket->read(InstanceChannel::MaxRequestSize + 1 - received->size());
            const Request request = InstanceChannel::ParseRequest(*received);
            if (request == Request::Incomplete)
                return;
            // An add while documents are not taken is aborted like a malformed request, so the
            // sender's Exchange sees no answer and returns false.
            if (request == Request::Refused || (request == Request::Add && !m_takesDocuments)) {
                socket->abort();
                return;
            }
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            if (request == Request::Raise)
                socket->write(InstanceChannel::RaiseAnswer, AnswerSize);
            else
                socket->write(InstanceChannel::AddAnswer, AddAnswerSize);
            // Unlike abort, disconnectFromServer lets the queued answer be written before the
            // socket closes.
            socket->disconnectFromServer();
            // After the answer, so that a window that opens a dialog on its way forward
            // does not keep the second start waiting.
            const QStringList paths = request == Request::Add ? InstanceChannel::AddedPaths(*received) : QStringList();
            // The queued call emits from the event loop after this handler returns, with the paths
            // already copied out of the buffer.
            QMetaObject::invokeMethod(
                this,
                [this, request, paths] {
                    if (request == Request::Add)
                        Q_EMIT documentsHandedOver(paths);
                    else
                        Q_EMIT raiseRequested();
                },
                Qt::QueuedConnection);
        });
    }
}

} // namespace platform
