#include "queuecommands.h"

#include "base/conversion/documentconversion.h"
#include "base/queue/queuesubmit.h"
#include "base/queue/queueworker.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {

const QString TopologyText = QStringLiteral(
    "How the queue is laid out (every worker and submitter declares it alike):\n"
    "  orvalis.documents  a durable quorum queue of jobs (--queue NAME); each job is handed out once\n"
    "                     and then at most --delivery-limit times again (default 3)\n"
    "  orvalis.failed     the dead letters: a job whose last delivery failed for the machine's sake\n"
    "                     (a poison document: the engine dies or hangs on it every time) lands in this\n"
    "                     queue through the exchange of the same name, with the broker's x-death header\n"
    "  orvalis.results    a topic exchange; every attempt's outcome (job, attempt, verdict, exit code,\n"
    "                     reason, seconds, book, size) is published there under its submission id\n"
    "                     (bind a queue with \"#\" to keep them all)\n"
    "A job names its document and book relative to the storage root (--root) that every worker and\n"
    "submitter shares; paths that leave the root are refused. A document that fails for a reason of\n"
    "its own (not of its kind, damaged, protected, too large) is not tried again; a failure of the\n"
    "machine (engine crash or hang, full disk, storage gone) sends the job back to the queue and the\n"
    "worker pauses. Look at dead letters with `rabbitmqctl list_queues name messages` and send them\n"
    "back after a fix with the shovel or management plugin (see the README).\n");

const QString BrokerOptionsText =
    QStringLiteral("  --broker URL        amqp://user@host:port/vhost or amqps://… (no password here: others can\n"
                   "                      read the command line); else ORVALIS_BROKER_URL, which may carry it\n"
                   "  --broker-file FILE  a file of yours alone (mode 600) holding the whole URL or the password\n"
                   "  --broker-ca FILE    for amqps: the certificate authority to trust (default: the system's)\n"
                   "  --queue NAME        the job queue (default orvalis.documents)\n"
                   "  --delivery-limit N  deliveries after the first before a job goes to the dead letters (3)\n"
                   "  --root DIR          the storage root shared by every worker and submitter\n");

QString ParseProblem(QCommandLineParser &parser, const QStringList &arguments, const QList<QCommandLineOption> &options)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options);
    if (!parser.parse(QStringList{QStringLiteral("orvalis")} + arguments))
        return parser.errorText();
    return {};
}

QList<QCommandLineOption> BrokerOptions()
{
    return {
        {QStringLiteral("broker"), {}, QStringLiteral("URL")},
        {QStringLiteral("broker-file"), {}, QStringLiteral("FILE")},
        {QStringLiteral("broker-ca"), {}, QStringLiteral("FILE")},
        {QStringLiteral("queue"), {}, QStringLiteral("NAME"), QStringLiteral("orvalis.documents")},
        {QStringLiteral("delivery-limit"), {}, QStringLiteral("N"), QStringLiteral("3")},
        {QStringLiteral("root"), {}, QStringLiteral("DIR")},
    };
}

int Refuse(const char *word, const QString &reason)
{
    std::fprintf(stderr, "orvalis %s: %s (see orvalis %s --help)\n", word, reason.toLocal8Bit().constData(), word);
    return queue::QueueUsage;
}

// The options both words share; false, with the reason, when one is wrong.
bool ReadShared(const QCommandLineParser &parser, queue::BrokerAddress *broker, queue::Topology *topology,
                QString *root, QString *reason)
{
    std::optional<queue::BrokerAddress> address = queue::ResolveBrokerAddress(
        parser.value(QStringLiteral("broker")), parser.value(QStringLiteral("broker-file")), reason);
    if (!address)
        return false;
    address->caCertificate = parser.value(QStringLiteral("broker-ca"));
    *broker = *address;
    topology->jobQueue = parser.value(QStringLiteral("queue"));
    bool number = false;
    topology->deliveryLimit = parser.value(QStringLiteral("delivery-limit")).toInt(&number);
    if (!number || topology->deliveryLimit < 0) {
        *reason = QStringLiteral("--delivery-limit takes a whole number of 0 or more");
        return false;
    }
    *root = parser.value(QStringLiteral("root"));
    if (root->isEmpty()) {
        *reason = QStringLiteral("--root DIR names the storage root and must be given");
        return false;
    }
    return true;
}

std::optional<std::chrono::seconds> Seconds(const QCommandLineParser &parser, const QString &name, QString *reason)
{
    bool number = false;
    const int value = parser.value(name).toInt(&number);
    if (!number || value < 0) {
        *reason = QStringLiteral("--%1 takes a whole number of seconds").arg(name);
        return std::nullopt;
    }
    return std::chrono::seconds(value);
}

} // namespace

