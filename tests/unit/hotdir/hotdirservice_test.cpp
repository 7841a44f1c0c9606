/*
 * Drives HotdirService end to end in a temporary tree with in, out, logs and work folders. Each
 * test writes documents into the watched in folder, then polls the service's queue and worker
 * state and the PrintingConversion's started and printed lists until a condition holds. A waiting
 * conversion goes on once the test rewrites ProcessResult.dat in the work folder. SetUp sets every
 * hook the service calls before startWatching, and a 100 ms QTimer calls trHotdirTimer in the
 * window's place. TearDown stops watching and waits for the worker, so the next test starts idle.
 */
#include "base/hotdir/hotdirservice.h"

#include "base/conversion/conversionturn.h"
#include "base/conversion/conversionstate.h"
#include "base/conversion/printerhandshake.h"
#include "base/lang/languagestrings.h"
#include "printingconversion.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Spins the Qt event loop through QTest::qWaitFor, so the service's timers and queued signals keep
// running while a test waits; returns whether done became true before the time ran out.
bool WaitFor(const std::function<bool()> &done, int milliseconds)
{
    return QTest::qWaitFor(done, milliseconds);
}

class HotdirServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Left by other tests of this process.
        HotdirBusy = false;
        for (const char *sub : {"in", "out", "logs", "work"})
            QDir(root.path()).mkpath(QString::fromLatin1(sub));
        // Seeds a result other than the 0 the tests write later; with it in place the first test's
        // conversion waits until its time-out.
        TestEnvironment::writeFile(work() + "ProcessResult.dat", "2\r\n");
        // Output and log folders point into the temporary root, so the service writes nothing
        // outside it.
        service.fileSettings = [this] {
            HotdirFileSettings settings;
            settings.outputFolder = root.filePath("out");
            settings.logFolder = root.filePath("logs");
            return settings;
        };
        // No other process uses the work folder unless a test replaces this hook.
        service.otherWorkFolderUsers = [] { return QList<qint64>{}; };
        // A short settling delay keeps the stable-size wait quick for files written in one go.
        service.stableSize.settlingDelay = 50ms;
        // Short enough that the time-out test ends well within its 15 s wait.
        conversion.timeout = 1500ms;
        conversion.workFolder = work();
        // std::ref makes the service call this fixture's conversion rather than a copy of it, so
        // started() and printed() see every call.
        service.convert = std::ref(conversion);
        // The window's dispatch timer.
        QObject::connect(&dispatch, &QTimer::timeout, &service, &HotdirService::trHotdirTimer);
        dispatch.start(100);
        // Started last, once every hook the service calls is in place.
        service.startWatching(root.filePath("in"), false);
    }
    void TearDown() override
    {
        service.stopWatching();
        // The worker must end before root and conversion are destroyed after TearDown, since it
        // uses both.
        WaitFor([this] { return !service.workerRunning(); }, 10000);
    }
    // Reads program-wide state, which is shared by every test of this process.
    static bool waiting() { return ConversionState::program().waiting(); }
    QString work() const { return root.filePath("work") + "/"; }
    void arrive(const char *name) { TestEnvironment::writeFile(root.filePath("in/") + name, "a document"); }

    // Declared first so it is destroyed last, after the service that watches inside it.
    QTemporaryDir root;
    PrintingConversion conversion;
    HotdirService service;
    QTimer dispatch;
};

} // namespace

// The first document gets no result and ends by time-out. That must leave no waiting state and
// must not stop the dispatch: the second document is started, printed once its result is written,
// and the turn is free afterwards.
TEST_F(HotdirServiceTest, APrinterTimeOutIsFollowedByTheNextDocument)
{
    arrive("silent.docx");
    // Nobody answers for the first one: its wait times out.
    ASSERT_TRUE(WaitFor([this] { return conversion.started().size() == 1 && !service.workerRunning()
                                        && service.queue().isEmpty(); },
                        15000));
    EXPECT_FALSE(waiting()) << "the time-out left the waiting state behind";

    arrive("good.docx");
    ASSERT_TRUE(WaitFor([this] { return conversion.started().size() == 2; }, 5000))
        << "the dispatch never handed out work again after the time-out";
    // The 0 is written only once the conversion waits, so this conversion is the one that reads
    // it.
    ASSERT_TRUE(WaitFor([] { return waiting(); }, 5000));
    TestEnvironment::writeFile(work() + "ProcessResult.dat", "0\r\n");
    ASSERT_TRUE(WaitFor([this] { return !service.workerRunning() && service.queue().isEmpty(); }, 10000));
    EXPECT_EQ(conversion.printed(), QStringList{"good.docx"});
    EXPECT_EQ(ConversionTurn::holder(), ConversionTurn::Holder::Nobody);
}

