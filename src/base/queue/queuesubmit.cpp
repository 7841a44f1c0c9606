/*
 * Implements the submit command. It collects documents under the storage root and gives each one a
 * distinct book path. It then publishes one persistent job per document, with publisher confirms,
 * and optionally waits for the final outcomes on a private results queue bound to the submission
 * id. The results queue is declared and consumed before any job is published. When the connection
 * drops, the wait loop reconnects and declares the queue again, relying on the queue to have kept
 * what arrived meanwhile. The exit code separates usage errors, broker trouble, silence from
 * workers, a stop request and failed documents.
 */
#include "base/queue/queuesubmit.h"

#include "base/conversion/documentconversion.h"
#include "base/queue/jobmessage.h"
#include "base/queue/queueworker.h"
#include "base/queue/storageroot.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cstdio>
#include <map>
#include <thread>

#include <unistd.h>

namespace queue {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A results queue nobody reads any more goes away after this.
constexpr auto ResultsQueueExpiry = std::chrono::milliseconds(15min);

// Goes to stderr, leaving stdout for the "queued" line and the final summary.
void Say(const QString &line)
{
    std::fputs(QStringLiteral("orvalis submit: %1\n").arg(line).toLocal8Bit().constData(), stderr);
}

QString NewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Walks subfolders too. Sorting gives a repeatable order, so when two documents map to the same
// book name, the same one keeps it on every run.
QStringList DocumentsIn(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsAcceptedDocument(path))
            found << path;
    }
    found.sort();
    return found;
}

// Counters for the progress line; the number left is derived as total minus books minus failed.
// Example: 30 finished after 2 minutes shows 15.0 documents per minute.
struct Progress {
    int books = 0;
    int failed = 0;
    int total = 0;
    Clock::time_point start = Clock::now();
    // The leading carriage return redraws the same terminal line; only the final call ends it with
    // a newline.
    void show(bool final) const
    {
        const double minutes = std::chrono::duration<double>(Clock::now() - start).count() / 60.0;
        const double perMinute = minutes > 0 ? (books + failed) / minutes : 0;
        std::fprintf(stderr, "\rdone %d / failed %d / left %d, %.1f documents per minute%s", books, failed,
                     total - books - failed, perMinute, final ? "\n" : "");
        std::fflush(stderr);
    }
};

} // namespace

std::optional<QList<SubmittedDocument>> CollectDocuments(const SubmitOptions &options, QString *reason)
{
    const StorageRoot root(options.root);
    if (const QString problem = root.problem(); !problem.isEmpty()) {
        *reason = problem;
        return std::nullopt;
    }
    // Example: "books/../x" cleans to "x" and is accepted; "a/../../b" cleans to "../b" and is
    // refused. An empty --out means each book goes beside its document.
    QString out = QDir::cleanPath(options.outFolder);
    if (options.outFolder.isEmpty())
        out.clear();
    else if (QDir::isAbsolutePath(out) || out == QLatin1String("..") || out.startsWith(QLatin1String("../"))) {
        *reason = QStringLiteral("--out %1 must name a folder inside the storage root").arg(options.outFolder);
        return std::nullopt;
    }
    QList<SubmittedDocument> documents;
    QSet<QString> books;
    for (const QString &input : options.inputs) {
        const QString absolute = QDir::current().absoluteFilePath(input);
        const QFileInfo info(absolute);
        if (!info.exists()) {
            *reason = QStringLiteral("%1 does not exist").arg(input);
            return std::nullopt;
        }
        // A file named directly is taken as given; only the contents of folders pass through the
        // accepted-kind filter.
        const QStringList paths = info.isDir() ? DocumentsIn(absolute) : QStringList{absolute};
        for (const QString &path : paths) {
            // relativePath fills reason when it answers empty, so the first path outside the root
            // ends the whole collection.
            const QString relative = root.relativePath(path, reason);
            if (relative.isEmpty())
                return std::nullopt;
            // Example: document "reports/q1.docx" with --out "books" gives the folder
            // "books/reports". A top-level "q1.docx" has the path ".", which becomes plain
            // "books".
            QString folder = QFileInfo(relative).path();
            if (!out.isEmpty())
                folder = folder == QLatin1String(".") ? out : out + QLatin1Char('/') + folder;
            QString book = EpubPathFor(folder, relative);
            if (book.startsWith(QLatin1String("./")))
                book = book.mid(2);
            // The set holds every book chosen so far in this call, so two inputs that map to the
            // same book get different names.
            book = FreeEpubPath(book, [&books](const QString &name) { return books.contains(name); });
            books.insert(book);
            documents.append({relative, book});
        }
    }
    return documents;
}

