/*
 * Runs the hot directory on the user-interface thread. DirChange queues arrivals, and a
 * single-shot timer fires when the first waiting file may have settled. dispatch then hands that
 * file to a THotdirRunning worker, and HotdirFileDone, called blocking from the worker, removes it
 * and gives the conversion turn back. HotdirBusy and m_worker keep the service to one worker at a
 * time. Outcomes reach the counters through a shared link that the destructor clears.
 */
#include "base/hotdir/hotdirservice.h"

#include "base/conversion/conversionturn.h"
#include "base/conversion/conversionstate.h"
#include "base/hotdir/hotdirarrival.h"
#include "base/settings/securityset.h"
#include "base/workfolder/workfolder.h"
#include "base/workfolder/workfolderusers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>

// The service as the converter's threads reach it: a book's outcome may come after the
// worker ended, and after the service went.
struct HotdirServiceLink {
    // Held while an outcome is posted, so the destructor cannot clear service between the check
    // and the post.
    QMutex mutex;
    HotdirService *service = nullptr;
};

THotdirRunning::THotdirRunning(HotdirService *service, const QString &fileName, const QString &filePath,
                               const HotdirFileSettings &settings, std::optional<HotdirSourceIdentity> settledAs,
                               std::shared_ptr<const Cancellation> stop)
    : m_service(service)
    , m_fileName(fileName)
    , m_filePath(filePath)
    , m_settings(settings)
    , m_settledAs(std::move(settledAs))
    , m_stop(std::move(stop))
{
    // The thread deletes itself after run returns; the service holds it only through a QPointer.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void THotdirRunning::run()
{
    // The QPointer is null if the service was destroyed before the thread ran; then no hook, not
    // even done, is called.
    HotdirService *service = m_service.data();
    if (!service)
        return;
    HotdirFileHooks hooks;
    hooks.stableSize = service->stableSize;
    hooks.settledAs = m_settledAs;
    hooks.convert = service->convert;
    hooks.status = [service](const QString &text) {
        QMetaObject::invokeMethod(service, [service, text] { Q_EMIT service->fileStatus(text); }, Qt::QueuedConnection);
    };
    hooks.progress = [service](int position) {
        QMetaObject::invokeMethod(service, [service, position] { Q_EMIT service->fileProgress(position); },
                                  Qt::QueuedConnection);
    };
    // Captures the link, not the service: the converter's thread may call this after the worker
    // and the service ended, and a null link->service drops the outcome.
    hooks.outcome = [link = service->m_link](bool converted) {
        QMutexLocker lock(&link->mutex);
        if (HotdirService *s = link->service)
            QMetaObject::invokeMethod(
                s, [s, converted] { s->fileOutcome(converted); }, Qt::QueuedConnection);
    };
    // Sent and waited for, so the queue has moved on before this worker ends.
    hooks.done = [service] {
        // HotdirBusy is cleared before finished reaches workerEnded, so the dispatch that
        // workerEnded runs can start the next file at once.
        QMetaObject::invokeMethod(service, [service] { service->HotdirFileDone(); }, Qt::BlockingQueuedConnection);
    };
    HotdirConvertFile(m_fileName, m_filePath, m_settings, service->m_outputNames, *m_stop, hooks);
}

HotdirService::HotdirService(QObject *parent)
    : QObject(parent)
    , m_settlingLook(new QTimer(this))
    , m_link(std::make_shared<HotdirServiceLink>())
{
    m_link->service = this;
    // Settling is a matter of time passing: nothing signals it but the clock.
    m_settlingLook->setSingleShot(true);
    m_settlingLook->setTimerType(Qt::PreciseTimer);
    connect(m_settlingLook, &QTimer::timeout, this, &HotdirService::trHotdirTimer);
    fileSettings = [] {
        HotdirFileSettings settings;
        if (SecuritySet) {
            settings.outputFolder = SecuritySet->hdoutDir;
            settings.logFolder = SecuritySet->hdlogfile;
            settings.deleteSource = SecuritySet->hDeleteSourceAfter;
        }
        return settings;
    };
    otherWorkFolderUsers = [] { return WorkFolderUsers::others(ConversionWorkFolder()); };
    // A steady clock, so a change of the wall clock cannot make a file settle early or wait too
    // long.
    clock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

HotdirService::~HotdirService()
{
    {
        // Cleared first, so an outcome that comes during or after destruction posts nothing to
        // this object.
        QMutexLocker lock(&m_link->mutex);
        m_link->service = nullptr;
    }
    stopWatching();
    ConversionTurn::give(ConversionTurn::Holder::HotDirectory);
}

void HotdirService::startWatching(const QString &directory, bool includeSubdirectories)
{
    // A fresh Cancellation only when coming from stopped; restarting a running service keeps the
    // one the current worker holds.
    if (!m_running)
        m_stop = std::make_shared<Cancellation>();
    m_running = true;
    if (!HotdirMonitor) {
        HotdirMonitor = new DirectoryMonitor(this);
        connect(HotdirMonitor, &DirectoryMonitor::DirChange, this, &HotdirService::DirChange);
    }
    HotdirMonitor->directory = directory;
    HotdirMonitor->includeSubdirectories = includeSubdirectories;
    // What waited over a stop goes on.
    scheduleSettlingLook();
    HotdirMonitor->Start();
}

void HotdirService::stopWatching()
{
    m_running = false;
    m_settlingLook->stop();
    if (HotdirMonitor)
        HotdirMonitor->Stop();
}

void HotdirService::DirChange(int action, const QString &fileName)
{
    if (!HotdirMonitor)
        return;
    // Added path by path so that queued is emitted only for each path that was actually appended.
    if (action == DirectoryOverflow) {
        // Records were lost: whatever lies in the folder and is not queued yet is.
        const QStringList missing = HotdirScanFolder(HotdirMonitor->directory, HotdirMonitor->includeSubdirectories);
        for (const QString &path : missing) {
            if (HotdirQueue_.appendMissing({path}) > 0)
                Q_EMIT queued(path);
        }
        scheduleSettlingLook();
        return;
    }
    const QString path = HotdirArrivalPath(HotdirMonitor->directory, action, fileName);
    if (path.isEmpty())
        return;
    // Every qualifying record restarts the file's quiet time, whether or not it was queued
    // already.
    if (HotdirQueue_.arrive(path, clock()))
        Q_EMIT queued(path);
    scheduleSettlingLook();
}

void HotdirService::trHotdirTimer()
{
    // When dispatch returns true, a signal or the clock will end the wait, so the next look is
    // timed. When it returns false, only the panel's timer looks again.
    if (dispatch())
        scheduleSettlingLook();
    else
        m_settlingLook->stop();
}

void HotdirService::scheduleSettlingLook()
{
    // A worker's end dispatches again by itself.
    const qint64 settling = stableSize.settlingDelay.count();
    const qint64 now = clock();
    // Null while stopped, without a monitor or while a worker runs, and then the timer stops.
    const std::optional<qint64> next =
        m_running && HotdirMonitor && !m_worker ? HotdirQueue_.nextSettling(now, settling) : std::nullopt;
    if (!next) {
        m_settlingLook->stop();
        return;
    }
    // An entry not yet looked at gives now, so the delay is 0. For a file quiet since 1000 with a
    // settling time of 2000, at 2500 the timer fires in 500 ms.
    m_settlingLook->start(int(std::clamp<qint64>(*next - now, 0, settling)));
}

void HotdirService::workerEnded(THotdirRunning *worker)
{
    if (m_worker == worker)
        m_worker.clear();
    // The next settled file starts now, not at the next tick.
    if (m_running)
        trHotdirTimer();
}

bool HotdirService::dispatch()
{
    // Returning true here lets the timer be scheduled again, since a worker's end or the settling
    // ends these waits.
    if (!HotdirMonitor || HotdirQueue_.isEmpty() || HotdirBusy || m_worker)
        return true;
    // A print still awaited belongs to a conversion that is not the service's.
    if (ConversionState::program().waiting())
        return false;
    // Taken only once settled; the turn is asked for only then.
    if (!HotdirQueue_.bringSettledFirst(clock(), stableSize.settlingDelay.count()))
        return true;
    // Checked before the turn is taken, so the turn is not held while another process blocks the
    // work folder.
    if (otherWorkFolderUsers) {
        const QList<qint64> others = otherWorkFolderUsers();
        if (!others.isEmpty()) {
            QStringList ids;
            for (const qint64 pid : others)
                ids << QString::number(pid);
            setWaitingReason(QStringLiteral("Waiting: another Orvalis (process %1) uses the work folder")
                                 .arg(ids.join(QStringLiteral(", "))));
            return false;
        }
    }
    if (!ConversionTurn::take(ConversionTurn::Holder::HotDirectory)) {
        setWaitingReason(QStringLiteral("Waiting: a batch run is converting"));
        return false;
    }
    setWaitingReason(QString());
    // From here on, a close of the first path queues a second entry instead of being ignored.
    HotdirQueue_.markFirstTaken();
    HotdirFilePath = HotdirQueue_.first();
    HotdirFileName = QFileInfo(HotdirFilePath).fileName();
    // Busy from here on, so the next tick cannot start a second worker before this one runs.
    HotdirBusy = true;
    HotdirFileSettings settings = fileSettings();
    settings.inputFolder = HotdirMonitor->directory;
    // lastSeen passes the look that found the file settled; the worker compares it with the file
    // and skips its own size wait on a match.
    auto *worker = new THotdirRunning(this, HotdirFileName, HotdirFilePath, settings,
                                      HotdirQueue_.lastSeen(HotdirFilePath), m_stop);
    m_worker = worker;
    connect(worker, &QThread::finished, this, [this, worker] { workerEnded(worker); });
    worker->start();
    return true;
}

int HotdirService::queueExisting(bool convert)
{
    if (!HotdirMonitor)
        return 0;
    const QStringList existing = HotdirScanFolder(HotdirMonitor->directory, HotdirMonitor->includeSubdirectories);
    if (convert) {
        for (const QString &path : existing) {
            if (HotdirQueue_.appendMissing({path}) > 0)
                Q_EMIT queued(path);
        }
        scheduleSettlingLook();
    }
    return int(existing.size());
}

int HotdirService::waitingCount() const
{
    // The first entry stays queued while it is converted, so it is left out while HotdirBusy
    // holds: 3 queued with one converting gives 2.
    return HotdirQueue_.size() - (HotdirBusy ? 1 : 0);
}

void HotdirService::fileOutcome(bool converted)
{
    // Runs on this thread, posted from the outcome hook, so the counters are changed from one
    // thread only.
    ++(converted ? m_done : m_failed);
    Q_EMIT countsChanged();
}

void HotdirService::setWaitingReason(const QString &reason)
{
    // Emitted only on a change, so ticks that hold files back for the same reason tell the panel
    // once.
    if (reason == m_waitingReason)
        return;
    m_waitingReason = reason;
    Q_EMIT waitingFor(reason);
}

void HotdirService::HotdirFileDone()
{
    const QString path = HotdirQueue_.first();
    if (!HotdirQueue_.isEmpty()) {
        // The modification time recorded now lets a folder read after lost records skip the file
        // unless it is written again.
        HotdirQueue_.recordHandled(path, QFileInfo(path).lastModified());
        HotdirQueue_.removeFirst();
    }
    HotdirBusy = false;
    // Given back here after each file whose turn reaches done.
    ConversionTurn::give(ConversionTurn::Holder::HotDirectory);
    Q_EMIT fileStatus(QString());
    Q_EMIT fileProgress(0);
    Q_EMIT fileDone(path);
}
