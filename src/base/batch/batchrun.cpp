#include "base/batch/batchrun.h"

#include "base/batch/documentrow.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/runlog/runlog.h"
#include "base/util/paths.h"

#include <QDateTime>
#include <QHash>
#include <QDeadlineTimer>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>

#include <exception>

namespace {

// Rows whose PDF was printed meet their ePub outcome here; whichever of the loop and the
// converter comes second reports the row, under the lock, so the reports keep their order.
struct EpubOutcomes {
    QMutex mutex;
    QWaitCondition reported;
    QHash<quint64, EpubResult> early;
    QSet<quint64> waiting;
    std::shared_ptr<TBatchRunView> view;
    // Requested with the run's stop: the books still being made are given up.
    std::shared_ptr<Cancellation> epubStop = std::make_shared<Cancellation>();
};

void ReportEpub(TBatchRunView &view, quint64 id, const EpubResult &result, bool runStopped)
{
    if (result.succeeded) {
        view.rowMarked(id, rowicon::Converted, Strings[ConvertedText]);
        view.rowResult(id, result.epubPath, FinishTimeText(QDateTime::currentDateTime()));
    } else if (runStopped) {
        // Ended by Cancel: its unfinished book went with it.
        view.rowMarked(id, rowicon::Failed, Strings[CancelledText]);
    } else {
        // The converter's reason names it already ("the ePub converter failed …").
        const QString reason = result.reason.isEmpty() ? QStringLiteral("the ePub converter made no book") : result.reason;
        view.rowMarked(id, rowicon::Failed, QStringLiteral("Failed: ") + reason);
    }
}

QString FailureText(const QString &path, const PrintOutcome &outcome, const Cancellation &stop)
{
    if (stop.isRequested() || outcome.end == PrintOutcome::End::Cancelled)
        return Strings[CancelledText];
    if (!outcome.reason.isEmpty())
        return outcome.reason;
    if (!IsAcceptedDocument(path))
        return QStringLiteral("Failed: this kind of document is not converted");
    return QStringLiteral("Failed: the document gave no PDF");
}

} // namespace

QString FinishTimeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void ConvertList(const QList<TBatchItem> &items, const QString &folder, const ConvertFunction &convert,
                 std::shared_ptr<TBatchRunView> view, std::chrono::milliseconds epubTimeout, const Cancellation &stop)
{
    const int n = static_cast<int>(items.size());
    auto outcomes = std::make_shared<EpubOutcomes>();
    outcomes->view = view;
    view->progressPosition(0);
    bool anyBook = false;
    // Books this run has made: a later row of the same base name gets a free name.
    QSet<QString> produced;
    for (int i = 0; i < n; ++i) {
        if (stop.isRequested()) {
            for (int j = i; j < n; ++j)
                view->rowMarked(items.at(j).id, rowicon::Failed, Strings[CancelledText]);
            break;
        }
        const TBatchItem &item = items.at(i);
        const QString &path = item.path;
        const QString output =
            FreeEpubPath(EpubPathFor(folder, path), [&produced](const QString &p) { return produced.contains(p); });
        try {
            view->progressPosition(i);
            view->rowStarted(item, i, n);
            WriteRunLog(QStringLiteral("Orvalis:-Begin to Convert File:  ") + path + QStringLiteral(" to ePUB "));
            ConversionHooks hooks;
            hooks.epubPath = output;
            hooks.waitStarted = [view] { view->waitStarted(); };
            hooks.waitStep = [view] { view->waitStep(); };
            hooks.waitFinished = [view] { view->waitFinished(); };
            const quint64 id = item.id;
            hooks.epubStop = outcomes->epubStop;
            hooks.epubDone = [outcomes, id](const EpubResult &result) {
                QMutexLocker lock(&outcomes->mutex);
                if (outcomes->waiting.remove(id))
                    ReportEpub(*outcomes->view, id, result, outcomes->epubStop->isRequested());
                else
                    outcomes->early.insert(id, result);
                outcomes->reported.wakeAll();
            };
            const PrintOutcome outcome = convert(path, stop, hooks);
            WriteRunLog(QStringLiteral("Orvalis:-Convert File:  ") + path + QStringLiteral(" to ePUB finished! "));
            if (!stop.isRequested() && outcome.end == PrintOutcome::End::Printed) {
                WriteRunLog(QStringLiteral("Orvalis:-Begin to AppendWatermark :  ") + path + QStringLiteral(" to ePub "));
                anyBook = true;
                produced.insert(output);
                QMutexLocker lock(&outcomes->mutex);
                view->rowResult(id, output, FinishTimeText(QDateTime::currentDateTime()));
                if (outcomes->early.contains(id)) {
                    ReportEpub(*view, id, outcomes->early.take(id), false);
                } else {
                    outcomes->waiting.insert(id);
                    view->rowMarked(id, rowicon::Converting, Strings[ConvertingStatusText]);
                }
                continue;
            }
            view->rowMarked(id, rowicon::Failed, FailureText(path, outcome, stop));
        } catch (const std::exception &e) {
            const QString text = QStringLiteral("Failed: ") + QString::fromLocal8Bit(e.what());
            WriteRunLog(QStringLiteral("Orvalis:-") + text);
            view->rowMarked(item.id, rowicon::Failed, text);
        } catch (...) {
            view->rowMarked(item.id, rowicon::Failed, QStringLiteral("Failed: an unexpected error"));
        }
        view->rowResult(item.id, output, FinishTimeText(QDateTime::currentDateTime()));
    }
    // A book started just as the stop came is not waited for, but ended all the same.
    if (stop.isRequested())
        outcomes->epubStop->request();
    if (!anyBook)
        return;
    // The books still being made are waited for, unless the run is stopped: then they are
    // ended at once (their unfinished books go with them), so Cancel never waits for them.
    QMutexLocker lock(&outcomes->mutex);
    QDeadlineTimer deadline(epubTimeout);
    while (!outcomes->waiting.isEmpty() && !deadline.hasExpired()) {
        if (stop.isRequested() && !outcomes->epubStop->isRequested()) {
            outcomes->epubStop->request();
            deadline = QDeadlineTimer(std::min<std::chrono::milliseconds>(epubTimeout, EpubStopWait));
        }
        outcomes->reported.wait(&outcomes->mutex, QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), 50)));
    }
    // Books the converter has not reported on within the time are not claimed as made;
    // an outcome that still comes later puts its row right.
    for (const quint64 id : std::as_const(outcomes->waiting))
        view->rowMarked(id, rowicon::Failed,
                        outcomes->epubStop->isRequested()
                            ? Strings[CancelledText]
                            : QStringLiteral("Failed: the ePub converter did not finish in time"));
}
