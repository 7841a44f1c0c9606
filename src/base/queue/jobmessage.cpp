/*
 * Turns jobs and attempt outcomes into compact JSON message bodies and back again. JobBody and
 * OutcomeBody write them. ParseJob checks a job body strictly and gives a reason for each refusal.
 * ParseOutcome is lenient: it needs only a known verdict and a string job id. The VerdictNames
 * table is read both when writing and when reading verdicts, so each verdict's wire name lives in
 * one place.
 */
#include "base/queue/jobmessage.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace queue {

namespace {

// VerdictName writes names from this table and ParseOutcome reads them. A verdict missing here
// gets an empty name, and ParseOutcome then returns nothing for its outcomes.
constexpr std::array<std::pair<Outcome::Verdict, const char *>, 4> VerdictNames{{
    {Outcome::Verdict::Book, "book"},
    {Outcome::Verdict::Failed, "failed"},
    {Outcome::Verdict::Retried, "retried"},
    {Outcome::Verdict::GaveUp, "gave-up"},
}};

} // namespace

// The four identifying members are written even when they are empty. Title, author and language
// are written only when they are non-empty, so a reader finds the key absent rather than holding
// "".
QByteArray JobBody(const Job &job)
{
    QJsonObject object{
        {"job", job.jobId}, {"submission", job.submissionId}, {"document", job.document}, {"book", job.book}};
    if (!job.title.isEmpty())
        object.insert("title", job.title);
    if (!job.author.isEmpty())
        object.insert("author", job.author);
    if (!job.language.isEmpty())
        object.insert("language", job.language);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The checks run in order: the body must be a JSON object, then each required member must be a
// non-blank string, then each optional member must be absent or a string. The first failure sets
// the reason. Required values are stored untrimmed; optional values are trimmed. Example:
// {"job":"a","submission":"s","document":"d.docx","book":"  "} is refused with the reason that the
// message has no "book".
std::optional<Job> ParseJob(const QByteArray &body, QString *reason)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) {
        *reason = QStringLiteral("the message is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = json.object();
    Job job;
    const std::array<std::pair<const char *, QString *>, 4> required{
        {{"job", &job.jobId}, {"submission", &job.submissionId}, {"document", &job.document}, {"book", &job.book}}};
    for (const auto &[name, field] : required) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isString() || value.toString().trimmed().isEmpty()) {
            *reason = QStringLiteral("the message has no \"%1\"").arg(QLatin1String(name));
            return std::nullopt;
        }
        *field = value.toString();
    }
    const std::array<std::pair<const char *, QString *>, 3> optional{
        {{"title", &job.title}, {"author", &job.author}, {"language", &job.language}}};
    for (const auto &[name, field] : optional) {
        const QJsonValue value = object.value(QLatin1String(name));
        // A JSON null counts as present but not a string, so it is refused. Only a missing key
        // leaves the field empty.
        if (!value.isUndefined() && !value.isString()) {
            *reason = QStringLiteral("the message's \"%1\" is not a text").arg(QLatin1String(name));
            return std::nullopt;
        }
        *field = value.toString().trimmed();
    }
    return job;
}

// A linear search over the table; a verdict not listed there yields an empty string.
QString VerdictName(Outcome::Verdict verdict)
{
    for (const auto &[value, name] : VerdictNames) {
        if (value == verdict)
            return QLatin1String(name);
    }
    return {};
}

// Only Retried promises a later outcome for the same job. GaveUp is final, because the job leaves
// for the dead letters.
bool IsFinal(Outcome::Verdict verdict)
{
    return verdict != Outcome::Verdict::Retried;
}

QByteArray OutcomeBody(const Outcome &outcome)
{
    const QJsonObject object{{"job", outcome.jobId},
                             {"submission", outcome.submissionId},
                             {"document", outcome.document},
                             {"book", outcome.book},
                             {"verdict", VerdictName(outcome.verdict)},
                             {"exitCode", outcome.exitCode},
                             {"reason", outcome.reason},
                             {"seconds", outcome.seconds},
                             {"size", outcome.size},
                             {"attempt", outcome.attempt},
                             {"worker", outcome.worker}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A body that is not JSON, or not an object, yields an empty object, which then fails the verdict
// check. Missing numbers default to 0, except attempt, which defaults to 1. Missing strings other
// than job default to empty.
std::optional<Outcome> ParseOutcome(const QByteArray &body)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QString verdict = object.value("verdict").toString();
    Outcome outcome;
    bool known = false;
    for (const auto &[value, name] : VerdictNames) {
        if (verdict == QLatin1String(name)) {
            outcome.verdict = value;
            known = true;
        }
    }
    if (!known || !object.value("job").isString())
        return std::nullopt;
    outcome.jobId = object.value("job").toString();
    outcome.submissionId = object.value("submission").toString();
    outcome.document = object.value("document").toString();
    outcome.book = object.value("book").toString();
    outcome.exitCode = object.value("exitCode").toInt();
    outcome.reason = object.value("reason").toString();
    outcome.seconds = object.value("seconds").toDouble();
    outcome.size = object.value("size").toInteger();
    outcome.attempt = object.value("attempt").toInt(1);
    outcome.worker = object.value("worker").toString();
    return outcome;
}

} // namespace queue
