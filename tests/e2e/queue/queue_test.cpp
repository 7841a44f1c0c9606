/*
 * Runs the orvalis worker and submit commands end to end against one shared private RabbitMQ node:
 * documents under a temporary storage root become EPUB books, which epubcheck then checks along
 * with the broker's queue counts. A global gtest environment starts the BrokerNode once and
 * publishes it through g_broker, which every helper reads, so the helpers work only while the
 * suite runs. Worker runs one orvalis worker process in its own TestWorld and ends it on
 * destruction. Some cases open their own BrokerConnection, declaring the topology a worker would,
 * to publish jobs, read outcomes or take dead letters.
 */
#include "brokernode.h"
#include "madedocuments.h"
#include "testenv.h"
#include "testworld.h"
#include "toolrunner.h"

#include "base/queue/brokerconnection.h"
#include "base/queue/jobmessage.h"
#include "base/queue/queueworker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// Null outside the environment's SetUp and TearDown.
BrokerNode *g_broker = nullptr;

// One broker for the whole suite: starting a node takes several seconds.
class BrokerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_node = std::make_unique<BrokerNode>();
        QString error;
        // On failure ASSERT returns from SetUp before g_broker is set.
        ASSERT_TRUE(m_node->start(&error)) << error.toStdString();
        g_broker = m_node.get();
    }
    void TearDown() override
    {
        // Cleared before reset, so nothing reaches a destroyed node; reset runs ~BrokerNode, which
        // stops the node and its epmd.
        g_broker = nullptr;
        m_node.reset();
    }

private:
    std::unique_ptr<BrokerNode> m_node;
};

const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new BrokerEnvironment);

QString Orvalis()
{
    return QStringLiteral(ORVALIS_PROGRAM_DIR "/orvalis");
}

// A worker in a private user world of its own, as on another machine.
class Worker {
public:
    Worker(const QString &root, const QString &queue, const QProcessEnvironment &extra = {},
           const QStringList &options = {})
    {
        // Starts from the private world's environment and adds the broker URL; keys in extra are
        // inserted afterwards and override either.
        QProcessEnvironment env = m_world.environment();
        env.insert("ORVALIS_BROKER_URL", g_broker->url());
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        m_process.setProcessEnvironment(env);
        // Kept in a file: nothing reads the pipe while the test waits on other things.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // said() reads this file back, e.g. for failure messages.
        m_process.setStandardOutputFile(m_world.root() + "/worker.out");
        m_process.start(Orvalis(),
                        QStringList{"worker", "--root", root, "--queue", queue, "--pause-after-fault", "1"} + options);
        // EXPECT rather than ASSERT: a failed start is recorded and the constructor still returns.
        EXPECT_TRUE(m_process.waitForStarted(10000));
    }
    // terminate lets the worker end its current work; after 60 s it is killed, and the last wait
    // collects it.
    ~Worker()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(60000))
                m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // SIGKILL leaves no chance to acknowledge the job in hand, as the killed-worker case needs.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    QString said() const { return QString::fromUtf8(TestEnvironment::readFile(m_world.root() + "/worker.out")); }
    TestWorld &world() { return m_world; }
    QProcess &process() { return m_process; }

private:
    TestWorld m_world;
    QProcess m_process;
};

QProcessEnvironment SubmitEnvironment()
{
    // The test's own environment plus the URL, with no private world.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVALIS_BROKER_URL", g_broker->url());
    return env;
}

// --wait-limit 300 goes to the command; timeout is RunTool's limit for the whole run, 600 unless a
// case asks for more.
platform::RunResult Submit(const QString &root, const QString &queue, const QStringList &arguments, int timeout = 600)
{
    return RunTool(Orvalis(),
                   QStringList{"submit", "--root", root, "--queue", queue, "--wait-limit", "300"} + arguments, timeout,
                   SubmitEnvironment());
}

void Copy(const QString &from, const QString &to)
{
    // QFile::copy neither creates folders nor overwrites an existing file, so parents are made
    // first and an existing target fails the assertion.
    QDir().mkpath(QFileInfo(to).absolutePath());
    ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
}

