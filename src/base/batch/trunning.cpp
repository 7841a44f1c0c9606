/*
 * Runs the batch conversion on its own thread. It hands the items, output folder, view, converter
 * and shared stop flag to ConvertList.
 */
#include "base/batch/trunning.h"

#include "base/runlog/runlog.h"

#include <exception>

TRunning::TRunning(QList<TBatchItem> items, QString folder, std::shared_ptr<TBatchRunView> view,
                   ConvertFunction convert, std::shared_ptr<const Cancellation> stop)
    : m_items(std::move(items))
    , m_folder(std::move(folder))
    , m_view(std::move(view))
    , m_convert(std::move(convert))
    , m_stop(std::move(stop))
{
    setObjectName(QStringLiteral("TRunning"));
}

void TRunning::run()
{
    // Exceptions are caught here so that they are written to the run log and the thread still ends
    // normally.
    try {
        ConvertList(m_items, m_folder, m_convert, m_view, EpubWait, *m_stop);
    } catch (const std::exception &e) {
        WriteRunLog(QStringLiteral("Orvalis:-batch run ended by an error: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        WriteRunLog(QStringLiteral("Orvalis:-batch run ended by an error"));
    }
}