int RunSubmit(const SubmitOptions &options, const Cancellation &stop)
{
    QString reason;
    const std::optional<QList<SubmittedDocument>> documents = CollectDocuments(options, &reason);
    if (!documents) {
        Say(reason);
        return QueueUsage;
    }
    BrokerConnection connection;
    if (!connection.open(options.broker, 30s, &reason) || !connection.declareTopology(options.topology, &reason)) {
        Say(reason);
        return BrokerUnusable;
    }
    const QString submission = NewId();
    // The queue name is the results exchange, a dot, then the submission id, so each submission
    // listens on its own queue.
    const QString resultsQueue = options.topology.resultsExchange + QLatin1Char('.') + submission;
    // Before the first job, so that no outcome can come before anyone listens.
    if (options.wait
        && (!connection.declareResultsQueue(options.topology, resultsQueue, submission, ResultsQueueExpiry, &reason)
            || !connection.consume(resultsQueue, false, &reason))) {
        Say(reason);
        return BrokerUnusable;
    }
    std::map<QString, SubmittedDocument> jobs;
    std::uint64_t last = 0;
    for (const SubmittedDocument &document : *documents) {
        Job job;
        job.jobId = NewId();
        job.submissionId = submission;
        job.document = document.document;
        job.book = document.book;
        // The empty exchange name routes straight to the job queue by its name, and the job id is
        // the message id. A return of 0 stops publishing, so jobs holds only the documents that
        // were sent.
        last = connection.publish(QString(), options.topology.jobQueue, JobBody(job), job.jobId);
        if (last == 0)
            break;
        jobs[job.jobId] = document;
        // Now and then, so that the confirmations do not pile up unread.
        if (jobs.size() % 100 == 0)
            connection.pump(0ms);
    }
    int refused = 0;
    // Confirming the last sequence covers every earlier one. If any publish failed, last is 0 and
    // the submission counts as unconfirmed.
    const bool confirmed = last != 0 && connection.waitConfirmed(last, 60s, &refused);
    if (!confirmed) {
        Say(QStringLiteral("the broker confirmed %1 of %2 jobs (%3): submit again")
                .arg(int(jobs.size()) - refused)
                .arg(documents->size())
                .arg(connection.isOpen() ? QStringLiteral("the queue is full or refused them")
                                         : connection.lostReason()));
        return BrokerUnusable;
    }
    std::printf("queued %d documents (submission %s)\n", int(jobs.size()), submission.toUtf8().constData());
    std::fflush(stdout);
    if (!options.wait)
        return QueueDone;

    Progress progress;
    progress.total = int(jobs.size());
    // The progress line is drawn only on a terminal, so redirected stderr is not filled with
    // carriage-return updates.
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    std::map<QString, Outcome> finals;
    Clock::time_point lastNews = Clock::now();
    while (int(finals.size()) < progress.total) {
        if (stop.isRequested()) {
            Say(QStringLiteral("stopped waiting; the %1 documents left stay queued")
                    .arg(progress.total - int(finals.size())));
            return StoppedBySignal;
        }
        // lastNews moves only on a final outcome for one of this submission's jobs; Retried
        // outcomes do not reset the quiet limit.
        if (Clock::now() - lastNews > options.quietLimit) {
            Say(QStringLiteral("no outcome came for %1 s; %2 documents are left (is a worker running?)")
                    .arg(options.quietLimit.count())
                    .arg(progress.total - int(finals.size())));
            return NoNewsFromWorkers;
        }
        // A failed reconnect closes the connection and sleeps 2 s. The stop and quiet checks still
        // run on every pass, so a broker that stays down ends in NoNewsFromWorkers.
        if (!connection.isOpen()) {
            // The results queue keeps what came meanwhile.
            QString error;
            if (!connection.open(options.broker, 30s, &error)
                || !connection.declareResultsQueue(options.topology, resultsQueue, submission, ResultsQueueExpiry,
                                                   &error)
                || !connection.consume(resultsQueue, false, &error)) {
                connection.close();
                std::this_thread::sleep_for(2s);
            }
            continue;
        }
        connection.pump(200ms);
        // The results queue was consumed with withAcks false, so no delivery here is acknowledged
        // by hand.
        while (std::optional<Delivery> delivery = connection.nextDelivery()) {
            const std::optional<Outcome> outcome = ParseOutcome(delivery->body);
            if (!outcome || !jobs.count(outcome->jobId) || !IsFinal(outcome->verdict))
                continue;
            lastNews = Clock::now();
            // A second final outcome for the same job, such as one from a redelivery, is counted
            // only once.
            if (!finals.count(outcome->jobId)) {
                (outcome->verdict == Outcome::Verdict::Book ? progress.books : progress.failed)++;
                finals[outcome->jobId] = *outcome;
            }
        }
        if (terminal)
            progress.show(false);
    }
    progress.show(true);
    // Failures are listed in job-id order, because the map is ordered by id.
    for (const auto &[id, outcome] : finals) {
        if (outcome.verdict != Outcome::Verdict::Book)
            std::printf("failed: %s: %s\n", outcome.document.toUtf8().constData(), outcome.reason.toUtf8().constData());
    }
    std::printf("%d books, %d failed\n", progress.books, progress.failed);
    return progress.failed == 0 ? QueueDone : SomeDocumentsFailed;
}

} // namespace queue
