/*
 * Tests ConvertList, which passes each TBatchItem to a conversion function supplied by the test
 * and reports every row to a TBatchRunView. The conversion returns a PrintOutcome for the print,
 * while the ePub result comes separately through hooks.epubDone, at once or later from another
 * thread, and a row's final icon and status depend on both. RecordingView keeps the last report
 * for each row id and the order in which rows started; m_stop is the Cancellation a test requests
 * to press Cancel.
 */
#include "base/batch/batchrun.h"
#include "base/batch/documentrow.h"
#include "base/conversion/printerhandshake.h"
#include "base/lang/languagestrings.h"

#include <QElapsedTimer>
#include <QMutex>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace {

// The state of each row as the run left it.
struct RecordingView : TBatchRunView {
    // icon -1 marks a row never passed to rowMarked; marks counts those calls.
    struct State {
        int icon = -1;
        QString status;
        QString output;
        QString finish;
        int marks = 0;
    };
    // Guards rows and started, since tests below deliver ePub results from threads of their own.
    QMutex mutex;
    // operator[] adds a default State for an id on first use, so reading a row never reported
    // gives icon -1 and empty texts.
    std::map<quint64, State> rows;
    // Indexes of the rows started, in order.
    QList<int> started;

    void progressPosition(int) override {}
    void rowStarted(const TBatchItem &, int index, int) override
    {
        QMutexLocker lock(&mutex);
        started << index;
    }
    void rowMarked(quint64 id, int icon, const QString &status) override
    {
        QMutexLocker lock(&mutex);
        rows[id].icon = icon;
        rows[id].status = status;
        ++rows[id].marks;
    }
    void rowResult(quint64 id, const QString &output, const QString &finish) override
    {
        QMutexLocker lock(&mutex);
        rows[id].output = output;
        rows[id].finish = finish;
    }
};

// Ids run from 1 in list order, and the last field is the text after the last '/':
// /in/a/report.doc gives report.doc.
QList<TBatchItem> Items(const QStringList &paths)
{
    QList<TBatchItem> items;
    quint64 id = 1;
    for (const QString &path : paths)
        items << TBatchItem{id++, path, path.section(QLatin1Char('/'), -1)};
    return items;
}

class BatchRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every interface string becomes S followed by its index, so Strings[113] and Strings[116]
        // are known, distinct texts.
        for (int i = 0; i < InterfaceStrings::Count; ++i)
            Strings.table()[i] = QStringLiteral("S%1").arg(i);
    }
    Cancellation m_stop;
};

// A print that came out; NotPrinted keeps the default end and may carry a reason.
PrintOutcome Printed()
{
    PrintOutcome outcome;
    outcome.end = PrintOutcome::End::Printed;
    return outcome;
}

PrintOutcome NotPrinted(const QString &reason = {})
{
    PrintOutcome outcome;
    outcome.reason = reason;
    return outcome;
}

// A conversion that prints every document and lets the converter succeed.
PrintOutcome Succeeds(const QString &path, const ConversionHooks &hooks)
{
    // Reports the ePub as made at once, on the calling thread: /in/1.doc gives /out/1.doc.epub.
    hooks.epubDone(EpubResult{path, QStringLiteral("/out/") + path.section(QLatin1Char('/'), -1) + QStringLiteral(".epub"), true, {}});
    return Printed();
}

} // namespace

TEST_F(BatchRun, CancelDuringTheThirdLeavesTwoConvertedAndTheRestCancelled)
{
    auto view = std::make_shared<RecordingView>();
    int calls = 0;
    ConvertList(Items({"/in/1.doc", "/in/2.doc", "/in/3.doc", "/in/4.doc", "/in/5.doc"}), QStringLiteral("/out"),
                [this, &calls](const QString &path, const Cancellation &, const ConversionHooks &hooks) {
                    if (++calls == 3) {
                        m_stop.request(); // pressed while the printer is awaited
                        return NotPrinted();
                    }
                    return Succeeds(path, hooks);
                },
                view, std::chrono::seconds(5), m_stop);
    // Only three documents reach the conversion, since the stop requested during the third ends
    // the run.
    EXPECT_EQ(calls, 3);
    for (quint64 id : {1, 2}) {
        // Rows 1 and 2 finished before Cancel and stay Converted with string 113.
        EXPECT_EQ(view->rows[id].icon, rowicon::Converted);
        EXPECT_EQ(view->rows[id].status, Strings[113]);
    }
    for (quint64 id : {3, 4, 5}) {
        // The third, cut off mid-print, and the two never started all read string 116.
        EXPECT_EQ(view->rows[id].icon, rowicon::Failed) << id;
        EXPECT_EQ(view->rows[id].status, Strings[116]) << id;
    }
    // started holds indexes from 0, while rows are keyed by id from 1.
    EXPECT_EQ(view->started, (QList<int>{0, 1, 2}));
}

