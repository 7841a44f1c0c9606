// The engine process: kept warm, replaced when it crashes or hangs, and gone after shutdown.

#include "documenttext.h"
#include "enginetestsupport.h"
#include "toolrunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>
#include <thread>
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

TEST(EngineLifecycle, DestroyingTheClientEndsTheEngine)
{
    QTemporaryDir out;
    auto documentEngine = MakeTestEngine();
    renderOnce(*documentEngine, out.filePath("first.pdf"));
    const qint64 pid = documentEngine->processId();
    documentEngine.reset();
    EXPECT_FALSE(ProcessAlive(pid));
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
    documentEngine->setStartupTimeout(std::chrono::milliseconds(10));
    QString error;
    EXPECT_FALSE(documentEngine->open(kDocument, &error));
    EXPECT_TRUE(error.startsWith("The document engine did not start within")) << error.toStdString();
    EXPECT_FALSE(documentEngine->isRunning());
    EXPECT_TRUE(childrenOf(::getpid()).isEmpty()) << "the slow engine was left running";

    documentEngine->setStartupTimeout(std::chrono::seconds(60));
    renderOnce(*documentEngine, out.filePath("later.pdf"));
}
