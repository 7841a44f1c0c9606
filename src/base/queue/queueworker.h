#pragma once

#include "base/conversion/documentconversion.h"
#include "base/queue/brokerconnection.h"
#include "base/queue/jobmessage.h"
#include "base/util/cancellation.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace queue {

// Exit codes of `orvalis worker` and `orvalis submit` beyond those of the command line.
enum QueueCode {
    QueueDone = 0,
    SomeDocumentsFailed = 20, // submit --wait: not every document became a book
    BrokerUnusable = 21,      // the broker refused the log-in or the queue, or did not confirm jobs
    QueueUsage = 22,          // the command line, the storage root or the password file is wrong
    NoNewsFromWorkers = 23,   // submit --wait: no outcome came for the waiting limit
};

struct WorkerOptions {
    BrokerAddress broker;
    Topology topology;
    QString root;
    // One job's longest run. Below the broker's consumer_timeout (30 minutes by default):
    // a delivery held longer closes the channel and spends a delivery.
    std::chrono::seconds jobLimit{25 * 60};
    // How long the worker takes no jobs after its machine failed one.
    std::chrono::seconds pauseAfterFault{30};
    std::chrono::seconds heartbeat{30};
};

// Converts a document into a book at a temporary path; ConvertToBook unless a test puts
// another in place.
using JobConversion = std::function<BookConversion(const QString &document, const QString &book,
                                                   const Cancellation &stop, const QStringList &bookArguments)>;

// `orvalis worker`: takes conversion jobs from the queue, one at a time, until stopped.
// This thread owns the broker connection; each conversion runs on a thread of its own
// meanwhile, so heartbeats are answered however long a document takes. A job is
// acknowledged only after its book is durable under its final name and its outcome
// published and confirmed; a job whose acknowledgement could not be sent is handed out
// again, and converting it again makes the same book.
class QueueWorker {
public:
    QueueWorker(WorkerOptions options, JobConversion convert);

    // Takes jobs until `stopTaking` is requested (the job in hand is finished first, within
    // the job limit). Reconnects with a growing pause while the broker is away. Answers the
    // exit code: QueueDone, or BrokerUnusable when the broker refuses the log-in or the queue.
    int run(const Cancellation &stopTaking);

private:
    enum class Connect { Ready, TryAgain, Refused };
    Connect connectAndConsume(QString *error);
    void handle(const Delivery &delivery);
    Outcome convert(const Job &job, Outcome outcome, bool lastDelivery, bool *connectionLost);
    void finish(const Delivery &delivery, const Outcome &outcome, bool connectionLost);
    // `ended` waits up to the time given for the conversion's end and tells whether it ended.
    bool waitWhileConverting(const std::function<bool(std::chrono::milliseconds)> &ended, Cancellation &jobStop);

    WorkerOptions m_options;
    JobConversion m_convert;
    BrokerConnection m_connection;
    std::chrono::steady_clock::time_point m_pausedUntil{};
    QString m_workerName;
};

// Whether a job that fails for the machine's sake at this delivery goes to the dead letters
// rather than back to the queue. The quorum queue counts every delivery that ended without
// an ack (a reject with requeue, a channel or connection that closed) in x-delivery-count,
// absent on the first; it hands a job out until that count passes the delivery limit, so the
// last delivery is the one that arrives with the count at the limit.
bool IsLastDelivery(int earlierDeliveries, int deliveryLimit);

// The book's temporary name beside it while it is made: hidden, and named by the job, so
// that two workers converting the same job never share one.
QString TemporaryBookPath(const QString &bookPath, const QString &jobId);

} // namespace queue
