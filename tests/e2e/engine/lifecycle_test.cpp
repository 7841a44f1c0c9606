// The user's engine: kept warm between clients, shared, replaced when it crashes or hangs,
// ended by its idle time or a shutdown.

#include "documenttext.h"
#include "enginetestsupport.h"
#include "toolrunner.h"

#include "base/platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>
#include <atomic>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

namespace {

const QString kDocument = CorpusFile("textract/rtf/raw_text.rtf");

QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 candidate = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            children << candidate;
    }
    return children;
}

void renderOnce(engine::DocumentEngine &documentEngine, const QString &pdf)
{
    QString error;
    ASSERT_TRUE(documentEngine.open(kDocument, &error)) << error.toStdString();
    ASSERT_TRUE(documentEngine.exportPdf(pdf, 0, &error)) << error.toStdString();
    EXPECT_FALSE(NormalisedWords(PdfText(pdf)).isEmpty());
}

} // namespace

TEST(EngineLifecycle, KilledEngineIsReplacedAtTheNextRequest)
{
    QTemporaryDir out;
    auto documentEngine = MakeTestEngine();
    renderOnce(*documentEngine, out.filePath("first.pdf"));
    const qint64 first = documentEngine->processId();
    ASSERT_GT(first, 0);

    // Killed between opening and printing: the open document is gone with it.
    // Whether the client sees the death before or while asking depends on how far the
    // kernel got with it; either way the print fails and says why.
    ::kill(pid_t(first), SIGKILL);
    QString error;
    EXPECT_FALSE(documentEngine->exportPdf(out.filePath("lost.pdf"), 0, &error));
    EXPECT_TRUE(error == "No document is open" || error == "The document engine stopped unexpectedly")
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath("lost.pdf")));

    renderOnce(*documentEngine, out.filePath("second.pdf"));
    EXPECT_NE(documentEngine->processId(), first);
    EXPECT_FALSE(ProcessAlive(first));
}

TEST(EngineLifecycle, EngineThatStopsAnsweringIsKilledAfterTheLimit)
{
    QTemporaryDir out;
    auto documentEngine = MakeTestEngine();
    renderOnce(*documentEngine, out.filePath("first.pdf"));
    const qint64 stuck = documentEngine->processId();

    ::kill(pid_t(stuck), SIGSTOP);
    documentEngine->setDocumentTimeout(2);
    QString error;
    EXPECT_FALSE(documentEngine->open(kDocument, &error));
    EXPECT_TRUE(error.contains("did not answer within 2 seconds")) << error.toStdString();
    EXPECT_FALSE(ProcessAlive(stuck));
    EXPECT_FALSE(documentEngine->isRunning());

    documentEngine->setDocumentTimeout(0);
    renderOnce(*documentEngine, out.filePath("second.pdf"));
    EXPECT_NE(documentEngine->processId(), stuck);
}

TEST(EngineLifecycle, EngineRunsAloneAndEndsAtShutdown)
{
    QTemporaryDir out;
    auto documentEngine = MakeTestEngine();
    renderOnce(*documentEngine, out.filePath("first.pdf"));
    const qint64 pid = documentEngine->processId();
    EXPECT_TRUE(childrenOf(pid).isEmpty()) << "LibreOffice started helper processes";

    documentEngine->shutdown();
    EXPECT_FALSE(documentEngine->isRunning());
    EXPECT_FALSE(ProcessAlive(pid));
}

// The engine is the user's: a client that goes leaves it warm for the next one, with
// nothing of its document left behind.
TEST(EngineLifecycle, EngineStaysWarmForTheNextClient)
{
    QTemporaryDir out;
    auto first = MakeTestEngine();
    ASSERT_NO_FATAL_FAILURE(renderOnce(*first, out.filePath("first.pdf")));
    const qint64 pid = first->processId();
    first.reset();
    ASSERT_TRUE(ProcessAlive(pid));
    const QString engineFolder = platform::UserFolders::temp() + "/engine";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(engineFolder).entryList({"document-*"}, QDir::Dirs).isEmpty(); }, 5000))
        << "the document's private copy outlived its client";

    auto second = MakeTestEngine();
    ASSERT_NO_FATAL_FAILURE(renderOnce(*second, out.filePath("second.pdf")));
    EXPECT_EQ(second->processId(), pid);
}