TEST_F(BatchRun, EveryFailureCarriesItsOwnTextNeverThePreviousRows)
{
    auto view = std::make_shared<RecordingView>();
    // picture.pdf and broken.doc both return NotPrinted() with no reason, yet their rows get
    // different texts; an exception's message and a given reason are put after Failed: as they
    // stand.
    ConvertList(Items({"/in/good.doc", "/in/picture.pdf", "/in/broken.doc", "/in/raises.doc", "/in/told.doc"}),
                QStringLiteral("/out"),
                [](const QString &path, const Cancellation &, const ConversionHooks &hooks) {
                    if (path.endsWith(QLatin1String("good.doc")))
                        return Succeeds(path, hooks);
                    if (path.endsWith(QLatin1String("raises.doc")))
                        throw std::runtime_error("engine gone");
                    if (path.endsWith(QLatin1String("told.doc")))
                        return NotPrinted(QStringLiteral("Failed: the printer said no"));
                    return NotPrinted();
                },
                view, std::chrono::seconds(5), m_stop);
    EXPECT_EQ(view->rows[1].icon, rowicon::Converted);
    EXPECT_EQ(view->rows[2].status, QStringLiteral("Failed: this kind of document is not converted"));
    EXPECT_EQ(view->rows[3].status, QStringLiteral("Failed: the document gave no PDF"));
    EXPECT_EQ(view->rows[4].status, QStringLiteral("Failed: engine gone"));
    EXPECT_EQ(view->rows[5].status, QStringLiteral("Failed: the printer said no"));
    for (quint64 id : {2, 3, 4, 5}) {
        EXPECT_EQ(view->rows[id].icon, rowicon::Failed) << id;
        // Failed rows still show the book they would have made: id 3 gives /out/broken.epub, its
        // extension dropped.
        EXPECT_EQ(view->rows[id].output, QStringLiteral("/out/") + QStringLiteral("%1").arg(
                      QStringList{"", "", "picture", "broken", "raises", "told"}.at(static_cast<int>(id)))
                      + QStringLiteral(".epub"));
        EXPECT_EQ(view->rows[id].finish.size(), 19);
    }
}

TEST_F(BatchRun, TheConvertersRealOutcomeDecidesTheRowEvenWhenItComesLater)
{
    auto view = std::make_shared<RecordingView>();
    std::vector<std::thread> converters;
    ConvertList(Items({"/in/late-good.doc", "/in/late-bad.doc"}), QStringLiteral("/out"),
                [&converters](const QString &path, const Cancellation &, const ConversionHooks &hooks) {
                    const bool good = path.contains(QLatin1String("good"));
                    // Each result arrives 50 ms after the conversion returned Printed, from
                    // another thread; hooks is copied into the thread so it outlives the call.
                    converters.emplace_back([hooks, path, good] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        hooks.epubDone(EpubResult{path, QStringLiteral("/out/x.epub"), good,
                                                  good ? QString()
                                                       : QStringLiteral("the ePub converter failed (exit code 1): calibre failed")});
                    });
                    return Printed();
                },
                view, std::chrono::seconds(5), m_stop);
    // The threads are joined before the rows are read, so both late results have been delivered.
    for (std::thread &t : converters)
        t.join();
    EXPECT_EQ(view->rows[1].icon, rowicon::Converted);
    EXPECT_EQ(view->rows[1].output, QStringLiteral("/out/x.epub"));
    // Printed alone does not make a row Converted: the late failure turns row 2 to Failed, with
    // the converter's own text after Failed:.
    EXPECT_EQ(view->rows[2].icon, rowicon::Failed);
    EXPECT_EQ(view->rows[2].status, QStringLiteral("Failed: the ePub converter failed (exit code 1): calibre failed"));
}

