#pragma once

#include "base/batch/batchrun.h"

#include <QThread>

// The batch worker: converts the run's rows one after the other and ends; it is deleted
// once it has finished. An error that escapes the loop still ends the run.
class TRunning : public QThread {
    Q_OBJECT
public:
    TRunning(QList<TBatchItem> items, QString folder, std::shared_ptr<TBatchRunView> view, ConvertFunction convert,
             std::shared_ptr<const Cancellation> stop);

    // How long the end of a run waits for books still being made: as long as the converter
    // may take for one.
    static constexpr std::chrono::seconds EpubWait = EpubConverterLongestRun;

protected:
    void run() override;

private:
    QList<TBatchItem> m_items;
    QString m_folder;
    std::shared_ptr<TBatchRunView> m_view;
    ConvertFunction m_convert;
    std::shared_ptr<const Cancellation> m_stop;
};
