#pragma once

#include "base/queue/brokeraddress.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A private RabbitMQ node for the tests: the installed server's own script run as this
// user, with its own node name, data, logs, Erlang cookie and ports on 127.0.0.1, and a
// user and password of its own. Stopped, with its epmd, by process id.
class BrokerNode {
public:
    BrokerNode();
    ~BrokerNode();

    // Starts the node and waits until it answers (rabbitmqctl await_startup, retried).
    bool start(QString *error);
    // Ends the node at once (SIGKILL), as a crash would; its data stays for the next start.
    void kill();
    void stop();

    queue::BrokerAddress address() const;
    // The URL with the password, as ORVALIS_BROKER_URL carries it.
    QString url() const;
    // rabbitmqctl against this node; its output.
    QString control(const QStringList &arguments, int *exitCode = nullptr) const;
    // Messages waiting in a queue, -1 when it cannot be asked.
    int messagesIn(const QString &queue) const;

private:
    QProcessEnvironment environment() const;
    QString sbin(const QString &program) const;
    void endEpmd();

    QTemporaryDir m_dir;
    QString m_node;
    QString m_password;
    int m_port = 0;
    int m_distPort = 0;
    int m_epmdPort = 0;
    qint64 m_pid = 0;
};
