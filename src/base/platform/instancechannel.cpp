#include "base/platform/instancechannel.h"

#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

namespace platform {

namespace {

constexpr qint64 RequestSize = sizeof(InstanceChannel::RaiseRequest) - 1;
constexpr qint64 AnswerSize = sizeof(InstanceChannel::RaiseAnswer) - 1;

} // namespace

InstanceChannel::Request InstanceChannel::ParseRequest(const QByteArray &received)
{
    const QByteArray request = QByteArray::fromRawData(RaiseRequest, RequestSize);
    if (received == request)
        return Request::Raise;
    return request.startsWith(received) ? Request::Incomplete : Request::Refused;
}

bool InstanceChannel::AskToBringForward(const QString &path, std::chrono::milliseconds timeout)
{
    QLocalSocket socket;
    QEventLoop loop;
    QByteArray answer;
    bool done = false;
    const auto finish = [&] {
        done = true;
        loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write(RaiseRequest, RequestSize); });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        answer += socket.read(AnswerSize + 1 - answer.size());
        if (answer.size() >= AnswerSize || !QByteArray(RaiseAnswer).startsWith(answer))
            finish();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, finish);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, finish);
    QTimer::singleShot(timeout, &loop, finish);
    // A refused or missing socket fails at once, inside this call.
    socket.connectToServer(path);
    if (!done)
        loop.exec();
    socket.abort();
    return answer == QByteArray(RaiseAnswer);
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
            // One byte more than the request, so that anything after it is seen and refused.
            *received += socket->read(RequestSize + 1 - received->size());
            switch (InstanceChannel::ParseRequest(*received)) {
            case Request::Incomplete: return;
            case Request::Refused: socket->abort(); return;
            case Request::Raise: break;
            }
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            socket->write(InstanceChannel::RaiseAnswer, AnswerSize);
            socket->disconnectFromServer();
            // After the answer, so that a window that opens a dialog on its way forward
            // does not keep the second start waiting.
            QMetaObject::invokeMethod(this, [this] { Q_EMIT raiseRequested(); }, Qt::QueuedConnection);
        });
    }
}

} // namespace platform