// The corpus's documents, copied into a storage root's "in" folder.
QStringList CopyCorpus(const QString &root)
{
    QStringList copied;
    // Keeps the corpus's folder layout. The suffix is compared lower-cased, so a corpus file
    // sub/x.RTF is copied to root/in/sub/x.RTF and listed as "in/sub/x.RTF".
    QDirIterator it(QStringLiteral(ORVALIS_CORPUS_DIR), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (!QStringList{"doc", "docx", "dot", "rtf", "txt", "wri"}.contains(suffix))
            continue;
        const QString relative = QDir(QStringLiteral(ORVALIS_CORPUS_DIR)).relativeFilePath(path);
        Copy(path, root + "/in/" + relative);
        copied << "in/" + relative;
    }
    return copied;
}

QStringList Books(const QString &folder)
{
    QStringList books;
    // Hidden files are included so a leftover dot-file book is still found; sorting gives a stable
    // order.
    QDirIterator it(folder, {"*.epub"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        books << it.next();
    books.sort();
    return books;
}

// epubcheck finds no error in any of the books; one Java start checks them all.
void ExpectValidBooks(const QStringList &books)
{
    // One count per book, in the order given; only books with errors get a second epubcheck run,
    // for its full report.
    const QList<int> errors = EpubCheckErrors(books);
    for (qsizetype i = 0; i < books.size(); ++i) {
        if (errors[i] == 0)
            continue;
        const platform::RunResult check = EpubCheck(books[i]);
        ADD_FAILURE() << books[i].toStdString() << ": " << errors[i] << " errors\n"
                      << (check.output + check.errors).toStdString();
    }
}

// The condition is checked before the deadline, so with a limit of 0 s it still runs once;
// TakeDeadLetters relies on that. Polls every 200 ms.
bool WaitFor(const std::function<bool()> &condition, std::chrono::seconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(200);
    }
    return true;
}

// The broker's count of a queue's messages reaches 0 within a while: a quorum queue lets go of
// a dead-lettered job only once the dead letters confirmed it.
bool Emptied(const QString &queue)
{
    return WaitFor([&] { return g_broker->messagesIn(queue) == 0; }, 30s);
}

// A connection of the test's own to a queue's topology, as a worker declares it.
std::unique_ptr<queue::BrokerConnection> Connect(const queue::Topology &topology)
{
    // EXPECT, since this returns a value; the connection comes back even when opening or declaring
    // failed.
    auto connection = std::make_unique<queue::BrokerConnection>();
    QString error;
    EXPECT_TRUE(connection->open(g_broker->address(), 30s, &error)) << error.toStdString();
    EXPECT_TRUE(connection->declareTopology(topology, &error)) << error.toStdString();
    return connection;
}

// The jobs the dead-letter queue holds now, taken off it; waits at most `limit` for `count`.
QList<queue::Job> TakeDeadLetters(queue::BrokerConnection &connection, int count, std::chrono::seconds limit)
{
    // Every delivery is acknowledged, parsed or not, so none comes back; more than count jobs may
    // be returned.
    QList<queue::Job> jobs;
    WaitFor(
        [&] {
            connection.pump(100ms);
            while (auto delivery = connection.nextDelivery()) {
                QString reason;
                if (auto job = queue::ParseJob(delivery->body, &reason))
                    jobs << *job;
                connection.ack(delivery->tag);
            }
            return jobs.size() >= count;
        },
        limit);
    return jobs;
}

} // namespace

TEST(QueueWorkers, ThreeWorkersMakeEveryGoodDocumentOneBookAndGiveEveryBrokenOneItsReason)
{
    QTemporaryDir root;
    const QStringList documents = CopyCorpus(root.path());
    // A document of its kind in name only: damaged beyond reading.
    QFile damaged(root.filePath("in/damaged.docx"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4000, '\x07'));
    damaged.close();
    // The corpus must hold exactly 29 documents of the copied kinds; with the damaged one that
    // gives the 30 the checks below count on.
    ASSERT_EQ(documents.size() + 1, 30);

    const QString queue = "all";
    // Three workers share one root and the queue "all", so the jobs are spread between them.
    Worker first(root.path(), queue), second(root.path(), queue), third(root.path(), queue);
    const platform::RunResult submitted =
        Submit(root.path(), queue, {"--out", "books", "--wait", root.filePath("in")}, 1200);
    const QString said = QString::fromUtf8(submitted.output + submitted.errors);
    ASSERT_TRUE(submitted.finished()) << said.toStdString();
    EXPECT_TRUE(said.contains("queued 30 documents")) << said.toStdString();

    // Broken documents: the password-protected ones and the damaged one, each with a reason.
    QStringList failed;
    for (const QString &line : said.split('\n')) {
        if (line.startsWith("failed: "))
            failed << line;
    }
    // 20 when any document failed, 0 when none did.
    EXPECT_EQ(submitted.exitCode, failed.isEmpty() ? 0 : 20) << said.toStdString();
    for (const char *broken : {"damaged.docx", "PasswordProtected.doc", "bug53475-password-is-pass.docx"}) {
        const bool listed = std::any_of(failed.begin(), failed.end(), [&](const QString &line) {
            // More than 20 characters from the start of the name means reason text follows it:
            // "failed: in/damaged.docx" alone ends right after the name and does not count.
            return line.contains(QLatin1String(broken)) && line.size() > line.indexOf(QLatin1String(broken)) + 20;
        });
        EXPECT_TRUE(listed) << broken << "\n" << said.toStdString();
    }
    // Every other document became exactly one valid book; no temporary is left in view.
    const QStringList books = Books(root.filePath("books"));
    // Each document is either one book or one failure line, so a document with two books or none
    // changes the sum.
    EXPECT_EQ(books.size() + failed.size(), 30) << books.join('\n').toStdString() << "\n" << said.toStdString();
    for (const QString &book : books)
        EXPECT_FALSE(QFileInfo(book).fileName().startsWith('.')) << book.toStdString();
    ExpectValidBooks(books);
    // Both the job queue and the default dead-letter queue must drain.
    EXPECT_TRUE(Emptied("all"));
    EXPECT_TRUE(Emptied("orvalis.failed"));
}

