#pragma once

#include "gui/workview/runningwork.h"

#include <QWidget>

#include <functional>
#include <memory>

class HotdirService;

namespace Ui {
class THotdirPanel;
}

// The contents of the main window's hot directory panel `Panelhotdir`: the three folders,
// the two options, the service's start and stop, and the way back to batch mode. Owns the
// service; the window's `trHotdir` drives its dispatch. What happens here reaches the window
// through signals; the window decides what it means for itself.
class THotdirPanel : public QWidget, public RunningWork {
    Q_OBJECT
public:
    explicit THotdirPanel(QWidget *parent = nullptr);
    ~THotdirPanel() override;

    void LoadHotdirSettings();
    void SaveHotdirSettings();

    HotdirService &service() const { return *m_service; }
    // Ends stale printer-side processes before a start; tests put their own in place.
    std::function<void()> endPrinterHelpers;
    // Whether a batch run is under way: the service never starts beside one.
    std::function<bool()> batchRunning;

    // The service runs while its start button `sbtrun` is disabled.
    bool serviceRunning() const;
    // Whether a click on `sbtrun` or `sbtend` would act now.
    bool canStartService() const;
    bool canStopService() const;

    // RunningWork: a file handed to the worker.
    bool isRunning() const override;
    void requestStop() override;

public Q_SLOTS:
    void sbtrunClick();
    void sbtendClick();
    void sbtreturnClick();
    void btnselectindirClick();
    void btnselectoutdirClick();
    void btnselectlogfileClick();
    void btnopeninputdirClick();
    void btnopenoutputdirClick();
    void btnviewlogClick();
    void trHotdirTimer();

Q_SIGNALS:
    // The service started or stopped watching: the window's `trHotdir` follows.
    void serviceStarted();
    void serviceStopped();
    // A text for the status bar's panel (0: the service, 1: the file at hand).
    void statusText(int panel, const QString &text);
    // How far the file at hand got.
    void fileProgress(int position);
    // The service's state and counts, as status panel 0 shows them (the tray's tooltip too).
    void serviceSummary(const QString &text);
    // The panel came into view.
    void shown();
    // The buttons that are the window's business: `btnmin`, `sbtreturn`, `BitBtn3`.
    void minimizeRequested();
    void batchModeRequested();
    void settingsRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setRunningControls(bool running);
    void warn(const QString &text, QWidget *focus);
    void setStatus(int panel, const QString &text);
    QString serviceStatusText() const;
    void showServiceStatus();

    std::unique_ptr<Ui::THotdirPanel> ui;
    HotdirService *m_service;
    // What this panel last put into status panels 0 and 1.
    QString m_status[2];
};
