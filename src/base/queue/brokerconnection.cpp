/*
 * Holds one AMQP connection with a single channel in publisher-confirm mode. open connects, logs
 * in and turns on confirms; declareTopology, declareResultsQueue, setPrefetch and consume then set
 * up the channel. pump reads one frame at a time and files what it brings: deliveries go into a
 * queue that nextDelivery hands out, and acks or nacks of published messages move their sequence
 * numbers from the pending set into the confirmed map read by waitConfirmed and takeConfirmations.
 * Any failure goes through lose, which destroys the connection and keeps the first reason;
 * afterwards broker requests fail, rpcOk reporting that reason, until open is called again.
 */
#include "base/queue/brokerconnection.h"

#include <QFileInfo>

#include <amqp_ssl_socket.h>
#include <amqp_tcp_socket.h>

#include <sys/time.h>

#include <vector>

namespace queue {

namespace {

using namespace std::chrono_literals;

// Every channel operation in this file uses this one channel.
constexpr amqp_channel_t Channel = 1;
// How long one request to the broker may take (log-in, declaring, consuming).
constexpr auto RequestLimit = 30s;

timeval TimeValue(std::chrono::milliseconds limit)
{
    // Negative limits become zero; e.g. 1500 ms gives 1 s and 500000 µs.
    const auto ms = std::max<long long>(0, limit.count());
    return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
}

amqp_bytes_t Bytes(const QByteArray &bytes)
{
    // The result points into bytes without copying, so the array must outlive the library call
    // that receives it; a temporary passed straight into a call lives until that call returns.
    return amqp_bytes_t{static_cast<size_t>(bytes.size()), const_cast<char *>(bytes.constData())};
}

QString Text(amqp_bytes_t bytes)
{
    return QString::fromUtf8(static_cast<const char *>(bytes.bytes), static_cast<qsizetype>(bytes.len));
}

amqp_table_entry_t Entry(const char *key, const char *text)
{
    amqp_table_entry_t entry{};
    // amqp_cstring_bytes points at key and text without copying, so both must outlive the
    // declaration that uses the entry.
    entry.key = amqp_cstring_bytes(key);
    entry.value.kind = AMQP_FIELD_KIND_UTF8;
    entry.value.value.bytes = amqp_cstring_bytes(text);
    return entry;
}

amqp_table_entry_t Entry(const char *key, std::int64_t number)
{
    amqp_table_entry_t entry{};
    entry.key = amqp_cstring_bytes(key);
    entry.value.kind = AMQP_FIELD_KIND_I64;
    entry.value.value.i64 = number;
    return entry;
}

std::optional<std::int64_t> IntegerOf(const amqp_field_value_t &value)
{
    // Header integers may arrive in any width or signedness; any other kind gives nothing, and an
    // unsigned 64-bit value is cast as it stands.
    switch (value.kind) {
    case AMQP_FIELD_KIND_I8: return value.value.i8;
    case AMQP_FIELD_KIND_U8: return value.value.u8;
    case AMQP_FIELD_KIND_I16: return value.value.i16;
    case AMQP_FIELD_KIND_U16: return value.value.u16;
    case AMQP_FIELD_KIND_I32: return value.value.i32;
    case AMQP_FIELD_KIND_U32: return value.value.u32;
    case AMQP_FIELD_KIND_I64: return value.value.i64;
    case AMQP_FIELD_KIND_U64: return static_cast<std::int64_t>(value.value.u64);
    default: return std::nullopt;
    }
}

} // namespace

BrokerConnection::~BrokerConnection()
{
    close();
}

bool BrokerConnection::open(const BrokerAddress &address, std::chrono::seconds heartbeat, QString *error)
{
    // Any earlier connection is closed first, so open can be called again on the same object.
    close();
    m_lostReason.clear();
    m_state = amqp_new_connection();
    amqp_socket_t *socket = nullptr;
    if (address.tls) {
        socket = amqp_ssl_socket_new(m_state);
        if (socket) {
            // Both the certificate chain and the host name are verified; without a given authority
            // the system bundle is used when it exists, otherwise no authority is set here.
            amqp_ssl_socket_set_verify_peer(socket, 1);
            amqp_ssl_socket_set_verify_hostname(socket, 1);
            QString authority = address.caCertificate;
            if (authority.isEmpty() && QFileInfo::exists(QStringLiteral("/etc/ssl/certs/ca-certificates.crt")))
                authority = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
            if (!authority.isEmpty()
                && amqp_ssl_socket_set_cacert(socket, QFile::encodeName(authority).constData()) != AMQP_STATUS_OK) {
                *error = QStringLiteral("the certificate authority %1 cannot be read").arg(authority);
                close();
                return false;
            }
        }
    } else {
        socket = amqp_tcp_socket_new(m_state);
    }
    if (!socket) {
        *error = QStringLiteral("no socket for the broker could be made");
        close();
        return false;
    }
    // One 30-second limit applies to the TCP connect, the handshake and every later synchronous
    // request.
    const timeval limit = TimeValue(RequestLimit);
    amqp_set_rpc_timeout(m_state, &limit);
    amqp_set_handshake_timeout(m_state, &limit);
    timeval connectLimit = limit;
    const int opened = amqp_socket_open_noblock(socket, address.host.toUtf8().constData(), address.port, &connectLimit);
    if (opened != AMQP_STATUS_OK) {
        *error = QStringLiteral("the broker %1 cannot be reached: %2")
                     .arg(address.display(), QString::fromUtf8(amqp_error_string2(opened)));
        close();
        return false;
    }
    // No channel limit (0), frames of at most 131072 bytes and the given heartbeat in seconds; the
    // login uses the PLAIN method.
    const amqp_rpc_reply_t login =
        amqp_login(m_state, address.vhost.toUtf8().constData(), 0, 131072, static_cast<int>(heartbeat.count()),
                   AMQP_SASL_METHOD_PLAIN, address.user.toUtf8().constData(), address.password.toUtf8().constData());
    if (login.reply_type != AMQP_RESPONSE_NORMAL) {
        // A library error gives its own text; a refusal by the broker is reported only as
        // "refused".
        const QString said = login.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION
            ? QString::fromUtf8(amqp_error_string2(login.library_error))
            : QStringLiteral("refused");
        *error = QStringLiteral("the broker %1 refused the log-in of %2 (%3; check the user, the password and the "
                                "virtual host)")
                     .arg(address.display(), address.user, said);
        close();
        return false;
    }
    amqp_channel_open(m_state, Channel);
    if (!rpcOk("open a channel", error))
        return false;
    // With confirms on, the broker numbers the messages published on the channel from 1 and acks
    // or nacks each by that number, which publish mirrors in m_nextSequence.
    amqp_confirm_select(m_state, Channel);
    return rpcOk("turn on publisher confirms", error);
}

void BrokerConnection::close()
{
    if (!m_state)
        return;
    // Politely where it still works; a lost connection is only torn down.
    if (m_lostReason.isEmpty()) {
        amqp_channel_close(m_state, Channel, AMQP_REPLY_SUCCESS);
        amqp_connection_close(m_state, AMQP_REPLY_SUCCESS);
    }
    amqp_destroy_connection(m_state);
    m_state = nullptr;
    m_consumerTag.clear();
    m_pending.clear();
    m_confirmed.clear();
    m_deliveries.clear();
    // Reset together with the connection, so numbering matches the fresh channel of the next open.
    m_nextSequence = 1;
}

bool BrokerConnection::lose(const QString &reason)
{
    // Only the first reason is kept, so follow-on failures caused by it do not hide it.
    if (m_lostReason.isEmpty())
        m_lostReason = reason;
    if (m_state) {
        amqp_destroy_connection(m_state);
        m_state = nullptr;
    }
    // Queued deliveries are dropped because delivery tags belong to the lost channel; m_confirmed
    // is kept, so takeConfirmations still reports answers that did arrive.
    m_consumerTag.clear();
    m_pending.clear();
    m_deliveries.clear();
    // Always false, so callers can end with return lose(...).
    return false;
}

bool BrokerConnection::rpcOk(const char *what, QString *error)
{
    // After a loss every request fails with the first reason instead of touching a destroyed
    // connection.
    if (!m_state) {
        *error = QStringLiteral("the connection to the broker is lost: ") + m_lostReason;
        return false;
    }
    // This is the reply to the last synchronous call, so it must be read right after that call.
    const amqp_rpc_reply_t reply = amqp_get_rpc_reply(m_state);
    QString reason;
    switch (reply.reply_type) {
    case AMQP_RESPONSE_NORMAL: return true;
    case AMQP_RESPONSE_NONE: reason = QStringLiteral("no answer"); break;
    case AMQP_RESPONSE_LIBRARY_EXCEPTION: reason = QString::fromUtf8(amqp_error_string2(reply.library_error)); break;
    case AMQP_RESPONSE_SERVER_EXCEPTION:
        // When the broker closes the channel or the connection, its reply text names the cause.
        if (reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD)
            reason = Text(static_cast<amqp_channel_close_t *>(reply.reply.decoded)->reply_text);
        else if (reply.reply.id == AMQP_CONNECTION_CLOSE_METHOD)
            reason = Text(static_cast<amqp_connection_close_t *>(reply.reply.decoded)->reply_text);
        else
            reason = QStringLiteral("the broker refused");
        break;
    }
    *error = QStringLiteral("the broker did not let Orvalis %1: %2").arg(QLatin1String(what), reason);
    // A refused request closes the channel: nothing more goes through this connection.
    lose(*error);
    return false;
}

bool BrokerConnection::declareTopology(const Topology &topology, QString *error)
{
    if (!m_state)
        return rpcOk("declare its queues", error);
    // The encoded names are kept in locals because the table entries and byte views below only
    // point into them.
    const QByteArray failedExchange = topology.failedExchange.toUtf8();
    const QByteArray failedQueue = topology.failedQueue.toUtf8();
    const QByteArray results = topology.resultsExchange.toUtf8();
    const QByteArray jobs = topology.jobQueue.toUtf8();

    // After the type: passive 0, durable 1, auto-delete 0, internal 0; the queue declarations
    // below are likewise durable, not exclusive and not auto-deleted.
    amqp_exchange_declare(m_state, Channel, Bytes(failedExchange), amqp_cstring_bytes("fanout"), 0, 1, 0, 0,
                          amqp_empty_table);
    if (!rpcOk("declare the dead-letter exchange", error))
        return false;
    // The dead-letter exchange and queue come first, so the job queue's dead-letter setting names
    // an exchange that exists and has a queue bound; the fanout exchange ignores the empty routing
    // key.
    std::vector<amqp_table_entry_t> failedArguments{Entry("x-queue-type", "quorum")};
    amqp_queue_declare(m_state, Channel, Bytes(failedQueue), 0, 1, 0, 0,
                       amqp_table_t{static_cast<int>(failedArguments.size()), failedArguments.data()});
    if (!rpcOk("declare the dead-letter queue", error))
        return false;
    amqp_queue_bind(m_state, Channel, Bytes(failedQueue), Bytes(failedExchange), amqp_empty_bytes, amqp_empty_table);
    if (!rpcOk("bind the dead-letter queue", error))
        return false;
    // Results go to a topic exchange, so each results queue can bind to its own submission's key
    // only.
    amqp_exchange_declare(m_state, Channel, Bytes(results), amqp_cstring_bytes("topic"), 0, 1, 0, 0, amqp_empty_table);
    if (!rpcOk("declare the results exchange", error))
        return false;
    // At-least-once dead-lettering holds only with reject-publish; otherwise the broker
    // silently falls back to at-most-once.
    std::vector<amqp_table_entry_t> jobArguments{
        Entry("x-queue-type", "quorum"),
        Entry("x-delivery-limit", topology.deliveryLimit),
        Entry("x-dead-letter-exchange", failedExchange.constData()),
        Entry("x-dead-letter-strategy", "at-least-once"),
        Entry("x-overflow", "reject-publish"),
    };
    // After deliveryLimit failed deliveries the quorum queue moves a message to the dead-letter
    // exchange; when the queue is full it refuses new publishes, and publishers see nacks.
    amqp_queue_declare(m_state, Channel, Bytes(jobs), 0, 1, 0, 0,
                       amqp_table_t{static_cast<int>(jobArguments.size()), jobArguments.data()});
    // The broker refuses to redeclare an existing queue with different arguments, so the hint is
    // appended to that error.
    if (rpcOk("declare the job queue", error))
        return true;
    *error += QStringLiteral(" (a queue of that name declared with another delivery limit or other settings is "
                             "not changed: give the same --delivery-limit everywhere, or delete the queue)");
    return false;
}

bool BrokerConnection::declareResultsQueue(const Topology &topology, const QString &name, const QString &submissionId,
                                           std::chrono::milliseconds expires, QString *error)
{
    if (!m_state)
        return rpcOk("declare its results queue", error);
    const QByteArray queue = name.toUtf8();
    // x-expires lets the broker delete the queue once it has stayed unused for that many
    // milliseconds, e.g. 600000 for ten minutes.
    std::vector<amqp_table_entry_t> arguments{Entry("x-expires", static_cast<std::int64_t>(expires.count()))};
    amqp_queue_declare(m_state, Channel, Bytes(queue), 0, 1, 0, 0,
                       amqp_table_t{static_cast<int>(arguments.size()), arguments.data()});
    if (!rpcOk("declare its results queue", error))
        return false;
    // Bound with the submission id as its routing key, the queue receives only results published
    // with that key.
    amqp_queue_bind(m_state, Channel, Bytes(queue), Bytes(topology.resultsExchange.toUtf8()),
                    Bytes(submissionId.toUtf8()), amqp_empty_table);
    return rpcOk("bind its results queue", error);
}

bool BrokerConnection::setPrefetch(int count, QString *error)
{
    if (!m_state)
        return rpcOk("set the prefetch", error);
    // Prefetch size 0 sets no byte limit; the count is sent as a 16-bit value, where 0 also means
    // no limit.
    amqp_basic_qos(m_state, Channel, 0, static_cast<uint16_t>(count), 0);
    return rpcOk("set the prefetch", error);
}

bool BrokerConnection::consume(const QString &queue, bool withAcks, QString *error)
{
    if (!m_state)
        return rpcOk("consume", error);
    // no_ack is the inverse of withAcks: with acks, each delivery stays unacknowledged until ack
    // or reject; ok is read only after rpcOk confirms success.
    const amqp_basic_consume_ok_t *ok = amqp_basic_consume(m_state, Channel, Bytes(queue.toUtf8()), amqp_empty_bytes, 0,
                                                           withAcks ? 0 : 1, 0, amqp_empty_table);
    if (!rpcOk("take jobs from the queue", error))
        return false;
    m_consumerTag = Text(ok->consumer_tag);
    return true;
}

bool BrokerConnection::cancelConsumer(QString *error)
{
    // Nothing to cancel counts as success while connected; after a loss it returns false without
    // setting error.
    if (!m_state || m_consumerTag.isEmpty())
        return m_state != nullptr;
    amqp_basic_cancel(m_state, Channel, Bytes(m_consumerTag.toUtf8()));
    m_consumerTag.clear();
    return rpcOk("stop taking jobs", error);
}

std::uint64_t BrokerConnection::publish(const QString &exchange, const QString &routingKey, const QByteArray &body,
                                        const QString &messageId)
{
    // 0 means not sent, because real sequence numbers start at 1.
    if (!m_state)
        return 0;
    const QByteArray id = messageId.toUtf8();
    amqp_basic_properties_t properties{};
    properties._flags = AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_DELIVERY_MODE_FLAG | AMQP_BASIC_MESSAGE_ID_FLAG;
    properties.content_type = amqp_cstring_bytes("application/json");
    properties.delivery_mode = 2; // persistent
    properties.message_id = Bytes(id);
    // Neither mandatory nor immediate, so the broker drops an unroutable message instead of
    // returning it.
    const int status = amqp_basic_publish(m_state, Channel, Bytes(exchange.toUtf8()), Bytes(routingKey.toUtf8()), 0, 0,
                                          &properties, Bytes(body));
    if (status != AMQP_STATUS_OK) {
        lose(QStringLiteral("a message could not be sent: ") + QString::fromUtf8(amqp_error_string2(status)));
        return 0;
    }
    // Numbered only after a successful send, in the order the broker counts publishes on the
    // channel.
    const std::uint64_t sequence = m_nextSequence++;
    m_pending.insert(sequence);
    return sequence;
}

bool BrokerConnection::waitConfirmed(std::uint64_t sequence, std::chrono::milliseconds limit, int *refused)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Waiting lasts while the oldest unanswered number is at or below sequence; e.g. with 1, 2 and
    // 3 published and sequence 2, the wait ends once 1 and 2 are answered, whatever happens to 3.
    auto waiting = [&] { return !m_pending.empty() && *m_pending.begin() <= sequence; };
    while (m_state && waiting()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Pumps in slices of at most 200 ms so the deadline is checked between frames; a loss ends
        // the wait.
        if (left <= 0ms || !pump(std::min<std::chrono::milliseconds>(left, 200ms)))
            break;
    }
    // A timeout or a loss gives false and leaves *refused unset.
    if (!m_state || waiting())
        return false;
    int count = 0;
    // Counts the nacks at or below sequence among all answers not yet taken, so an earlier refused
    // message still held here makes this wait fail too.
    for (const auto &[number, taken] : m_confirmed) {
        if (number <= sequence && !taken)
            ++count;
    }
    if (refused)
        *refused = count;
    return count == 0;
}