QString WorkerUsageText()
{
    return QStringLiteral("usage: orvalis worker --root DIR [options]\n\n"
                          "Takes conversion jobs from a RabbitMQ queue, one at a time, and converts each\n"
                          "as `orvalis DOCUMENT BOOK.epub` would, with your options; no display needed.\n"
                          "One worker runs per user and machine; to convert faster, add machines.\n"
                          "SIGTERM or SIGINT: no new job is taken, the job in hand is finished (within\n"
                          "the job limit), and the worker ends with 0; a second signal ends it at once.\n\n")
        + BrokerOptionsText
        + QStringLiteral("  --job-limit S       the longest one job may take, in seconds (1500); keep it below\n"
                         "                      the broker's consumer_timeout (30 minutes by default)\n"
                         "  --pause-after-fault S  seconds without taking jobs after the machine failed one (30)\n\n")
        + TopologyText
        + QStringLiteral("\nExit codes: 0 stopped by a signal, 10 another Orvalis runs for this user, 21 the\n"
                         "broker refused the log-in or the queue's settings, 22 the command line is wrong.\n");
}

QString SubmitUsageText()
{
    return QStringLiteral("usage: orvalis submit --root DIR [--out SUBDIR] [--wait] [options] FILE|FOLDER...\n\n"
                          "Puts one job per document on the queue (folders are searched for DOC, DOCX, DOT,\n"
                          "RTF, TXT and WRI files); every document must lie inside the storage root. Books\n"
                          "go beside their documents, or below SUBDIR of the root keeping their folders.\n"
                          "--wait follows the outcomes: done / failed / left and documents per minute on a\n"
                          "terminal, then one line per failed document with its reason.\n\n")
        + BrokerOptionsText
        + QStringLiteral("  --wait-limit S      with --wait: give up after S seconds without any outcome (3600)\n\n"
                         "Exit codes: 0 every document queued (with --wait: became a book), 20 some did not\n"
                         "become books, 21 the broker could not be reached or did not confirm every job,\n"
                         "22 the command line or a path is wrong, 23 no outcome came within the wait limit,\n"
                         "14 stopped waiting by SIGTERM or SIGINT (the jobs stay queued).\n");
}

bool QueueHelpAsked(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

int RunWorkerCommand(const QStringList &arguments, const Cancellation &stop)
{
    QCommandLineParser parser;
    QList<QCommandLineOption> options = BrokerOptions();
    options << QCommandLineOption(QStringLiteral("job-limit"), {}, QStringLiteral("S"), QStringLiteral("1500"))
            << QCommandLineOption(QStringLiteral("pause-after-fault"), {}, QStringLiteral("S"), QStringLiteral("30"));
    if (const QString problem = ParseProblem(parser, arguments, options); !problem.isEmpty())
        return Refuse("worker", problem);
    if (!parser.positionalArguments().isEmpty())
        return Refuse("worker", QStringLiteral("unexpected %1").arg(parser.positionalArguments().first()));
    queue::WorkerOptions worker;
    QString reason;
    if (!ReadShared(parser, &worker.broker, &worker.topology, &worker.root, &reason))
        return Refuse("worker", reason);
    const auto jobLimit = Seconds(parser, QStringLiteral("job-limit"), &reason);
    const auto pause = Seconds(parser, QStringLiteral("pause-after-fault"), &reason);
    if (!jobLimit || !pause || *jobLimit < std::chrono::seconds(1))
        return Refuse("worker", reason.isEmpty() ? QStringLiteral("--job-limit must be at least 1") : reason);
    worker.jobLimit = *jobLimit;
    worker.pauseAfterFault = *pause;
    queue::QueueWorker running(
        worker,
        [](const QString &document, const QString &book, const Cancellation &jobStop,
           const QStringList &bookArguments) { return ConvertToBook(document, book, jobStop, bookArguments); });
    return running.run(stop);
}

int RunSubmitCommand(const QStringList &arguments, const Cancellation &stop)
{
    QCommandLineParser parser;
    QList<QCommandLineOption> options = BrokerOptions();
    options << QCommandLineOption(QStringLiteral("out"), {}, QStringLiteral("SUBDIR"))
            << QCommandLineOption(QStringLiteral("wait"))
            << QCommandLineOption(QStringLiteral("wait-limit"), {}, QStringLiteral("S"), QStringLiteral("3600"));
    if (const QString problem = ParseProblem(parser, arguments, options); !problem.isEmpty())
        return Refuse("submit", problem);
    queue::SubmitOptions submit;
    QString reason;
    if (!ReadShared(parser, &submit.broker, &submit.topology, &submit.root, &reason))
        return Refuse("submit", reason);
    const auto quiet = Seconds(parser, QStringLiteral("wait-limit"), &reason);
    if (!quiet)
        return Refuse("submit", reason);
    submit.quietLimit = *quiet;
    submit.outFolder = parser.value(QStringLiteral("out"));
    submit.wait = parser.isSet(QStringLiteral("wait"));
    submit.inputs = parser.positionalArguments();
    if (submit.inputs.isEmpty())
        return Refuse("submit", QStringLiteral("name at least one document or folder"));
    return queue::RunSubmit(submit, stop);
}