TEST(QueueWorkers, APoisonDocumentEndsInTheDeadLettersWithEachAttemptsReasonWhileTheOthersGoOn)
{
    QTemporaryDir root;
    // About 2 MB on disk, a gigabyte of text for the engine: past the engine's memory limit,
    // lowered for the workers to twice what a small document needs, the engine ends on it at
    // every attempt.
    QDir().mkpath(root.filePath("in"));
    // qint64(1) << 30 is 1073741824 bytes of text once expanded.
    ASSERT_TRUE(WriteExpandingDocx(root.filePath("in/expanding.docx"), qint64(1) << 30));
    for (const char *name : {"one", "two", "three"})
        Copy(QStringLiteral(ORVALIS_CORPUS_DIR "/textract/rtf/raw_text.rtf"),
             root.filePath(QStringLiteral("in/%1.rtf").arg(QLatin1String(name))));
    // Other fields keep Topology's defaults, among them the dead-letter queue the second
    // connection reads.
    queue::Topology topology;
    topology.jobQueue = "poison";
    // One delivery again after the first keeps the case short; the broker's counting itself
    // is the next case's.
    topology.deliveryLimit = 1;
    // Workers and submit get the same --delivery-limit, so every side counts attempts alike.
    const QStringList limit{"--delivery-limit", QString::number(topology.deliveryLimit)};
    // Every attempt's outcome, whoever submitted the job.
    const auto results = Connect(topology);
    QString error;
    ASSERT_TRUE(results->declareResultsQueue(topology, "poison.results", "#", 600s, &error)) << error.toStdString();
    ASSERT_TRUE(results->consume("poison.results", false, &error)) << error.toStdString();
    const auto dead = Connect(topology);
    ASSERT_TRUE(dead->consume(topology.failedQueue, true, &error)) << error.toStdString();

    QProcessEnvironment limited;
    // Given only to the two workers through extra; submit runs with SubmitEnvironment.
    limited.insert("VELLENGINE_MEMORY_LIMIT_MB", "400");
    Worker first(root.path(), topology.jobQueue, limited, limit),
        second(root.path(), topology.jobQueue, limited, limit);
    // Run as a QProcess rather than through Submit, so outcomes can be read while it runs.
    QProcess submit;
    submit.setProcessEnvironment(SubmitEnvironment());
    submit.setProcessChannelMode(QProcess::MergedChannels);
    submit.start(
        Orvalis(),
        QStringList{"submit", "--root", root.path(), "--queue", topology.jobQueue, "--wait", root.filePath("in")}
            + limit);
    QList<queue::Outcome> outcomes;
    int finalOutcomes = 0;
    // Reads every outcome waiting on the results queue; final ones are counted as well.
    auto listen = [&] {
        results->pump(100ms);
        while (auto delivery = results->nextDelivery()) {
            if (auto outcome = queue::ParseOutcome(delivery->body)) {
                outcomes << *outcome;
                finalOutcomes += queue::IsFinal(outcome->verdict) ? 1 : 0;
            }
        }
    };
    const bool submitEnded = WaitFor(
        [&] {
            listen();
            // Each round waits up to 100 ms for submit besides pump's 100 ms.
            return submit.waitForFinished(100);
        },
        600s);
    // The last outcome reaches the submitter and this listener alike: it may be read here after
    // the submitter ended.
    WaitFor(
        [&] {
            listen();
            // Four documents, one final outcome each: three books and the poison's last attempt.
            return finalOutcomes == 4;
        },
        60s);
    // The broker put the poison among the dead letters after its last attempt.
    const QList<queue::Job> deadJobs = TakeDeadLetters(*dead, 1, 60s);
    const QString said = QString::fromUtf8(submit.readAll());
    const std::string story = (said + first.said() + second.said()).toStdString();
    ASSERT_TRUE(submitEnded) << story;
    ASSERT_EQ(deadJobs.size(), 1) << story;
    EXPECT_EQ(deadJobs.first().document, "in/expanding.docx");

    // The submitter names the poison document with its reason.
    const QString reason = "more memory than the document engine may use";
    EXPECT_EQ(submit.exitCode(), 20) << story;
    EXPECT_TRUE(said.contains(QRegularExpression("failed: .*in/expanding.docx.*" + reason))) << story;
    // Each attempt is on record: back to the queue until the delivery limit, then given up.
    QList<queue::Outcome> attempts;
    for (const queue::Outcome &outcome : outcomes) {
        if (outcome.document == "in/expanding.docx")
            attempts << outcome;
    }
    // With deliveryLimit 1 that is two attempts: attempt 1 Retried, attempt 2 GaveUp.
    ASSERT_EQ(attempts.size(), topology.deliveryLimit + 1) << story;
    for (int i = 0; i < attempts.size(); ++i) {
        EXPECT_EQ(attempts[i].attempt, i + 1);
        EXPECT_EQ(attempts[i].verdict,
                  i == topology.deliveryLimit ? queue::Outcome::Verdict::GaveUp : queue::Outcome::Verdict::Retried);
        EXPECT_TRUE(attempts[i].reason.contains(reason)) << attempts[i].reason.toStdString();
    }
    // The dead letter keeps the job id its first attempt reported.
    EXPECT_EQ(deadJobs.first().jobId, attempts.first().jobId);
    // The other documents became books meanwhile, before the poison was given up.
    qsizetype gaveUpAt = 0;
    // gaveUpAt ends at outcomes.size() when nothing was given up, so then every book passes the
    // check below.
    while (gaveUpAt < outcomes.size() && outcomes[gaveUpAt].verdict != queue::Outcome::Verdict::GaveUp)
        ++gaveUpAt;
    QStringList books;
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i].verdict == queue::Outcome::Verdict::Book) {
            books << root.filePath(outcomes[i].book);
            EXPECT_LT(i, gaveUpAt) << outcomes[i].document.toStdString();
        }
    }
    EXPECT_EQ(books.size(), 3) << story;
    ExpectValidBooks(books);
    EXPECT_TRUE(Emptied(topology.jobQueue));
}

