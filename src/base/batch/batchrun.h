#pragma once

#include "base/conversion/documentconversion.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// One row as the batch run sees it, taken when the run starts.
struct TBatchItem {
    quint64 id = 0;
    QString path;    // sub-item 3
    QString caption; // the file's name
};

// What a run shows. Every call comes from the run's threads (the worker, and the ePub
// converter's threads for the final outcome); the receiver carries them over to the
// window. Calls about one row arrive in the order they are made.
class TBatchRunView {
public:
    virtual ~TBatchRunView() = default;
    virtual void progressPosition(int position) = 0;
    // Row `index` (0-based) of `count` begins: icon 12, progress texts.
    virtual void rowStarted(const TBatchItem &item, int index, int count) = 0;
    // A row's icon and status text.
    virtual void rowMarked(quint64 id, int icon, const QString &status) = 0;
    // A row's output file and finish time (sub-items 11 and 12).
    virtual void rowResult(quint64 id, const QString &outputFile, const QString &finishTime) = 0;
    // The wait for the printer, as the progress window's bar shows it.
    virtual void waitStarted() {}
    virtual void waitStep() {}
    virtual void waitFinished() {}
};

// How long a stopped run waits for the ePub converters it ended to go.
inline constexpr std::chrono::milliseconds EpubStopWait{std::chrono::seconds(10)};

// The loop `ConvertList` over the items into `folder`. A row whose PDF was printed stays
// "converting" until the ePub converter has ended; then it is marked converted (icon 3,
// Strings[ConvertedText]) when the book exists, failed with the converter's reason otherwise. Every
// failure carries its own text. Once `stop` is requested the rows not converted are marked
// cancelled, and the converters still making books for it are ended (their rows cancelled,
// their unfinished books removed). Waits at most `epubTimeout` at the end for books still
// being made, so that the rows are final when it returns.
void ConvertList(const QList<TBatchItem> &items, const QString &folder, const ConvertFunction &convert,
                 std::shared_ptr<TBatchRunView> view, std::chrono::milliseconds epubTimeout, const Cancellation &stop);

// The finish time as the row records it: "yyyy-MM-dd HH:mm:ss".
QString FinishTimeText(const QDateTime &when);