std::map<std::uint64_t, bool> BrokerConnection::takeConfirmations()
{
    // Hands over all answers gathered so far and leaves an empty map, so later waits no longer see
    // them.
    return std::exchange(m_confirmed, {});
}

bool BrokerConnection::ack(std::uint64_t tag)
{
    if (!m_state)
        return false;
    // Acknowledges just this delivery (multiple 0); a send failure loses the connection and gives
    // false.
    const int status = amqp_basic_ack(m_state, Channel, tag, 0);
    return status == AMQP_STATUS_OK || lose(QString::fromUtf8(amqp_error_string2(status)));
}

bool BrokerConnection::reject(std::uint64_t tag, bool requeue)
{
    if (!m_state)
        return false;
    // With requeue the message goes back to the queue; without it the queue dead-letters it.
    const int status = amqp_basic_reject(m_state, Channel, tag, requeue ? 1 : 0);
    return status == AMQP_STATUS_OK || lose(QString::fromUtf8(amqp_error_string2(status)));
}

bool BrokerConnection::readDelivery(std::uint64_t tag)
{
    // Called right after a deliver method frame: the header and body frames that follow on the
    // channel belong to that delivery.
    amqp_message_t message;
    const amqp_rpc_reply_t read = amqp_read_message(m_state, Channel, &message, 0);
    if (read.reply_type != AMQP_RESPONSE_NORMAL)
        return lose(QStringLiteral("a job could not be read from the broker"));
    Delivery delivery;
    delivery.tag = tag;
    delivery.body = QByteArray(static_cast<const char *>(message.body.bytes), static_cast<qsizetype>(message.body.len));
    if (message.properties._flags & AMQP_BASIC_HEADERS_FLAG) {
        const amqp_table_t &headers = message.properties.headers;
        for (int i = 0; i < headers.num_entries; ++i) {
            // The broker sets x-delivery-count on redelivered messages from the quorum queue; a
            // missing or non-integer value counts as 0 earlier deliveries.
            if (Text(headers.entries[i].key) == QLatin1String("x-delivery-count"))
                delivery.earlierDeliveries = static_cast<int>(IntegerOf(headers.entries[i].value).value_or(0));
        }
    }
    // The body was copied above, so the library's message can be freed.
    amqp_destroy_message(&message);
    m_deliveries.push_back(std::move(delivery));
    return true;
}

