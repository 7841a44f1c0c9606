#pragma once

#include "base/batch/batchrun.h"
#include "gui/workview/runningwork.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeView;
class TDocumentListModel;
class TfrmAddDirProgressing;
class TStatusPanels;
struct TBatchItem;

namespace Ui {
class TBatchPanel;
}

// The batch panel's contents: the document list `lvFiles` with its buttons and menus, the
// empty-list panel, adding documents, and the batch run with its worker.
class TBatchPanel : public QWidget, public RunningWork {
    Q_OBJECT
public:
    explicit TBatchPanel(TStatusPanels *status, QWidget *parent = nullptr);
    ~TBatchPanel() override;

    void setProgressWindow(TfrmAddDirProgressing *window);
    // The convert button lives in the main window's button row.
    void setConvertButton(QAbstractButton *button);
    // Dropped files anywhere on this window reach FileDrag.
    void registerDropTarget(QWidget *window);
    // Ends stale printer-side processes (replaceable for tests).
    std::function<void()> endPrinterHelpers;
    // The conversion of one document; ConvertDocument unless replaced.
    ConvertFunction convert;
    // Whether the end of a run asks to open the output folder (not when the program ends
    // with the run).
    bool askAfterRun = true;
    // How long a start waits for the hot directory's last document to be finished.
    std::chrono::milliseconds turnWaitLimit{std::chrono::minutes(20)};

    TDocumentListModel *model() const { return m_model; }
    QTreeView *lvFiles() const;
    QWidget *panelempty() const;
    QMenu *popFiles() const { return m_popFiles; }
    QMenu *poplistfile() const { return m_popListFile; }
    // The panel's last control in tab order (the list), after which the window's row follows.
    QWidget *lastInTabOrder() const;

    // Appends documents to the list, in its sort order.
    void AddDocuments(const QStringList &paths);
    // Dropped files, and those handed over by "orvalis --add": regular files of the six
    // kinds are added, anything else is left out.
    void FileDrag(const QStringList &paths);
    void resetList();
    // The list's count (or selection) in the status bar, after every change of the list.
    void showListStatus();
    bool sortActive() const { return m_sortActive; }
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    // The once-a-second tick: empty-list panel, bars, convert button.
    void TimerstaTimer();
    bool runActive() const { return m_runActive; }
    QString batchOutputDir() const { return m_batchOutputDir; }

    // RunningWork.
    bool isRunning() const override { return m_runActive; }
    void requestStop() override;

    QString LastAddFolder;
    QString LastAddMask;
    bool LastAddSubfolders = false;

Q_SIGNALS:
    // A run has ended and its end was handled.
    void runEnded();
    // The empty list's link to the user guide beside the program was clicked.
    void userGuideRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TBatchRunViewQueued;

    // Part of the list.
    void AddDocument(const QString &path);
    void Removefilehaslisted();
    void ButtonEnable();
    void ApplySort(int column);
    void lvFilesColumnClick(int column);

    // Adding.
    void btnaddClick();
    void actAddDirExecute();
    void Label9Click();
    QStringList ScanFolderPaths(const QString &folder, const QString &mask, bool subfolders);

    // Row actions and the result commands.
    void actOpenExecute();
    void actRemoveClick();
    void actClearClick();
    void actSaveLogAsExecute();
    void ExportList1Click();
    void ImportList1Click();
    void actRemoveFailedItemsExecute();
    void actRemoveSuccededItemsExecute();

    // The batch run.
    void sbtSorvaneAsClick();
    void Button1Click();
    void SetBatchControlsEnabled(bool enabled);

    void setUpList();
    // The Information column takes the width the other columns leave, never less than its own.
    static constexpr int InformationColumn = 1;
    static constexpr int InformationMinimumWidth = 100;
    void fitInformationColumn();
    void setUpEmptyPanel();
    void setUpMenus();
    void lvFilesSelectionChanged(bool becameSelected);
    QList<int> selectedRows() const;
    void removeRowsWithIcon(int icon);
    void runEnd();
    bool progressVisible() const;
    bool waitForConversionTurn();

    std::unique_ptr<Ui::TBatchPanel> ui;
    TStatusPanels *m_status = nullptr;
    TDocumentListModel *m_model = nullptr;
    QMenu *m_popFiles = nullptr;
    QMenu *m_popListFile = nullptr;
    QPointer<QAbstractButton> m_convert;
    QPointer<TfrmAddDirProgressing> m_progress;

    bool m_sortActive = false;
    int m_sortColumn = 0;
    bool m_sortAscending = false;

    bool m_runActive = false;
    int m_runSize = 0;
    bool m_stopRequested = false;
    // The current run's stop: Cancel and the window's close request it.
    std::shared_ptr<Cancellation> m_runStop;
    QString m_batchOutputDir;
    // Shared with the run's threads: cleared when the panel goes, so late reports are dropped.
    std::shared_ptr<struct TBatchPanelLink> m_link;
};