TEST(QueueWorkers, AWorkerKilledMidConversionLosesNothing)
{
    QTemporaryDir root;
    for (const char *name : {"a", "b", "c"})
        Copy(QStringLiteral(ORVALIS_CORPUS_DIR "/textract/docx/paragraphs_and_tables.docx"),
             root.filePath(QStringLiteral("in/%1.docx").arg(QLatin1String(name))));
    const QString queue = "killed";
    QProcess submit;
    submit.setProcessEnvironment(SubmitEnvironment());
    // Started before any worker; the jobs wait in the queue until one consumes them.
    submit.start(Orvalis(), {"submit", "--root", root.path(), "--queue", queue, "--wait", root.filePath("in")});
    {
        Worker doomed(root.path(), queue);
        // In the middle of its first conversion: the engine opened the document.
        ASSERT_TRUE(WaitFor([&] { return doomed.world().runLog().contains("WordObject Open DOC"); }, 120s));
        doomed.kill();
    }
    Worker survivor(root.path(), queue);
    // 300000 ms, five minutes, for all three books.
    ASSERT_TRUE(submit.waitForFinished(300000));
    const QString said = QString::fromUtf8(submit.readAllStandardOutput() + submit.readAllStandardError());
    EXPECT_EQ(submit.exitCode(), 0) << said.toStdString();
    // No --out was given, so the books are looked for beside the documents under in.
    const QStringList books = Books(root.filePath("in"));
    ASSERT_EQ(books.size(), 3) << books.join('\n').toStdString() << "\n" << said.toStdString();
    ExpectValidBooks(books);
    EXPECT_TRUE(Emptied(queue));
}

