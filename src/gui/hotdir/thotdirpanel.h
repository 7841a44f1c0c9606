#pragma once

#include "gui/mainwindow/runningwork.h"

#include <QWidget>

#include <functional>

class HotdirService;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TfrmMain;

// The contents of the main window's hot directory panel `Panelhotdir`: the three folders,
// the two options, the service's start and stop, and the way back to batch mode. Owns the
// service; the window's `trHotdir` drives its dispatch.
class THotdirPanel : public QWidget, public RunningWork {
    Q_OBJECT
public:
    THotdirPanel(TfrmMain *frame, QWidget *parent);
    ~THotdirPanel() override;

    void LoadHotdirSettings();
    void SaveHotdirSettings();

    HotdirService &service() const { return *m_service; }
    // Ends stale printer-side processes before a start; tests put their own in place.
    std::function<void()> endPrinterHelpers;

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

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setRunningControls(bool running);
    void warn(const QString &text, QWidget *focus);
    void setStatus(int panel, const QString &text);

    TfrmMain *m_frame;
    HotdirService *m_service;
    QLineEdit *m_edtindir;
    QLineEdit *m_edtoutdir;
    QLineEdit *m_edtlog;
    QCheckBox *m_chksubdir;
    QCheckBox *m_chkdeletesource;
    QPushButton *m_btnselectindir;
    QPushButton *m_btnselectoutdir;
    QPushButton *m_btnselectlogfile;
    QToolButton *m_sbtrun;
    QToolButton *m_sbtend;
    QToolButton *m_btnmin;
    QPushButton *m_sbtreturn;
};
