/*
 * Runs a worker that takes one job at a time from the job queue. It converts the document on a
 * separate thread into a hidden temporary file beside the book, then moves that file into place.
 * The main thread keeps pumping the broker connection, also while a conversion runs, and stops a
 * conversion that passes the job limit. Each attempt's outcome is published to the results
 * exchange and must be confirmed before the job is acknowledged or requeued. If the connection or
 * the confirmation fails, the delivery is left unacknowledged for the broker to hand out again.
 * After a machine failure the worker stops consuming for a pause.
 */
#include "base/queue/queueworker.h"

#include "base/platform/atomicfile.h"
#include "base/platform/runfiles.h"
#include "base/queue/storageroot.h"
#include "base/runlog/runlog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace queue {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The time each main-loop pump waits, and the sleep step of the reconnect pause, so a stop request
// is noticed within about 200 ms.
constexpr auto PumpStep = 200ms;
// How often the broker's heartbeats are looked at while a document converts; the conversion's
// end itself wakes the worker at once.
constexpr auto ConvertingStep = 500ms;
constexpr auto ConfirmLimit = 30s;
// The cap on the doubling reconnect pause: 1, 2, 4, 8, 16, 32, then 60 s from there on.
constexpr auto LongestReconnectPause = 60s;
// How long a conversion that was told to stop at the job limit may take to end.
constexpr auto StopGrace = 2min;