// While another process uses the work folder, or a batch run holds the turn, the file stays queued
// and waitingFor names the reason. Once both clear, the file goes on and an empty reason is
// emitted.
TEST_F(HotdirServiceTest, AnotherUserOfTheWorkFolderHoldsFilesBackAndSaysWhy)
{
    QList<qint64> others{4242};
    service.otherWorkFolderUsers = [&others] { return others; };
    QStringList reasons;
    // Every reason emitted is kept; the last one is the current state.
    QObject::connect(&service, &HotdirService::waitingFor, [&reasons](const QString &r) { reasons << r; });
    arrive("held.docx");
    ASSERT_TRUE(WaitFor([&reasons] { return !reasons.isEmpty(); }, 5000));
    EXPECT_TRUE(reasons.last().contains("4242")) << reasons.last().toStdString();
    EXPECT_TRUE(reasons.last().contains("work folder")) << reasons.last().toStdString();
    EXPECT_TRUE(conversion.started().isEmpty());

    // A batch run holding the turn holds the file back too.
    others.clear();
    // Held until the give below releases it.
    ASSERT_TRUE(ConversionTurn::take(ConversionTurn::Holder::Batch));
    ASSERT_TRUE(WaitFor([&reasons] { return reasons.last().contains("batch"); }, 5000));
    EXPECT_TRUE(conversion.started().isEmpty());
    ConversionTurn::give(ConversionTurn::Holder::Batch);

    ASSERT_TRUE(WaitFor([this] { return conversion.started().size() == 1; }, 5000));
    EXPECT_TRUE(reasons.last().isEmpty()) << "the reason stays after the file went on";
    TestEnvironment::writeFile(work() + "ProcessResult.dat", "0\r\n");
    ASSERT_TRUE(WaitFor([this] { return !service.workerRunning(); }, 10000));
    EXPECT_EQ(conversion.printed(), QStringList{"held.docx"});
}

// Without the window's tick the service still dispatches by itself: when a file may have
// settled and when the worker before has ended. A burst is converted whole, each file once,
// in arrival order.
TEST_F(HotdirServiceTest, ABurstIsConvertedOnceEachInArrivalOrderWithoutATick)
{
    dispatch.stop();
    QStringList converted;
    // Records the name and reports it printed at once, so only the dispatch order is under test.
    service.convert = [&converted](const QString &path, const Cancellation &, const ConversionHooks &) {
        converted << QFileInfo(path).fileName();
        PrintOutcome printed;
        printed.end = PrintOutcome::End::Printed;
        return printed;
    };
    QStringList dropped;
    for (int i = 1; i <= 30; ++i) {
        // Zero padding gives doc01.txt to doc30.txt, so the list reads in arrival order.
        dropped << QStringLiteral("doc%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        arrive(dropped.last().toLatin1().constData());
    }
    // Waiting for at least the full count lets an extra conversion show up as a mismatch below
    // rather than as a time-out.
    ASSERT_TRUE(WaitFor([&] { return converted.size() >= dropped.size() && !service.workerRunning(); }, 30000))
        << converted.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(converted, dropped);
    EXPECT_TRUE(service.queue().isEmpty());
}

// A document written in pieces, closed after each, with pauses shorter than the settling
// time, is converted once and whole; documents that came whole meanwhile do not wait for it.
TEST_F(HotdirServiceTest, ADocumentWrittenInPiecesIsConvertedOnceWholeAndHoldsNobodyBack)
{
    dispatch.stop();
    // Longer than the 40 ms pause between pieces, so slow.txt changes within every settling window
    // until its last piece.
    service.stableSize.settlingDelay = 400ms;
    QStringList converted;
    QList<QByteArray> contents;
    service.convert = [&](const QString &path, const Cancellation &, const ConversionHooks &) {
        converted << QFileInfo(path).fileName();
        contents << TestEnvironment::readFile(path);
        PrintOutcome printed;
        printed.end = PrintOutcome::End::Printed;
        return printed;
    };
    const QString slow = root.filePath("in/slow.txt");
    QByteArray whole;
    // Each piece is appended and the file closed again, so between pieces the file looks finished.
    for (int piece = 1; piece <= 20; ++piece) {
        const QByteArray text = QByteArray("piece ") + QByteArray::number(piece) + '\n';
        whole += text;
        QFile file(slow);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        ASSERT_EQ(file.write(text), text.size());
        file.close();
        // quick.txt comes whole while slow.txt is still growing, and must be converted first.
        if (piece == 2)
            arrive("quick.txt");
        QTest::qWait(40);
    }
    ASSERT_TRUE(WaitFor([&] { return converted.size() >= 2 && !service.workerRunning(); }, 30000));
    // Two more settling delays give a second, late conversion of slow.txt time to show up in
    // converted.
    QTest::qWait(2 * 400);
    EXPECT_EQ(converted, (QStringList{"quick.txt", "slow.txt"}));
    ASSERT_EQ(contents.size(), 2);
    // The slow document must have been read with all 20 pieces, not a partial copy.
    EXPECT_EQ(contents[1], whole);
}
