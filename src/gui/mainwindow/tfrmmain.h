#pragma once

#include "base/conversion/documentconversion.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "gui/options/tfrmoption.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QAbstractButton;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class RunningWork;
class TBatchPanel;
class TStatusPanels;

namespace Ui {
class TfrmMain;
}

// What the main window asks of the system, so tests can stand in where no person or
// desktop is there to answer.
struct MainWindowServices {
    // The Ghostscript folder, empty when there is none.
    std::function<QString()> findGhostscript;
    // Lets the user create the work folder (and writes the exchange files there); false
    // when the user cancelled.
    std::function<bool(QWidget *parent)> createWorkFolder;
    // Whether the desktop has a notification area.
    std::function<bool()> trayAvailable;
    // How long closing waits for running work to end.
    std::chrono::milliseconds workStopTimeout{std::chrono::seconds(30)};
    // How long the virtual printer's installer may take.
    std::chrono::milliseconds printerInstallTimeout{std::chrono::minutes(2)};
    // Ends the printer side's processes (at the end, and when closing stops work).
    std::function<void()> endPrinterHelpers;
    // Ends this process's turn with the document engine (when closing stops work in the
    // middle of a document); the engine stays warm.
    std::function<void()> endEngine;
    // Converts one document, for the batch run and the hot directory alike.
    ConvertFunction convertDocument;

    // The real ones.
    static MainWindowServices standard();
};

// The main window: the top band, the three alternative panels (mode choice, batch, hot
// directory), the status bar and the tray icon.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 808;
    static constexpr int ClientHeight = 511;
    static constexpr int TopBandHeight = 113;

    explicit TfrmMain(const MainWindowServices &services = MainWindowServices::standard(), QWidget *parent = nullptr);
    ~TfrmMain() override;

    // False when the creation decided the program must end (no Ghostscript).
    bool startupContinue() const { return m_startupContinue; }
    // True once the window ended the program (work folder dialog cancelled, printer
    // installed, closed); programEndRequested was emitted then.
    bool programEnded() const { return m_programEnded; }
    bool firstShowDone() const { return m_firstShowDone; }

    // The other long-lived windows, owned elsewhere.
    void setOptionsDialog(TfrmOption *dialog);
    void setProgressWindow(TfrmAddDirProgressing *window);
    TfrmAddDirProgressing *progressWindow() const { return m_progressWindow; }

    // Started with one document path: the program ends after the first batch run.
    void setEndAfterFirstBatch(bool end);
    bool endAfterFirstBatch() const { return m_endAfterFirstBatch; }

    // Work that has to end before the window closes.
    void registerWork(RunningWork *work);
    void unregisterWork(RunningWork *work);

    QWidget *paneltopback() const;
    QWidget *panelTop() const;
    QWidget *panelcover() const;
    QWidget *panelnormal() const;
    QWidget *panelhotdir() const;
    TStatusPanels *sbStatus() const;
    TBatchPanel *batchPanel() const { return m_batch; }
    QTimer *timersta() const { return m_timersta; }
    QTimer *trHotdir() const { return m_trHotdir; }
    QMenu *popTray() const { return m_popTray; }
    bool trayIconShown() const;
    // What the tray icon's tooltip says: "Orvalis", and the hot directory's counts once it ran.
    QString trayToolTip() const;

    // The hot-directory service runs while its start button `sbtrun` is disabled.
    bool hotdirServiceRunning() const;
    // A batch run is under way (from its start to the end of its run).
    bool batchRunning() const;
    // A conversion holds the engine and the exchange files (a batch run, a hot-directory
    // file, or a wait for the printer's answer).
    static bool conversionInProgress();

public Q_SLOTS:
    void btnNextClick();
    void sbtexitClick();
    void labelcmdlinkClick();
    void sbtSettingClick();
    void sbtAboutClick();
    void sbtHelpClick();
    // Panel switches: batch (without panelTop) and hot directory (with it).
    void showBatchPanel();
    void showHotdirPanel();
    // Into the notification area (the title bar's minimise and the hot-directory panel's
    // `btnmin`); where there is none, an ordinary minimise.
    void minimizeToTray();
    // A left click on the tray icon, and "&Show": the window's visibility toggles and the
    // icon goes.
    void trayToggle();
    // A second start asked for the window: back from the tray or minimised, on top and with
    // the focus, with a run's progress window and an open dialog above it.
    void bringForward();
    // Documents handed over by "orvalis --add" (this start's own or a second one's): they go
    // into the batch list as dropped ones do, after a run under way has ended, and the batch
    // panel is shown unless the hot-directory service runs.
    void addHandedDocuments(const QStringList &paths);
    // The end of a batch run as far as the frame is concerned: a start with one document
    // path ends the program now.
    void batchFinished();
    // Ends the program the way closing the window does, without questions (SIGTERM, SIGINT).
    void closeWithoutQuestions();

Q_SIGNALS:
    // The program is to end with this exit code.
    void programEndRequested(int exitCode);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillTopBand();
    void connectButtons();
    void connectHotdirPanel();
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormDestroy();
    bool prepareWorkFolder();
    bool ensureVirtualPrinter();
    void startHotdirServiceAfterFirstShow();
    void stopRunningWork();
    void storeWindowSize();
    void endProgram(int exitCode);
    void showOnly(QWidget *panel);
    void raiseWithOwnWindows();
    QSystemTrayIcon *trayIcon();

    std::unique_ptr<Ui::TfrmMain> ui;
    MainWindowServices m_services;
    bool m_startupContinue = false;
    bool m_programEnded = false;
    bool m_firstShowDone = false;
    bool m_endAfterFirstBatch = false;
    bool m_noQuestions = false;
    bool m_destroyed = false;

    TBatchPanel *m_batch = nullptr;
    QTimer *m_timersta = nullptr;
    QTimer *m_trHotdir = nullptr;
    QMenu *m_popTray = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<TfrmOption> m_options;
    QPointer<TfrmAddDirProgressing> m_progressWindow;
    QList<RunningWork *> m_work;
    QString m_serviceSummary;
};