// Each line goes both to stderr and to the run log.
void Tell(const QString &line)
{
    std::fputs(QStringLiteral("orvalis worker: %1\n").arg(line).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    WriteRunLog(QStringLiteral("Orvalis:-worker: ") + line);
}

// Only non-empty metadata becomes an argument, one argument per value, for example "--title=My
// Book".
QStringList BookArguments(const Job &job)
{
    QStringList arguments;
    if (!job.title.isEmpty())
        arguments << QStringLiteral("--title=") + job.title;
    if (!job.author.isEmpty())
        arguments << QStringLiteral("--authors=") + job.author;
    if (!job.language.isEmpty())
        arguments << QStringLiteral("--language=") + job.language;
    return arguments;
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QString JobLine(const Outcome &outcome)
{
    QString what;
    switch (outcome.verdict) {
    case Outcome::Verdict::Book: what = QStringLiteral("book %1 (%2 bytes)").arg(outcome.book).arg(outcome.size); break;
    case Outcome::Verdict::Failed:
        what = QStringLiteral("failed (exit code %1): %2").arg(outcome.exitCode).arg(outcome.reason);
        break;
    case Outcome::Verdict::Retried:
        what = QStringLiteral("back to the queue after attempt %1 (exit code %2): %3")
                   .arg(outcome.attempt)
                   .arg(outcome.exitCode)
                   .arg(outcome.reason);
        break;
    case Outcome::Verdict::GaveUp:
        what = QStringLiteral("to the dead letters after attempt %1 (exit code %2): %3")
                   .arg(outcome.attempt)
                   .arg(outcome.exitCode)
                   .arg(outcome.reason);
        break;
    }
    return QStringLiteral("job %1 %2: %3, %4 s")
        .arg(outcome.jobId, outcome.document, what)
        .arg(outcome.seconds, 0, 'f', 2);
}

} // namespace

// earlierDeliveries counts the handouts before this one. With a limit of 3, deliveries with 0, 1
// or 2 earlier ones are not last; the one with 3 earlier ones (attempt 4) is.
bool IsLastDelivery(int earlierDeliveries, int deliveryLimit)
{
    return earlierDeliveries >= deliveryLimit;
}

// Example: "/r/books/a.epub" becomes "/r/books/.a.part-" plus 12 hex digits plus ".epub". The
// leading dot hides it, and the base name is cut to 100 characters. The same job id always gives
// the same path, so a redelivery writes to the same temporary file.
QString TemporaryBookPath(const QString &bookPath, const QString &jobId)
{
    const QFileInfo book(bookPath);
    // The job id is the sender's text: only its digest goes into a file name.
    const QString tag =
        QString::fromLatin1(QCryptographicHash::hash(jobId.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    return book.absolutePath() + QStringLiteral("/.") + book.completeBaseName().left(100) + QStringLiteral(".part-")
        + tag + QStringLiteral(".epub");
}

// The name takes the form host:pid, and goes into every outcome this worker publishes.
QueueWorker::QueueWorker(WorkerOptions options, JobConversion convert)
    : m_options(std::move(options))
    , m_convert(std::move(convert))
    , m_workerName(QStringLiteral("%1:%2").arg(QHostInfo::localHostName()).arg(QCoreApplication::applicationPid()))
{}

// Sorts failures by their error text into Refused, which ends the worker, and TryAgain, which is
// retried with backoff. While a pause is running, consuming is skipped and run starts it once the
// pause is over.
QueueWorker::Connect QueueWorker::connectAndConsume(QString *error)
{
    if (!m_connection.open(m_options.broker, m_options.heartbeat, error))
        return error->contains(QLatin1String("refused the log-in")) ? Connect::Refused : Connect::TryAgain;
    if (!m_connection.declareTopology(m_options.topology, error))
        // A queue of other settings stays so until a person acts.
        return error->contains(QLatin1String("PRECONDITION_FAILED")) ? Connect::Refused : Connect::TryAgain;
    if (!m_connection.setPrefetch(1, error))
        return Connect::TryAgain;
    if (Clock::now() >= m_pausedUntil && !m_connection.consume(m_options.topology.jobQueue, true, error))
        return Connect::TryAgain;
    return Connect::Ready;
}

int QueueWorker::run(const Cancellation &stopTaking)
{
    Tell(QStringLiteral("taking jobs from %1 on %2 (storage root %3)")
             .arg(m_options.topology.jobQueue, m_options.broker.display(), m_options.root));
    // The pause doubles after each failed attempt and returns to 1 s after each successful
    // connection.
    auto pause = 1s;
    bool everConnected = false;
    while (!stopTaking.isRequested()) {
        if (!m_connection.isOpen()) {
            QString error;
            switch (connectAndConsume(&error)) {
            case Connect::Ready:
                Tell(everConnected ? QStringLiteral("connected again") : QStringLiteral("connected"));
                everConnected = true;
                pause = 1s;
                continue;
            case Connect::Refused: Tell(error); return BrokerUnusable;
            case Connect::TryAgain: break;
            }
            // Closes before sleeping, so the next pass opens a fresh connection from scratch.
            m_connection.close();
            Tell(QStringLiteral("%1; trying again in %2 s").arg(error).arg(pause.count()));
            const auto until = Clock::now() + pause;
            while (!stopTaking.isRequested() && Clock::now() < until)
                std::this_thread::sleep_for(PumpStep);
            pause = std::min<std::chrono::seconds>(pause * 2, LongestReconnectPause);
            continue;
        }
        // When the pump fails, the loop goes round again without handling any delivery.
        if (!m_connection.pump(PumpStep)) {
            Tell(QStringLiteral("the connection to the broker was lost: ") + m_connection.lostReason());
            continue;
        }
        // Consuming starts again here once the pause set by finish has passed.
        if (!m_connection.consuming() && Clock::now() >= m_pausedUntil) {
            QString error;
            if (!m_connection.consume(m_options.topology.jobQueue, true, &error))
                Tell(error);
            continue;
        }
        // With a prefetch of 1, each pass handles at most one job to its end before reading again.
        if (std::optional<Delivery> delivery = m_connection.nextDelivery())
            handle(*delivery);
    }
    // Jobs handed over but not begun go back at once, for another worker.
    QString ignored;
    // Cancelling first stops new handouts; the deliveries already buffered are then requeued.
    m_connection.cancelConsumer(&ignored);
    while (std::optional<Delivery> delivery = m_connection.nextDelivery())
        m_connection.reject(delivery->tag, true);
    m_connection.close();
    Tell(QStringLiteral("stopped taking jobs"));
    return QueueDone;
}

// ended waits up to one step for the conversion to finish. Between steps, pump(0ms) answers
// heartbeats, and a failed pump is remembered. Example with a job limit of 600 s: the stop is
// requested at about 600.5 s, and at about 720 s the process exits with _Exit, skipping
// destructors. The unacknowledged job returns to the broker when the connection ends.
bool QueueWorker::waitWhileConverting(const std::function<bool(std::chrono::milliseconds)> &ended,
                                      Cancellation &jobStop)
{
    const Clock::time_point start = Clock::now();
    bool lost = false;
    while (!ended(ConvertingStep)) {
        // The library answers heartbeats only from inside a call.
        if (m_connection.isOpen() && !m_connection.pump(0ms))
            lost = true;
        const auto running = Clock::now() - start;
        if (running > m_options.jobLimit && !jobStop.isRequested())
            jobStop.request();
        if (running > m_options.jobLimit + StopGrace) {
            // The conversion does not end: the job is not acknowledged and goes to another worker.
            Tell(QStringLiteral("a conversion did not end after the job limit; the worker ends"));
            std::_Exit(BrokerUnusable);
        }
    }
    return lost;
}

Outcome QueueWorker::convert(const Job &job, Outcome outcome, bool lastDelivery, bool *connectionLost)
{
    // A Document fault means the document itself failed, so the job is not retried. Any other
    // fault gives Retried, or GaveUp on the last delivery.
    auto fail = [&](int code, const QString &reason, BookConversion::Fault fault) {
        outcome.exitCode = code;
        outcome.reason = reason;
        if (fault == BookConversion::Fault::Document)
            outcome.verdict = Outcome::Verdict::Failed;
        else
            outcome.verdict = lastDelivery ? Outcome::Verdict::GaveUp : Outcome::Verdict::Retried;
        return outcome;
    };
    const StorageRoot root(m_options.root);
    // A missing storage root is treated as the machine's trouble, so the job can go to another
    // worker.
    if (const QString problem = root.problem(); !problem.isEmpty())
        return fail(OutputFolderMissing, problem, BookConversion::Fault::Machine);
    QString reason;
    const QString document = root.document(job.document, &reason);
    // The plain joined path decides between two exit codes: the file exists but was not accepted,
    // or it is missing.
    if (document.isEmpty())
        return fail(QFileInfo::exists(m_options.root + QLatin1Char('/') + job.document) ? InputNotAccepted
                                                                                        : InputMissing,
                    reason, BookConversion::Fault::Document);
    if (!job.book.endsWith(QLatin1String(".epub"), Qt::CaseInsensitive))
        return fail(OutputNotEpub, QStringLiteral("the book %1 does not end in .epub").arg(job.book),
                    BookConversion::Fault::Document);
    const QString book = root.book(job.book, &reason);
    if (book.isEmpty())
        return fail(OutputFolderMissing, reason, BookConversion::Fault::Document);

    const QString temporary = TemporaryBookPath(book, job.jobId);
    // The temporary path is noted before the conversion starts, and is then either removed on
    // failure or forgotten on success.
    platform::RunFiles::note(temporary);
    Cancellation jobStop;
    std::mutex endMutex;
    std::condition_variable endChanged;
    bool finished = false;
    BookConversion conversion;
    // finished and conversion are written under endMutex and signalled, so the wait_for predicate
    // sees the result as soon as it is set.
    std::thread converting([&] {
        BookConversion made = m_convert(document, temporary, jobStop, BookArguments(job));
        const std::lock_guard lock(endMutex);
        conversion = std::move(made);
        finished = true;
        endChanged.notify_all();
    });
    *connectionLost = waitWhileConverting(
        [&](std::chrono::milliseconds step) {
            std::unique_lock lock(endMutex);
            return endChanged.wait_for(lock, step, [&] { return finished; });
        },
        jobStop);
    // waitWhileConverting returns only after finished is set, or the process has exited, so this
    // join does not block for long.
    converting.join();

    // A stop caused by the job limit becomes a machine failure, so the job is retried elsewhere
    // rather than marked as the document's failure.
    if (conversion.fault == BookConversion::Fault::Stopped) {
        conversion.fault = BookConversion::Fault::Machine;
        conversion.reason = QStringLiteral("the conversion took longer than the job limit of %1 s and was stopped")
                                .arg(m_options.jobLimit.count());
    }
    if (conversion.code != Converted) {
        platform::RunFiles::remove(temporary);
        return fail(conversion.code, conversion.reason, conversion.fault);
    }
    // The move can fail after the book was made; that counts as a machine failure, and the
    // temporary file is removed.
    if (!platform::moveIntoPlaceDurably(temporary, book, &reason)) {
        platform::RunFiles::remove(temporary);
        return fail(EpubConverterFailed, reason, BookConversion::Fault::Machine);
    }
    platform::RunFiles::forget(temporary);
    outcome.verdict = Outcome::Verdict::Book;
    outcome.exitCode = Converted;
    outcome.size = QFileInfo(book).size();
    return outcome;
}

// The attempt number is the earlier deliveries plus one. A body that is not a job gets the id
// "(none)" and a Failed verdict, so it is acknowledged and never handed out again. Its outcome is
// published with an empty submission id, which is its routing key.
void QueueWorker::handle(const Delivery &delivery)
{
    const Clock::time_point start = Clock::now();
    Outcome outcome;
    outcome.attempt = delivery.earlierDeliveries + 1;
    outcome.worker = m_workerName;
    const bool lastDelivery = IsLastDelivery(delivery.earlierDeliveries, m_options.topology.deliveryLimit);
    bool connectionLost = false;
    QString reason;
    if (const std::optional<Job> job = ParseJob(delivery.body, &reason)) {
        outcome.jobId = job->jobId;
        outcome.submissionId = job->submissionId;
        outcome.document = job->document;
        outcome.book = job->book;
        outcome = convert(*job, outcome, lastDelivery, &connectionLost);
    } else {
        outcome.jobId = QStringLiteral("(none)");
        outcome.verdict = Outcome::Verdict::Failed;
        outcome.exitCode = InputNotAccepted;
        outcome.reason = QStringLiteral("not a job: ") + reason;
    }
    outcome.seconds = SecondsSince(start);
    Tell(JobLine(outcome));
    finish(delivery, outcome, connectionLost);
}

void QueueWorker::finish(const Delivery &delivery, const Outcome &outcome, bool connectionLost)
{
    // A delivery tag from a lost connection cannot be acknowledged; the broker hands the job out
    // again.
    if (connectionLost || !m_connection.isOpen()) {
        Tell(QStringLiteral("job %1: the broker connection was lost meanwhile; the job is handed out again")
                 .arg(outcome.jobId));
        return;
    }
    // The submission id is the routing key, so the submitter's queue, bound to that id, receives
    // the outcome.
    const std::uint64_t sequence = m_connection.publish(m_options.topology.resultsExchange, outcome.submissionId,
                                                        OutcomeBody(outcome), outcome.jobId);
    if (sequence == 0 || !m_connection.waitConfirmed(sequence, ConfirmLimit)) {
        // Without its outcome on record the job is not done: it stays with the broker.
        Tell(QStringLiteral("job %1: its outcome was not confirmed; the job is handed out again").arg(outcome.jobId));
        // Closing leaves the delivery unacknowledged, so the broker requeues it, and run
        // reconnects on its next pass.
        m_connection.close();
        return;
    }
    switch (outcome.verdict) {
    case Outcome::Verdict::Book:
    case Outcome::Verdict::Failed: m_connection.ack(delivery.tag); return;
    case Outcome::Verdict::Retried:
    case Outcome::Verdict::GaveUp: {
        // Back to the queue for another worker; this machine takes a break rather than spend
        // the queue's deliveries on its own trouble. After the last delivery the broker moves
        // the job to the dead letters.
        QString error;
        // Cancelling the consumer before the reject means the requeued job is not handed straight
        // back to this worker. run starts consuming again after m_pausedUntil.
        m_connection.cancelConsumer(&error);
        m_connection.reject(delivery.tag, true);
        m_pausedUntil = Clock::now() + m_options.pauseAfterFault;
        return;
    }
    }
}

} // namespace queue
