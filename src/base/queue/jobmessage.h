#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace queue {

// One conversion job as it travels on the queue: paths relative to the storage root that
// every worker and submitter shares, never the document itself.
struct Job {
    QString jobId;
    QString submissionId;
    QString document; // relative to the storage root
    QString book;     // relative to the storage root, ends in .epub
    QString title;    // optional: the book's metadata, else the document's own
    QString author;
    QString language;
};

// The job's message body (JSON, UTF-8).
QByteArray JobBody(const Job &job);
// The job a message body names; nothing, with the reason, for a body that is no job: not a
// JSON object, a member missing, blank or not a string.
std::optional<Job> ParseJob(const QByteArray &body, QString *reason);

// What one attempt at a job came to, as the worker publishes it on the results exchange.
struct Outcome {
    enum class Verdict {
        Book,    // the book is there
        Failed,  // the document's own failure (or no job at all): never tried again
        Retried, // the machine failed; the job went back to the queue for another try
        GaveUp,  // the machine failed at the job's last delivery: it goes to the dead letters
    };
    QString jobId;
    QString submissionId;
    QString document;
    QString book;
    Verdict verdict = Verdict::Failed;
    int exitCode = 0; // as `orvalis DOCUMENT BOOK` would end
    QString reason;   // empty for a book
    double seconds = 0;
    qint64 size = 0; // the book's bytes
    int attempt = 1;
    QString worker; // host and process
};

QString VerdictName(Outcome::Verdict verdict);
// Whether no later outcome of the job follows this one.
bool IsFinal(Outcome::Verdict verdict);
QByteArray OutcomeBody(const Outcome &outcome);
std::optional<Outcome> ParseOutcome(const QByteArray &body);

} // namespace queue
