#pragma once

#include "hotdir/directorymonitor.h"
#include "hotdir/hotdirconvertfile.h"
#include "hotdir/hotdiroutputnames.h"
#include "hotdir/hotdirqueue.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>

class HotdirService;

// The worker for one queued file; frees itself when it ends.
class THotdirRunning : public QThread {
    Q_OBJECT
public:
    THotdirRunning(HotdirService *service, const QString &fileName, const QString &filePath,
                   const HotdirFileSettings &settings);

protected:
    void run() override;

private:
    QPointer<HotdirService> m_service;
    QString m_fileName;
    QString m_filePath;
    HotdirFileSettings m_settings;
};

// The hot directory service without its panel: the monitor, the queue of arrived files,
// the dispatch to the worker and the end of each file's turn. Lives on the user-interface
// thread; the panel starts and stops it and drives the dispatch with its timer.
class HotdirService : public QObject {
    Q_OBJECT
public:
    explicit HotdirService(QObject *parent = nullptr);
    ~HotdirService() override;

    // Creates the monitor on first use and starts it on the folder. Throws
    // DirectoryMonitorError (the monitor then does not run).
    void startWatching(const QString &directory, bool includeSubdirectories);
    // Stops the monitor; the queue and a file already handed to the worker stay.
    void stopWatching();
    bool watching() const { return HotdirMonitor && HotdirMonitor->isRunning(); }

    // One tick of the dispatch timer: hands the oldest queued file to a new worker when
    // the monitor exists, nothing else converts and no other copy of the program runs.
    void trHotdirTimer();
    // The end of a file's turn (user-interface thread).
    void HotdirFileDone();

    const HotdirQueue &queue() const { return HotdirQueue_; }
    bool workerRunning() const { return !m_worker.isNull(); }
    QString HotdirFileName;
    QString HotdirFilePath;

    // The settings a file is converted with; from SecuritySet unless replaced.
    std::function<HotdirFileSettings()> fileSettings;
    // True when no other copy of the program runs (CountRunningInstances below 2).
    std::function<bool()> aloneOnSystem;
    // How each file's copy is waited for.
    StableSizeWait stableSize;

    DirectoryMonitor *HotdirMonitor = nullptr;

Q_SIGNALS:
    void fileStatus(const QString &text);
    void fileProgress(int position);
    // A file's turn ended (after the queue moved on).
    void fileDone(const QString &filePath);
    // A change record qualified and was queued (or, after lost records, a folder read again).
    void queued(const QString &filePath);

private:
    friend class THotdirRunning;
    void DirChange(int action, const QString &fileName);

    HotdirQueue HotdirQueue_;
    HotdirOutputNames m_outputNames;
    QPointer<THotdirRunning> m_worker;
};
