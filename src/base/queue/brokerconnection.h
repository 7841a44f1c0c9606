#pragma once

#include "base/queue/brokeraddress.h"

#include <QByteArray>
#include <QString>

#include <amqp.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace queue {

// The names and settings every worker and submitter declares alike (declaring is
// idempotent; the broker refuses a declaration whose settings differ from the queue's).
struct Topology {
    QString jobQueue = QStringLiteral("orvalis.documents");
    // Dead letters: the exchange the job queue hands a job to after its last delivery, and
    // the queue that keeps them for a person to look at.
    QString failedExchange = QStringLiteral("orvalis.failed");
    QString failedQueue = QStringLiteral("orvalis.failed");
    // Every attempt's outcome, routed by its submission id (a topic exchange: "#" takes all).
    QString resultsExchange = QStringLiteral("orvalis.results");
    int deliveryLimit = 3;
};

// A job as the broker handed it over.
struct Delivery {
    std::uint64_t tag = 0;
    QByteArray body;
    // How often the job was handed out before (the quorum queue's x-delivery-count).
    int earlierDeliveries = 0;
};

// One AMQP connection with one channel, with publisher confirms. Not thread-safe (neither is
// rabbitmq-c): one thread owns it. The library answers the broker's heartbeats only while
// this thread is inside it, so an owner that waits for other work calls pump() meanwhile.
class BrokerConnection {
public:
    BrokerConnection() = default;
    ~BrokerConnection();
    BrokerConnection(const BrokerConnection &) = delete;
    BrokerConnection &operator=(const BrokerConnection &) = delete;

    // Connects, logs in (heartbeats every `heartbeat`), opens the channel and turns on
    // publisher confirms. Every step is bounded.
    bool open(const BrokerAddress &address, std::chrono::seconds heartbeat, QString *error);
    void close();
    bool isOpen() const { return m_state != nullptr; }
    // Why the connection ended, once it has.
    QString lostReason() const { return m_lostReason; }

    // The job queue, the dead letters and the results exchange, declared durably.
    bool declareTopology(const Topology &topology, QString *error);
    // A private results queue that goes away when nobody used it for `expires`, bound to the
    // results of one submission.
    bool declareResultsQueue(const Topology &topology, const QString &name, const QString &submissionId,
                             std::chrono::milliseconds expires, QString *error);

    bool setPrefetch(int count, QString *error);
    bool consume(const QString &queue, bool withAcks, QString *error);
    bool cancelConsumer(QString *error);
    bool consuming() const { return !m_consumerTag.isEmpty(); }

    // Publishes persistently; answers the sequence number to wait for with waitConfirmed(),
    // 0 when the publish could not be sent.
    std::uint64_t publish(const QString &exchange, const QString &routingKey, const QByteArray &body,
                          const QString &messageId);
    // Waits until the broker confirmed every publish up to `sequence` or the limit passed.
    // True when all of them were taken; `refused` counts those the broker would not take.
    bool waitConfirmed(std::uint64_t sequence, std::chrono::milliseconds limit, int *refused = nullptr);
    // Sequences the broker confirmed (true) or refused (false) since the last call.
    std::map<std::uint64_t, bool> takeConfirmations();

    bool ack(std::uint64_t tag);
    bool reject(std::uint64_t tag, bool requeue);

    // Reads what the broker sends for at most `limit`: deliveries are kept for
    // nextDelivery(), confirmations counted, heartbeats answered. False when the
    // connection is lost.
    bool pump(std::chrono::milliseconds limit);
    std::optional<Delivery> nextDelivery();

private:
    bool rpcOk(const char *what, QString *error);
    bool lose(const QString &reason);
    bool readDelivery(std::uint64_t tag);

    amqp_connection_state_t m_state = nullptr;
    QString m_lostReason;
    QString m_consumerTag;
    std::uint64_t m_nextSequence = 1;
    std::set<std::uint64_t> m_pending;         // published, not yet confirmed
    std::map<std::uint64_t, bool> m_confirmed; // sequence -> taken
    std::deque<Delivery> m_deliveries;
};

} // namespace queue