// Two clients at once: one engine, whoever came first starts it, the other waits its turn
// (and says so) and is served as soon as the first is done.
TEST(EngineLifecycle, ClientsStartingTogetherShareOneEngineAndTakeTurns)
{
    QTemporaryDir out;
    auto holder = MakeTestEngine();
    holder->shutdown();
    ASSERT_FALSE(holder->isRunning());

    std::atomic<int> notices{0};
    QList<qint64> served(3);
    QList<bool> rendered(3);
    std::vector<std::thread> clients;
    for (int i = 0; i < 3; ++i) {
        clients.emplace_back([&, i] {
            auto client = MakeTestEngine();
            client->setNoticeHandler([&](const QString &notice) {
                EXPECT_TRUE(notice.contains("waiting for its turn")) << notice.toStdString();
                ++notices;
            });
            QString error;
            const QString pdf = out.filePath(QString("client-%1.pdf").arg(i));
            rendered[i] = client->open(kDocument, &error) && client->exportPdf(pdf, 0, &error);
            EXPECT_TRUE(rendered[i]) << error.toStdString();
            served[i] = client->processId();
            // Holding the turn a moment makes the others wait for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_TRUE(client->close(&error)) << error.toStdString();
        });
    }
    for (std::thread &client : clients)
        client.join();
    EXPECT_EQ(rendered, QList<bool>(3, true));
    EXPECT_EQ(served, QList<qint64>(3, served.first()));
    EXPECT_EQ(EngineProcessesOfThisUser().size(), 1);
    EXPECT_GE(notices.load(), 1);
}

// The idle time comes from the client; 0 ends the engine once its last client has gone.
TEST(EngineLifecycle, EngineEndsAfterItsIdleTime)
{
    QTemporaryDir out;
    auto documentEngine = MakeTestEngine();
    documentEngine->shutdown();
    documentEngine->setIdleSeconds(0);
    ASSERT_NO_FATAL_FAILURE(renderOnce(*documentEngine, out.filePath("idle.pdf")));
    const qint64 pid = documentEngine->processId();
    QString error;
    ASSERT_TRUE(documentEngine->close(&error)) << error.toStdString();
    EXPECT_TRUE(ProcessAlive(pid));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ProcessAlive(pid); }, 10000)) << "the idle engine went on running";
    EXPECT_FALSE(QFileInfo::exists(documentEngine->socketPath())) << "the socket outlived its engine";
}

// The engine serves whichever thread asks, as the batch and hot-folder workers come and go.
TEST(EngineLifecycle, EngineOutlivesTheThreadThatStartedIt)
{
    QTemporaryDir out;
    auto documentEngine = MakeTestEngine();
    qint64 startedBy = 0;
    std::thread worker([&] {
        QString error;
        EXPECT_TRUE(documentEngine->open(kDocument, &error)) << error.toStdString();
        startedBy = documentEngine->processId();
    });
    worker.join();
    QString error;
    ASSERT_TRUE(documentEngine->exportPdf(out.filePath("after.pdf"), 0, &error)) << error.toStdString();
    EXPECT_EQ(documentEngine->processId(), startedBy);
    EXPECT_FALSE(NormalisedWords(PdfText(out.filePath("after.pdf"))).isEmpty());
}

TEST(EngineLifecycle, EngineSlowerThanTheStartupLimitIsStopped)
{
    QTemporaryDir out;
    auto documentEngine = MakeTestEngine();
    // An engine left warm by an earlier test in this process would answer at once.
    documentEngine->shutdown();
    documentEngine->setStartupTimeout(std::chrono::milliseconds(10));
    QString error;
    EXPECT_FALSE(documentEngine->open(kDocument, &error));
    EXPECT_TRUE(error.startsWith("The document engine did not start within")) << error.toStdString();
    EXPECT_FALSE(documentEngine->isRunning());
    EXPECT_TRUE(EngineProcessesOfThisUser().isEmpty()) << "the slow engine was left running";

    documentEngine->setStartupTimeout(std::chrono::seconds(60));
    renderOnce(*documentEngine, out.filePath("later.pdf"));
}