bool BrokerConnection::pump(std::chrono::milliseconds limit)
{
    if (!m_state)
        return false;
    // Frees the memory of frames decoded earlier when none are pending, so pointers into a
    // previous frame must not be kept across pump calls.
    amqp_maybe_release_buffers(m_state);
    timeval wait = TimeValue(limit);
    amqp_frame_t frame;
    const int status = amqp_simple_wait_frame_noblock(m_state, &frame, &wait);
    // Nothing arriving within the limit is not a failure.
    if (status == AMQP_STATUS_TIMEOUT)
        return true;
    if (status != AMQP_STATUS_OK)
        return lose(QString::fromUtf8(amqp_error_string2(status)));
    // Header, body and heartbeat frames not read as part of a message are skipped.
    if (frame.frame_type != AMQP_FRAME_METHOD)
        return true;
    // Answers for numbers no longer pending are ignored. With multiple set, every pending number
    // up to sequence is answered at once, e.g. pending {3, 4, 5} and an ack of 4 with multiple
    // marks 3 and 4 as taken and leaves 5 pending.
    auto confirm = [this](std::uint64_t sequence, bool multiple, bool taken) {
        if (!multiple) {
            if (m_pending.erase(sequence) > 0)
                m_confirmed[sequence] = taken;
            return;
        }
        for (auto it = m_pending.begin(); it != m_pending.end() && *it <= sequence; it = m_pending.erase(it))
            m_confirmed[*it] = taken;
    };
    switch (frame.payload.method.id) {
    case AMQP_BASIC_DELIVER_METHOD:
        return readDelivery(static_cast<amqp_basic_deliver_t *>(frame.payload.method.decoded)->delivery_tag);
    case AMQP_BASIC_ACK_METHOD: {
        const auto *ack = static_cast<amqp_basic_ack_t *>(frame.payload.method.decoded);
        confirm(ack->delivery_tag, ack->multiple != 0, true);
        return true;
    }
    case AMQP_BASIC_NACK_METHOD: {
        const auto *nack = static_cast<amqp_basic_nack_t *>(frame.payload.method.decoded);
        confirm(nack->delivery_tag, nack->multiple != 0, false);
        return true;
    }
    case AMQP_BASIC_RETURN_METHOD: {
        // A returned message is read off the channel to keep the frame stream in order, then
        // dropped.
        amqp_message_t returned;
        if (amqp_read_message(m_state, Channel, &returned, 0).reply_type != AMQP_RESPONSE_NORMAL)
            return lose(QStringLiteral("a returned message could not be read"));
        amqp_destroy_message(&returned);
        return true;
    }
    case AMQP_BASIC_CANCEL_METHOD:
        return lose(QStringLiteral("the broker stopped handing out jobs (the queue was deleted?)"));
    case AMQP_CHANNEL_CLOSE_METHOD:
        return lose(QStringLiteral("the broker closed the channel: ")
                    + Text(static_cast<amqp_channel_close_t *>(frame.payload.method.decoded)->reply_text));
    case AMQP_CONNECTION_CLOSE_METHOD:
        return lose(QStringLiteral("the broker closed the connection: ")
                    + Text(static_cast<amqp_connection_close_t *>(frame.payload.method.decoded)->reply_text));
    default: return true;
    }
}

std::optional<Delivery> BrokerConnection::nextDelivery()
{
    // Deliveries come out in the order pump read them; nothing when none is waiting.
    if (m_deliveries.empty())
        return std::nullopt;
    Delivery delivery = std::move(m_deliveries.front());
    m_deliveries.pop_front();
    return delivery;
}

} // namespace queue
