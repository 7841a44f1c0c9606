#pragma once

#include "base/hotdir/directorymonitor.h"
#include "base/hotdir/hotdirconvertfile.h"
#include "base/hotdir/hotdiroutputnames.h"
#include "base/hotdir/hotdirqueue.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class HotdirService;
struct HotdirServiceLink;

// The worker for one queued file; frees itself when it ends.
class THotdirRunning : public QThread {
    Q_OBJECT
public:
    // `settledAs`: the file as the dispatch saw it settle.
    THotdirRunning(HotdirService *service, const QString &fileName, const QString &filePath,
                   const HotdirFileSettings &settings, std::optional<HotdirSourceIdentity> settledAs,
                   std::shared_ptr<const Cancellation> stop);

protected:
    void run() override;

private:
    QPointer<HotdirService> m_service;
    QString m_fileName;
    QString m_filePath;
    HotdirFileSettings m_settings;
    std::optional<HotdirSourceIdentity> m_settledAs;
    std::shared_ptr<const Cancellation> m_stop;
};

// The hot directory service without its panel: the monitor, the queue of arrived files,
// the dispatch to the worker and the end of each file's turn. Lives on the user-interface
// thread; the panel starts and stops it. While it runs, it dispatches by itself the moment
// a worker ends and the moment a queued file may have settled; the panel's timer looks
// again for what no signal tells (another process leaving the work folder, a batch run
// giving the turn back).
class HotdirService : public QObject {
    Q_OBJECT
public:
    explicit HotdirService(QObject *parent = nullptr);
    ~HotdirService() override;

    // The service runs from here until stopWatching, with a fresh stop for its work.
    // Creates the monitor on first use and starts it on the folder. Throws
    // DirectoryMonitorError (the monitor then does not run, the service still does until
    // it is stopped).
    void startWatching(const QString &directory, bool includeSubdirectories);
    // Stops the monitor; the queue and a file already handed to the worker stay.
    void stopWatching();
    bool watching() const { return HotdirMonitor && HotdirMonitor->isRunning(); }
    // Started and not stopped since.
    bool isRunning() const { return m_running; }
    // Ends the conversion under way, if any, as soon as it can stop (the window closes).
    void requestStop() { m_stop->request(); }

    // One tick of the dispatch timer: hands the oldest settled file to a new worker when
    // the monitor exists, nothing else converts (the conversion turn is free) and no other
    // process uses this work folder; while another one does, waitingFor tells why.
    void trHotdirTimer();
    // The end of a file's turn (user-interface thread).
    void HotdirFileDone();

    // Queues the documents that lie in the watched folder already (the service just started
    // on it) and are not queued yet; answers how many there are, queued or not.
    int queueExisting(bool convert);

    const HotdirQueue &queue() const { return HotdirQueue_; }
    // Files converted and failed since the service was created.
    int doneCount() const { return m_done; }
    int failedCount() const { return m_failed; }
    // Queued files not yet handed to the worker.
    int waitingCount() const;
    bool workerRunning() const { return !m_worker.isNull(); }
    QString HotdirFileName;
    QString HotdirFilePath;

    // The settings a file is converted with; from SecuritySet unless replaced.
    std::function<HotdirFileSettings()> fileSettings;
    // The other processes that use this program's work folder (WorkFolderUsers); instances
    // with other settings do not count.
    std::function<QList<qint64>()> otherWorkFolderUsers;
    // The conversion of one file; ConvertDocument unless replaced.
    ConvertFunction convert;
    // How each file's copy is waited for; its settling delay is also the quiet time after a
    // close that a document waits in the queue.
    StableSizeWait stableSize;
    // Milliseconds of a steady clock: when change records arrive and the dispatch looks.
    std::function<qint64()> clock;

    DirectoryMonitor *HotdirMonitor = nullptr;

Q_SIGNALS:
    void fileStatus(const QString &text);
    void fileProgress(int position);
    // A file's turn ended (after the queue moved on).
    void fileDone(const QString &filePath);
    // A change record qualified and was queued (or, after lost records, a folder read again).
    void queued(const QString &filePath);
    // The dispatch holds files back for this reason; an empty text when it no longer does.
    void waitingFor(const QString &reason);
    // A file's outcome came in: doneCount() or failedCount() grew.
    void countsChanged();

private:
    friend class THotdirRunning;
    void DirChange(int action, const QString &fileName);

    void setWaitingReason(const QString &reason);
    void fileOutcome(bool converted);
    // The dispatch, false when it held a file back for a reason no signal ends.
    bool dispatch();
    // Looks again when the first waiting file may have settled.
    void scheduleSettlingLook();
    void workerEnded(THotdirRunning *worker);

    HotdirQueue HotdirQueue_;
    QString m_waitingReason;
    HotdirOutputNames m_outputNames;
    QPointer<THotdirRunning> m_worker;
    QTimer *m_settlingLook;
    bool m_running = false;
    std::shared_ptr<Cancellation> m_stop = std::make_shared<Cancellation>();
    int m_done = 0;
    int m_failed = 0;
    // Reached by outcomes that come after a worker ended; cleared when the service goes.
    std::shared_ptr<HotdirServiceLink> m_link;
};