TEST(QueueWorkers, ConfirmedJobsOutliveABrokerKilledWhileTheyWait)
{
    QTemporaryDir root;
    for (const char *name : {"one", "two"})
        Copy(QStringLiteral(ORVALIS_CORPUS_DIR "/textract/rtf/raw_text.rtf"),
             root.filePath(QStringLiteral("in/%1.rtf").arg(QLatin1String(name))));
    const QString queue = "survives";
    // Without --wait the command returns once the jobs are queued; succeeded() must hold before
    // the broker is killed.
    const platform::RunResult submitted = Submit(root.path(), queue, {root.filePath("in")});
    ASSERT_TRUE(submitted.succeeded()) << (submitted.output + submitted.errors).toStdString();
    // SIGKILL gives the node no orderly shutdown; m_dir and its data stay, so the restarted node
    // must bring the jobs back from disk.
    g_broker->kill();
    QString error;
    ASSERT_TRUE(g_broker->start(&error)) << error.toStdString();
    Worker worker(root.path(), queue);
    // Both books must exist and the queue must hold nothing, so no job is left behind to run
    // twice.
    EXPECT_TRUE(
        WaitFor([&] { return Books(root.filePath("in")).size() == 2 && g_broker->messagesIn(queue) == 0; }, 180s))
        << worker.said().toStdString();
    ExpectValidBooks(Books(root.filePath("in")));
}

TEST(QueueWorkers, JobsWhosePathsLeaveTheRootAreRefusedAndNothingOutsideIsTouched)
{
    QTemporaryDir base;
    const QString root = base.filePath("root");
    const QString outside = base.filePath("outside");
    Copy(QStringLiteral(ORVALIS_CORPUS_DIR "/textract/rtf/raw_text.rtf"), outside + "/secret.rtf");
    QDir().mkpath(root + "/in");
    // A file link and a folder link inside the root both point outside it.
    ASSERT_TRUE(QFile::link(outside + "/secret.rtf", root + "/in/link.rtf"));
    ASSERT_TRUE(QFile::link(outside, root + "/away"));
    const QString queue = "escapes";

    queue::BrokerConnection connection;
    QString error;
    queue::Topology topology;
    topology.jobQueue = queue;
    ASSERT_TRUE(connection.open(g_broker->address(), 30s, &error)) << error.toStdString();
    ASSERT_TRUE(connection.declareTopology(topology, &error)) << error.toStdString();
    ASSERT_TRUE(connection.declareResultsQueue(topology, "escapes.results", "escape", 60s, &error));
    ASSERT_TRUE(connection.consume("escapes.results", false, &error));
    // Five ways out: ".." in the document, a linked document, an absolute document, ".." in the
    // book, and a book under the linked folder.
    const struct {
        const char *document;
        const char *book;
    } jobs[] = {
        {"../outside/secret.rtf", "in/a.epub"}, {"in/link.rtf", "in/b.epub"},   {"/etc/passwd.rtf", "in/c.epub"},
        {"in/link.rtf", "../outside/d.epub"},   {"in/link.rtf", "away/e.epub"},
    };
    // publish returns a number; only the last is waited on before the worker starts.
    std::uint64_t last = 0;
    int n = 0;
    for (const auto &job : jobs) {
        queue::Job message;
        // Ids "1" to "5" key the outcomes map, so a repeated outcome for one job replaces the
        // earlier one.
        message.jobId = QString::number(++n);
        message.submissionId = "escape";
        message.document = QString::fromUtf8(job.document);
        message.book = QString::fromUtf8(job.book);
        last = connection.publish({}, queue, queue::JobBody(message), message.jobId);
    }
    ASSERT_TRUE(connection.waitConfirmed(last, 30s));
    Worker worker(root, queue);
    QMap<QString, queue::Outcome> outcomes;
    ASSERT_TRUE(WaitFor(
        [&] {
            connection.pump(100ms);
            while (auto delivery = connection.nextDelivery()) {
                if (auto outcome = queue::ParseOutcome(delivery->body))
                    outcomes[outcome->jobId] = *outcome;
            }
            // Five distinct job ids, one outcome each.
            return outcomes.size() == 5;
        },
        120s))
        << worker.said().toStdString();
    for (const queue::Outcome &outcome : outcomes) {
        EXPECT_EQ(outcome.verdict, queue::Outcome::Verdict::Failed) << outcome.jobId.toStdString();
        EXPECT_TRUE(outcome.reason.contains("storage root") || outcome.reason.contains("absolute"))
            << outcome.reason.toStdString();
    }
    // The outside folder still holds only secret.rtf: neither d.epub nor e.epub, which the linked
    // folder would also put there, was written.
    EXPECT_EQ(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{"secret.rtf"});
    // Books searches below root, but QDirIterator does not follow the away link by default, so
    // this does not see outside.
    EXPECT_TRUE(Books(root).isEmpty());
    EXPECT_TRUE(Emptied(queue));
}