TEST_F(BatchRun, OutputDropsOnlyTheLastExtension)
{
    auto view = std::make_shared<RecordingView>();
    // The print fails, yet the output is still named, dropping only the last extension:
    // Report.final.doc gives Report.final.epub.
    ConvertList(Items({"/in/Report.final.doc"}), QStringLiteral("/out"),
                [](const QString &, const Cancellation &, const ConversionHooks &) { return NotPrinted(); }, view,
                std::chrono::seconds(1), m_stop);
    EXPECT_EQ(view->rows[1].output, QStringLiteral("/out/Report.final.epub"));
}

TEST_F(BatchRun, DocumentsOfOneBaseNameNeverWriteTheSameBook)
{
    auto view = std::make_shared<RecordingView>();
    QStringList books;
    ConvertList(Items({"/in/a/report.doc", "/in/b/report.docx", "/in/c/report.rtf", "/in/other.doc"}),
                QStringLiteral("/out"),
                [&books](const QString &path, const Cancellation &, const ConversionHooks &hooks) {
                    // hooks.epubPath is the book path handed to the converter; the second and
                    // third report get (2) and (3), while other keeps its plain name.
                    books << hooks.epubPath;
                    hooks.epubDone(EpubResult{path, hooks.epubPath, true, {}});
                    return Printed();
                },
                view, std::chrono::seconds(5), m_stop);
    EXPECT_EQ(books, (QStringList{"/out/report.epub", "/out/report (2).epub", "/out/report (3).epub", "/out/other.epub"}));
    // The row shows the numbered name its book was given.
    EXPECT_EQ(view->rows[2].output, QStringLiteral("/out/report (2).epub"));
}

// Cancel during the third document while the books of the first two are still being made:
// the run ends at once instead of waiting for them; they are ended, and their rows say
// Cancelled like the rest.
TEST_F(BatchRun, CancelEndsTheBooksStillBeingMadeInsteadOfWaitingForThem)
{
    auto view = std::make_shared<RecordingView>();
    std::vector<std::thread> converters;
    std::atomic<int> stopped{0};
    int calls = 0;
    QElapsedTimer clock;
    ConvertList(
        Items({"/in/1.doc", "/in/2.doc", "/in/3.doc", "/in/4.doc"}), QStringLiteral("/out"),
        [&](const QString &path, const Cancellation &, const ConversionHooks &hooks) {
            if (++calls == 3) {
                // The clock starts at Cancel, so the check below measures only how long the run
                // took to end after it.
                clock.start();
                m_stop.request();
                return NotPrinted();
            }
            // A converter that takes a minute unless its stop comes first.
            converters.emplace_back([hooks, path, &stopped] {
                QElapsedTimer running;
                running.start();
                while (!(hooks.epubStop && hooks.epubStop->isRequested()) && !running.hasExpired(60000))
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                const bool ended = hooks.epubStop && hooks.epubStop->isRequested();
                stopped += ended ? 1 : 0;
                hooks.epubDone(EpubResult{path, hooks.epubPath, !ended,
                                          ended ? QStringLiteral("the ePub converter was stopped") : QString()});
            });
            return Printed();
        },
        view, std::chrono::minutes(5), m_stop);
    // Under 2 s, far below the converters' 60 s, shows the run stopped them rather than waiting.
    EXPECT_LT(clock.elapsed(), 2000) << "the run waited for its books after Cancel";
    for (std::thread &t : converters)
        t.join();
    // Both books under way at Cancel saw their stop.
    EXPECT_EQ(stopped, 2);
    // Rows 1 and 2 were printed, yet end Cancelled with string 116 like rows 3 and 4.
    for (quint64 id : {1, 2, 3, 4}) {
        EXPECT_EQ(view->rows[id].icon, rowicon::Failed) << id;
        EXPECT_EQ(view->rows[id].status, Strings[116]) << id;
    }
}