TEST(QueueWorkers, APasswordFileOthersCanReadIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("broker");
    QFile secret(file);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(g_broker->url().toUtf8());
    secret.close();
    ::chmod(QFile::encodeName(file).constData(), 0644);
    TestWorld world;
    QProcessEnvironment env = world.environment();
    // Removed so the file is the only source of the URL.
    env.remove("ORVALIS_BROKER_URL");
    for (const char *word : {"worker", "submit"}) {
        QStringList arguments{word, "--root", dir.path(), "--broker-file", file};
        // submit also needs the folder to queue.
        if (QLatin1String(word) == QLatin1String("submit"))
            arguments << dir.path();
        const platform::RunResult run = RunTool(Orvalis(), arguments, 60, env);
        // 22 for both commands, each with the same message.
        EXPECT_EQ(run.exitCode, 22) << word;
        EXPECT_TRUE(QString::fromUtf8(run.errors).contains("may be read or changed by others"))
            << run.errors.toStdString();
    }
}

// The worker's rule for the last delivery against the broker's own count: a job rejected at
// every delivery, once lost with its connection instead, reaches the dead letters right after
// the delivery the rule calls last.
TEST(QueueWorkers, TheBrokerGivesUpAJobAfterTheDeliveryTheWorkerCallsLast)
{
    queue::Topology topology;
    topology.jobQueue = "counted";
    topology.deliveryLimit = 2;
    // Dead letters of its own: no other case's reach it.
    topology.failedExchange = topology.failedQueue = "counted.failed";
    auto jobs = Connect(topology);
    const auto dead = Connect(topology);
    QString error;
    ASSERT_TRUE(dead->consume(topology.failedQueue, true, &error)) << error.toStdString();
    const queue::Job job{"counted-1", "counted", "in/a.rtf", "in/a.epub", {}, {}, {}};
    ASSERT_TRUE(jobs->waitConfirmed(jobs->publish({}, topology.jobQueue, queue::JobBody(job), job.jobId), 30s));
    // Prefetch 1 gives one delivery at a time.
    ASSERT_TRUE(jobs->setPrefetch(1, &error) && jobs->consume(topology.jobQueue, true, &error));

    QList<int> counts;
    QList<queue::Job> deadJobs;
    ASSERT_TRUE(WaitFor(
        [&] {
            // A limit of 0 s makes one pass over the dead letters.
            deadJobs = TakeDeadLetters(*dead, 1, 0s);
            if (!deadJobs.isEmpty())
                return true;
            jobs->pump(100ms);
            if (std::optional<queue::Delivery> delivery = jobs->nextDelivery()) {
                counts << delivery->earlierDeliveries;
                // Deliveries 1 and 3 are rejected with requeue; returning true on a failed reject
                // ends the wait early, and the assertions below then fail. Delivery 2 instead gets
                // the connection replaced, and the old one closes with the job unacknowledged.
                if (counts.size() != 2)
                    return !jobs->reject(delivery->tag, true);
                // A worker that dies with the job in hand: its connection closes unacknowledged.
                jobs = Connect(topology);
                // As with reject, a failed setPrefetch or consume ends the wait at once.
                return !jobs->setPrefetch(1, &error) || !jobs->consume(topology.jobQueue, true, &error);
            }
            return false;
        },
        60s))
        << error.toStdString();
    ASSERT_EQ(deadJobs.size(), 1) << error.toStdString();
    EXPECT_EQ(deadJobs.first().jobId, job.jobId);
    // Three deliveries before the dead letter: 0, 1, then 2 earlier ones, the lost connection
    // counted like a rejection.
    ASSERT_EQ(counts, (QList<int>{0, 1, 2}));
    for (qsizetype i = 0; i < counts.size(); ++i)
        EXPECT_EQ(queue::IsLastDelivery(counts[i], topology.deliveryLimit), i == counts.size() - 1) << counts[i];
}
