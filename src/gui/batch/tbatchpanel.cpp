/*
 * A panel that holds the list of documents and runs a batch conversion of that list on a worker
 * thread. The model lives in a tree view with two context menus, drag and drop, and a placeholder
 * shown while the list is empty. A run goes through several steps. sbtSorvaneAsClick resets the
 * rows and asks for the output folder. It then shows the progress window, waits for the batch's
 * conversion turn, and starts a TRunning worker. The worker reports through TBatchRunViewQueued,
 * which posts lambdas to the panel's thread through the shared TBatchPanelLink. The destructor
 * clears the link's panel pointer, so reports that come later are dropped. When the thread
 * finishes, runEnd gives the turn back, restores the controls and may offer to open the output
 * folder.
 */
#include "gui/batch/tbatchpanel.h"

#include "ui_tbatchpanel.h"

#include "base/batch/batchrun.h"
#include "base/batch/batchrunstart.h"
#include "base/batch/documentlistmodel.h"
#include "base/batch/folderscan.h"
#include "base/batch/resultlog.h"
#include "base/batch/trunning.h"
#include "base/conversion/conversionturn.h"
#include "base/conversion/documentconversion.h"
#include "base/conversion/wordobject.h"
#include "gui/batch/batchdialogs.h"
#include "gui/batch/itemicons.h"
#include "gui/batch/tfrmselectdir.h"
#include "gui/dialogs/userprompt.h"
#include "gui/workview/statuspanels.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "gui/util/browseforfolder.h"
#include "gui/util/waithandlingevents.h"
#include "gui/util/enablecontrols.h"
#include "base/lang/filltext.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/platform/desktopshell.h"
#include "base/platform/programfile.h"
#include "base/printer/printerhelpers.h"
#include "base/runlog/runlog.h"
#include "base/settings/securityset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

// The panel as the run's threads reach it: every report becomes a queued call on the
// panel's thread, and none is made once the panel is gone.
struct TBatchPanelLink {
    // Guards panel, so that a post and the destructor's clearing never overlap.
    QMutex mutex;
    TBatchPanel *panel = nullptr;

    // The check and the queuing both happen under the lock, so the panel cannot be destroyed
    // between them. The queued call runs later, so each lambda reads link->panel again.
    template <typename F>
    void post(F &&f)
    {
        QMutexLocker lock(&mutex);
        if (panel)
            QMetaObject::invokeMethod(panel, std::forward<F>(f), Qt::QueuedConnection);
    }
};

namespace {

// The empty-list placeholder: a grey rounded sheet with a green plus, 64 pixels square.
QPixmap EmptyListPicture()
{
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 2));
    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    p.drawRoundedRect(QRectF(12, 6, 40, 52), 4, 4);
    p.setPen(QPen(QColor(0x2e, 0x9e, 0x44), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 22), QPointF(32, 42));
    p.drawLine(QPointF(22, 32), QPointF(42, 32));
    return picture;
}

// Keeps the window's events going while the hourglass shows.
struct WaitCursor {
    // The override cursor lasts as long as this object does. The destructor restores it, so every
    // way out of the scope ends it.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// What the run reports, carried over to the panel.
class TBatchRunViewQueued : public TBatchRunView {
public:
    // Holds the link, not the panel, so this view can outlive the panel without ever touching
    // freed memory.
    explicit TBatchRunViewQueued(std::shared_ptr<TBatchPanelLink> link) : m_link(std::move(link)) {}

    void progressPosition(int position) override
    {
        // Each lambda holds its own copy of the shared link, so the link stays alive until the
        // queued call has run.
        m_link->post([link = m_link, position] {
            if (TBatchPanel *p = link->panel)
                p->m_status->progressBar()->setValue(position);
        });
    }
    void rowStarted(const TBatchItem &item, int index, int count) override
    {
        // item is captured by value, so the queued call uses its own copy of the row's data.
        m_link->post([link = m_link, item, index, count] {
            TBatchPanel *p = link->panel;
            if (!p)
                return;
            if (p->m_progress)
                p->m_progress->showRunProgress(index, count, item.caption);
            // The output folder is read again from OutputFolder at each row start, so the question
            // at the end opens the folder in use.
            p->m_batchOutputDir = OutputFolder.get() + QLatin1Char('/');
            p->m_status->setPanelText(0, Strings[ConvertingStatusText]);
            p->m_status->setPanelText(1, item.caption);
            // Rows are found by their id, not by their position, because the list can be re-sorted
            // after the run was built.
            p->m_model->setIcon(p->m_model->indexOfId(item.id), rowicon::Converting);
        });
    }
    void rowMarked(quint64 id, int icon, const QString &status) override
    {
        m_link->post([link = m_link, id, icon, status] {
            if (TBatchPanel *p = link->panel) {
                const int row = p->m_model->indexOfId(id);
                p->m_model->setIcon(row, icon);
                p->m_model->setSubItem(row, rowfield::Status, status);
            }
        });
    }
    void rowResult(quint64 id, const QString &outputFile, const QString &finishTime) override
    {
        m_link->post([link = m_link, id, outputFile, finishTime] {
            if (TBatchPanel *p = link->panel)
                p->m_model->setResult(p->m_model->indexOfId(id), outputFile, finishTime);
        });
    }

private:
    std::shared_ptr<TBatchPanelLink> m_link;
};

// The panel pointer is set on the link first. The two hooks default to the real printer cleanup
// and ConvertDocument, and can be replaced. ButtonEnable comes last because it reads the model and
// the view's selection, which setUpList creates.
TBatchPanel::TBatchPanel(TStatusPanels *status, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TBatchPanel>())
    , m_status(status)
    , m_link(std::make_shared<TBatchPanelLink>())
{
    m_link->panel = this;
    endPrinterHelpers = [] { EndPrinterHelpers(); };
    convert = ConvertDocument;
    ui->setupUi(this);
    setUpList();
    setUpEmptyPanel();
    setUpMenus();
    ButtonEnable();
}

TBatchPanel::~TBatchPanel()
{
    // A panel closed during a run gives the batch turn back, so the turn is not left held.
    if (m_runActive)
        ConversionTurn::give(ConversionTurn::Holder::Batch);
    // After this, post does nothing, and any call already queued finds a null panel.
    QMutexLocker lock(&m_link->mutex);
    m_link->panel = nullptr;
}

void TBatchPanel::setUpList()
{
    // An arrow, not a text: the narrow button opens the list-file menu.
    ui->sbrecentfile->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_model = new TDocumentListModel(this);
    // The model asks for icons by number; ItemIcon draws them and caches them.
    m_model->setPictures([](int index) { return QVariant(ItemIcon(index)); });
    ui->lvFiles->setModel(m_model);
    ui->lvFiles->header()->setSectionsClickable(true);
    // Starting widths, one per column, in pixels.
    const int widths[] = {200, 100, 100, 200, 300};
    for (int column = 0; column < TDocumentListModel::ColumnCount; ++column)
        ui->lvFiles->header()->resizeSection(column, widths[column]);

    // Information takes whatever width the other columns leave: a failure's reason is long.
    connect(ui->lvFiles->header(), &QHeaderView::sectionResized, this, [this](int column) {
        // Resizing Information itself is skipped, so the refit does not set off another refit.
        if (column != InformationColumn)
            fitInformationColumn();
    });
    connect(ui->lvFiles->header(), &QHeaderView::sectionClicked, this, &TBatchPanel::lvFilesColumnClick);
    connect(ui->lvFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &) { lvFilesSelectionChanged(!selected.isEmpty()); });
    connect(ui->lvFiles, &QTreeView::doubleClicked, this, [this] { actOpenExecute(); });
    // The count in the status bar follows every change of the list.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TBatchPanel::showListStatus);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TBatchPanel::showListStatus);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TBatchPanel::showListStatus);
    // Resizes and mouse releases on the list's viewport go to eventFilter.
    ui->lvFiles->viewport()->installEventFilter(this);
    connect(ui->btnadd, &QPushButton::clicked, this, &TBatchPanel::btnaddClick);
    connect(ui->btnadddir, &QPushButton::clicked, this, &TBatchPanel::actAddDirExecute);
    connect(ui->actRemove, &QPushButton::clicked, this, &TBatchPanel::actRemoveClick);
    connect(ui->actClear, &QPushButton::clicked, this, &TBatchPanel::actClearClick);
}

// The width of Information is the viewport's width minus all other columns, but never below
// InformationMinimumWidth. For example, with other columns of 600 pixels in total, a viewport 1000
// pixels wide gives 400.
void TBatchPanel::fitInformationColumn()
{
    QHeaderView *header = ui->lvFiles->header();
    int others = 0;
    for (int column = 0; column < TDocumentListModel::ColumnCount; ++column) {
        if (column != InformationColumn)
            others += header->sectionSize(column);
    }
    const int width = std::max(InformationMinimumWidth, ui->lvFiles->viewport()->width() - others);
    // Resizes only on a real change, so no sectionResized signal is sent for nothing.
    if (width != header->sectionSize(InformationColumn))
        header->resizeSection(InformationColumn, width);
}

QTreeView *TBatchPanel::lvFiles() const
{
    return ui->lvFiles;
}

QWidget *TBatchPanel::panelempty() const
{
    return ui->Panelempty;
}

QWidget *TBatchPanel::lastInTabOrder() const
{
    return ui->lvFiles;
}

void TBatchPanel::setUpEmptyPanel()
{
    // The placeholder takes the list's base colour and grey text, so it looks like the empty list
    // itself.
    QPalette palette = ui->Panelempty->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    ui->Panelempty->setPalette(palette);
    ui->Imageempty->setPixmap(EmptyListPicture());
    // Clicks on these labels are told apart in eventFilter by object name.
    for (QLabel *label : {ui->Imageempty, ui->Labelempty, ui->Label9, ui->lbrecommendlink})
        label->installEventFilter(this);
}

void TBatchPanel::setUpMenus()
{
    m_popFiles = new QMenu(this);
    m_popFiles->setObjectName(QStringLiteral("popFiles"));
    m_popFiles->addActions({ui->popOpen, ui->popAdd, ui->popAddFolder, ui->popRemove, ui->popClear});
    m_popFiles->addSeparator();
    m_popFiles->addActions({ui->actRemoveFailedItems, ui->actRemoveSuccededItems, ui->actSaveLogAs});
    m_popFiles->setDefaultAction(ui->popOpen);
    ui->popRemove->setShortcut(QKeySequence::Delete);
    // Delete removes rows while the focus is anywhere in the list. The action has to be added to
    // the list for its shortcut to work there.
    ui->popRemove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ui->lvFiles->addAction(ui->popRemove);

    connect(ui->popOpen, &QAction::triggered, this, &TBatchPanel::actOpenExecute);
    // These menu items click the matching buttons, so the menu and the button run the same slot.
    connect(ui->popAdd, &QAction::triggered, ui->btnadd, &QPushButton::click);
    connect(ui->popAddFolder, &QAction::triggered, this, &TBatchPanel::actAddDirExecute);
    connect(ui->popRemove, &QAction::triggered, ui->actRemove, &QPushButton::click);
    connect(ui->popClear, &QAction::triggered, ui->actClear, &QPushButton::click);
    connect(ui->actRemoveFailedItems, &QAction::triggered, this, &TBatchPanel::actRemoveFailedItemsExecute);
    connect(ui->actRemoveSuccededItems, &QAction::triggered, this, &TBatchPanel::actRemoveSuccededItemsExecute);
    connect(ui->actSaveLogAs, &QAction::triggered, this, &TBatchPanel::actSaveLogAsExecute);
    connect(ui->lvFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popFiles->popup(ui->lvFiles->viewport()->mapToGlobal(at)); });

    m_popListFile = new QMenu(this);
    m_popListFile->setObjectName(QStringLiteral("poplistfile"));
    m_popListFile->addActions({ui->ImportList1, ui->ExportList1});
    connect(ui->ImportList1, &QAction::triggered, this, &TBatchPanel::ImportList1Click);
    connect(ui->ExportList1, &QAction::triggered, this, &TBatchPanel::ExportList1Click);
    connect(ui->sbrecentfile, &QPushButton::clicked, this, [this] { m_popListFile->popup(QCursor::pos()); });
}

void TBatchPanel::setProgressWindow(TfrmAddDirProgressing *window)
{
    // Disconnects the old window, so its Cancel no longer reaches this panel.
    if (m_progress)
        disconnect(m_progress, nullptr, this, nullptr);
    m_progress = window;
    if (window)
        connect(window, &TfrmAddDirProgressing::cancelClicked, this, &TBatchPanel::Button1Click);
}

void TBatchPanel::setConvertButton(QAbstractButton *button)
{
    m_convert = button;
    if (button)
        connect(button, &QAbstractButton::clicked, this, &TBatchPanel::sbtSorvaneAsClick);
}

void TBatchPanel::registerDropTarget(QWidget *window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool TBatchPanel::progressVisible() const
{
    return m_progress && m_progress->isVisible();
}

// ---- the list ----

void TBatchPanel::AddDocument(const QString &path)
{
    // Paths that MakeDocumentRow rejects add nothing. Unlike AddDocuments, a single add is not
    // sorted.
    if (auto row = MakeDocumentRow(path, Strings[WaitingText]))
        m_model->appendRows({*row});
}

void TBatchPanel::AddDocuments(const QStringList &paths)
{
    WaitCursor hourglass;
    QList<TDocumentRow> rows;
    rows.reserve(paths.size());
    for (const QString &path : paths) {
        if (auto row = MakeDocumentRow(path, Strings[WaitingText]))
            rows << std::move(*row);
    }
    // All rows are appended in one call. They are sorted only when a column sort is active.
    m_model->appendRows(std::move(rows));
    ApplySort(m_sortColumn);
}

void TBatchPanel::Removefilehaslisted()
{
    m_model->Removefilehaslisted();
}

QList<int> TBatchPanel::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : ui->lvFiles->selectionModel()->selectedRows())
        rows << index.row();
    // Sorted ascending, so callers can walk the rows backwards when removing them.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TBatchPanel::ButtonEnable()
{
    // While the progress window is shown, every menu action is off. The buttons are left as they
    // are.
    if (progressVisible()) {
        for (QAction *a : {ui->popOpen, ui->popAdd, ui->popAddFolder, ui->popRemove, ui->popClear, ui->actRemoveFailedItems,
                           ui->actRemoveSuccededItems, ui->actSaveLogAs})
            a->setEnabled(false);
        return;
    }
    const bool selected = ui->lvFiles->selectionModel()->hasSelection();
    const bool filled = m_model->rowCount() > 0;
    ui->actRemove->setEnabled(selected);
    ui->popOpen->setEnabled(selected);
    ui->popRemove->setEnabled(selected);
    ui->actClear->setEnabled(filled);
    ui->popClear->setEnabled(filled);
    ui->popAdd->setEnabled(true);
    ui->popAddFolder->setEnabled(true);
    for (QAction *a : {ui->actRemoveFailedItems, ui->actRemoveSuccededItems, ui->actSaveLogAs})
        a->setEnabled(filled);
}

void TBatchPanel::ApplySort(int column)
{
    if (!m_sortActive)
        return;
    m_model->setSortMark(column, m_sortAscending ? rowicon::SortAscending : rowicon::SortDescending);
    m_model->sortRows(column, m_sortAscending);
}

void TBatchPanel::lvFilesColumnClick(int column)
{
    // The old arrow is cleared first. Clicking the same column again flips the direction; a new
    // column starts ascending. For example, two clicks on one column give ascending, then
    // descending.
    m_model->setSortMark(m_sortColumn, -1);
    if (column == m_sortColumn) {
        m_sortAscending = !m_sortAscending;
    } else {
        m_sortAscending = true;
        m_sortColumn = column;
    }
    m_sortActive = true;
    ApplySort(m_sortColumn);
}

void TBatchPanel::resetList()
{
    // Back to no sort: the arrow is removed and the direction and column return to their start
    // values.
    m_model->setSortMark(m_sortColumn, -1);
    m_sortActive = false;
    m_sortColumn = 0;
    m_sortAscending = false;
    m_model->clear();
}

void TBatchPanel::showListStatus()
{
    ui->Panelempty->setVisible(m_model->rowCount() == 0);
    // During a run the status texts are left to the run's reports.
    if (!m_runActive)
        lvFilesSelectionChanged(!selectedRows().isEmpty());
}

void TBatchPanel::lvFilesSelectionChanged(bool becameSelected)
{
    ButtonEnable();
    if (progressVisible())
        return;
    const QList<int> rows = selectedRows();
    if (becameSelected) {
        // With one row selected, its caption goes in panel 1; with several, panel 1 is empty.
        // Panel 0 shows the count, such as "3" followed by DocumentsSelectedText.
        m_status->setPanelText(1, rows.size() == 1 ? m_model->row(rows.constFirst()).caption : QString());
        m_status->setPanelText(0, QString::number(rows.size()) + QLatin1Char(' ') + Strings[DocumentsSelectedText]);
    } else {
        m_status->setPanelText(1, QString());
        m_status->setPanelText(0,
                               Strings[TotalText] + QLatin1Char(' ') + QString::number(m_model->rowCount())
                                   + QLatin1Char(' ') + Strings[DocumentsInListText] + QLatin1Char(' '));
    }
}

void TBatchPanel::actOpenExecute()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // Opens the current row when it is among the selected rows, otherwise the lowest selected row.
    const int row = ui->lvFiles->currentIndex().isValid() && rows.contains(ui->lvFiles->currentIndex().row())
        ? ui->lvFiles->currentIndex().row()
        : rows.constFirst();
    platform::DesktopShell::instance().open(m_model->row(row).subItem(rowfield::FullPath));
}

void TBatchPanel::actRemoveClick()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // Removing from the highest row down keeps the lower indexes valid. Rows 1 and 4 are removed
    // as 4, then 1.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        m_model->removeRowAt(*it);
    ButtonEnable();
}

void TBatchPanel::actClearClick()
{
    if (m_model->rowCount() > 0) {
        m_model->clear();
        ButtonEnable();
        return;
    }
    UserPrompt::current().inform(this, Strings[MessageCaptionText], Strings[ListAlreadyEmptyText]);
}

// ---- adding ----

void TBatchPanel::btnaddClick()
{
    // SecuritySet may be null. The path is trimmed only to test whether it is empty; the untrimmed
    // path is what gets passed on.
    const QString last = SecuritySet ? SecuritySet->hloadpdfpath.trimmed() : QString();
    const QStringList chosen = AskDocuments(this, last.isEmpty() ? QString() : SecuritySet->hloadpdfpath);
    if (!chosen.isEmpty()) {
        if (SecuritySet)
            SecuritySet->hloadpdfpath = chosen.constFirst();
        AddDocuments(chosen);
    }
    // Runs even when the dialog was cancelled.
    Removefilehaslisted();
    ButtonEnable();
}

QStringList TBatchPanel::ScanFolderPaths(const QString &folder, const QString &mask, bool subfolders)
{
    QElapsedTimer clock;
    clock.start();
    const QStringList masks = SplitMasks(mask);
    TFolderScan scan(masks, [this, &clock](const QString &path) {
        // The progress window appears only after the scan has taken more than a second, and then
        // shows each path. processEvents keeps the window drawn and lets Cancel set ScanCancelled.
        // When the callback returns false, the scan stops.
        if (clock.elapsed() > 1000 && m_progress) {
            if (!m_progress->isVisible())
                m_progress->show();
            m_progress->fileName()->setText(path);
        }
        QCoreApplication::processEvents();
        return !(m_progress && m_progress->ScanCancelled);
    });
    // A mask text with no masks in it scans nothing and gives an empty list.
    if (!masks.isEmpty())
        scan.ScanFolder(folder, subfolders);
    return scan.found();
}

void TBatchPanel::actAddDirExecute()
{
    // SelectAddFolder updates the three remembered values only when it returns true.
    if (!SelectAddFolder(this, LastAddFolder, LastAddMask, LastAddSubfolders))
        return;
    // Reset before the scan, so a Cancel from an earlier scan does not stop this one.
    if (m_progress)
        m_progress->ScanCancelled = false;
    const QStringList found = ScanFolderPaths(LastAddFolder, LastAddMask, LastAddSubfolders);
    if (m_progress)
        m_progress->fileName()->setText(Strings[AddingFoundDocumentsText]);
    // Lets the new text be drawn before the possibly long add.
    QCoreApplication::processEvents();
    AddDocuments(found);
    if (m_progress && m_progress->isVisible())
        m_progress->hide();
    Removefilehaslisted();
    ButtonEnable();
}

void TBatchPanel::FileDrag(const QStringList &paths)
{
    QStringList taken;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Only existing files of the accepted kinds are taken; dropped folders are ignored.
        if (info.isFile() && IsAcceptedDocument(path))
            taken << path;
    }
    AddDocuments(taken);
}

void TBatchPanel::Label9Click()
{
    // Adds the four demo documents from the program's own folder.
    for (const char *name : {"Demo(Word).doc", "Demo(rtf).rtf", "Demo(wri).wri", "Demo(txt).txt"})
        AddDocument(platform::ProgramFile(QString::fromLatin1(name)));
    Removefilehaslisted();
    ButtonEnable();
}

bool TBatchPanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == ui->lvFiles->viewport())
            fitInformationColumn();
        break;
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        // Any drag that carries URLs is accepted on entry; the sorting out happens at the drop.
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QStringList paths;
        for (const QUrl &url : drop->mimeData()->urls()) {
            // URLs that are not local files are left out.
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
        drop->acceptProposedAction();
        FileDrag(paths);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // A release of another mouse button on the list only refreshes the buttons; on the labels
        // it does nothing.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton) {
            if (watched == ui->lvFiles->viewport() && !progressVisible())
                ButtonEnable();
            break;
        }
        const QString name = watched->objectName();
        // A click on the placeholder's picture or text acts as the Add button. Returning true
        // consumes the event.
        if (name == QLatin1String("Imageempty") || name == QLatin1String("Labelempty")) {
            ui->btnadd->click();
            return true;
        }
        if (name == QLatin1String("Label9")) {
            Label9Click();
            return true;
        }
        if (name == QLatin1String("lbrecommendlink")) {
            Q_EMIT userGuideRequested();
            return true;
        }
        if (watched == ui->lvFiles->viewport() && !progressVisible())
            ButtonEnable();
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- result log and list files ----

void TBatchPanel::actSaveLogAsExecute()
{
    // A name typed without an extension gets ".csv".
    const QString file = AskSaveFile(this, QStringLiteral("CSV File (*.csv);;TXT File (*.txt);;All File (*)"),
                                     QStringLiteral("csv"));
    if (file.isEmpty())
        return;
    QString error;
    if (!SaveResultLog(file, m_model->rows(), &error)) {
        UserPrompt::current().warn(this, Strings[MessageCaptionText], error);
        return;
    }
    const auto answer = UserPrompt::current().ask(this, QMessageBox::Question, Strings[ResultLogSavedText],
                                                  Strings[OpenSavedResultLogText], QMessageBox::Yes | QMessageBox::No,
                                                  QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        platform::DesktopShell::instance().open(file);
}

void TBatchPanel::ExportList1Click()
{
    QStringList paths;
    for (const TDocumentRow &row : m_model->rows())
        paths << row.subItem(rowfield::FullPath);
    const QString file = AskSaveFile(this, QStringLiteral("Text File (*.txt)"), QStringLiteral("txt"));
    if (file.isEmpty())
        return;
    QString error;
    if (!WriteListFile(file, paths, &error))
        UserPrompt::current().warn(this, Strings[MessageCaptionText], error);
}

void TBatchPanel::ImportList1Click()
{
    const QString file = AskOpenFile(this, QStringLiteral("Text File (*.txt)"), QStringLiteral("txt"));
    if (file.isEmpty())
        return;
    QStringList paths;
    QString error;
    if (!ReadListFile(file, &paths, &error)) {
        UserPrompt::current().warn(this, Strings[MessageCaptionText], file + QStringLiteral(": ") + error);
        return;
    }
    // The list is cleared only after the file has been read, so a failed import keeps the current
    // list.
    m_model->clear();
    AddDocuments(paths);
}

void TBatchPanel::removeRowsWithIcon(int icon)
{
    // Walks backwards, so each removal leaves the rows still to be checked at their indexes.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        if (m_model->row(row).icon == icon)
            m_model->removeRowAt(row);
    }
    ButtonEnable();
}

void TBatchPanel::actRemoveFailedItemsExecute()
{
    removeRowsWithIcon(rowicon::Failed);
}

void TBatchPanel::actRemoveSuccededItemsExecute()
{
    removeRowsWithIcon(rowicon::Converted);
}

// ---- the batch run ----

void TBatchPanel::SetBatchControlsEnabled(bool enabled)
{
    SetControlsEnabled({ui->btnadd, ui->btnadddir, ui->sbrecentfile, ui->actRemove, ui->actClear}, enabled);
    if (m_convert)
        m_convert->setEnabled(enabled);
    for (QAction *a : {ui->popOpen, ui->popAdd, ui->popAddFolder, ui->popRemove, ui->popClear})
        a->setEnabled(enabled);
}

// The steps run in this order: end the printer helpers, reclaim the exchange files, reset the
// rows, ask for the folder, show the progress window, disable the controls, wait for the turn,
// then start the worker. Leaving before the turn is taken needs no cleanup beyond the controls and
// the window.
void TBatchPanel::sbtSorvaneAsClick()
{
    // A second click during a run is ignored.
    if (m_runActive)
        return;
    if (endPrinterHelpers)
        endPrinterHelpers();
    // When ReclaimExchangeFiles gives a value, the run does not start, and that value is shown
    // after WorkFolderTakenText.
    if (const auto otherProduct = ReclaimExchangeFiles()) {
        UserPrompt::current().inform(this, QStringLiteral("information"), Strings[WorkFolderTakenText] + *otherProduct);
        return;
    }
    // Each row's icon is worked out again from its path and its status is cleared, so marks from
    // an earlier run go away.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        m_model->setIcon(row, IconForDocument(m_model->row(row).subItem(rowfield::FullPath), rowicon::WordTemplate));
        m_model->setSubItem(row, rowfield::Status, QString());
    }
    const int n = m_model->rowCount();
    // For 5 documents the bar runs from 0 to 4; an empty list gives 0 to 0.
    m_status->progressBar()->setRange(0, std::max(0, n - 1));
    m_status->progressBar()->setValue(0);

    QString folder = OfferedOutputFolder();
    // A cancel here leaves the rows already reset.
    if (!BrowseForFolder(window(), Strings[ChooseBookFolderText], folder))
        return;
    UseOutputFolder(folder);
    m_batchOutputDir = folder + QLatin1Char('/');

    if (m_progress) {
        m_progress->setWindowTitle(Strings[ConvertingDocumentsText]);
        m_progress->fileName()->setText(Strings[PreparingConversionText]);
        // Both places take n, so 5 documents show "(5/5)".
        m_progress->labelSorvane()->setText(Strings[ConvertingText] + QStringLiteral(" (%1/%1)").arg(n));
        m_progress->fileName()->setToolTip(QString());
        // The bar counts the run's documents done, not the wait for one.
        m_progress->progressBar()->setRange(0, std::max(n, 1));
        m_progress->progressBar()->setValue(0);
        m_progress->show();
    }
    SetBatchControlsEnabled(false);
    // The controls are off during the wait, so the list cannot change. A failed wait turns them
    // back on.
    if (!waitForConversionTurn()) {
        if (m_progress)
            m_progress->hide();
        SetBatchControlsEnabled(true);
        ButtonEnable();
        return;
    }

    // The worker gets a snapshot of the rows as they are now.
    const QList<TBatchItem> items = BatchItems(m_model->rows());
    m_runActive = true;
    m_runSize = int(items.size());
    m_stopRequested = false;
    // A fresh Cancellation for each run, shared by the panel and the worker.
    m_runStop = std::make_shared<Cancellation>();
    auto view = std::make_shared<TBatchRunViewQueued>(m_link);
    auto *worker = new TRunning(items, folder, view, convert, m_runStop);
    // The queued connection makes runEnd run on the panel's thread. deleteLater frees the worker
    // after it finishes.
    connect(worker, &QThread::finished, this, &TBatchPanel::runEnd, Qt::QueuedConnection);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

bool TBatchPanel::waitForConversionTurn()
{
    // When the turn is free it is taken without any wait.
    if (ConversionTurn::take(ConversionTurn::Holder::Batch))
        return true;
    // The hot directory's worker is finishing its last document after Stop.
    const QString waiting = Strings[WaitingForHotDirectoryText];
    if (m_progress)
        m_progress->fileName()->setText(waiting);
    m_status->setPanelText(0, waiting);
    bool cancelled = false;
    const bool taken = WaitHandlingEvents(
        [this, &cancelled] {
            if (ConversionTurn::take(ConversionTurn::Holder::Batch))
                return true;
            // Cancel in the progress window sets ScanCancelled. That also ends the wait, and
            // cancelled tells this end apart from a taken turn.
            cancelled = m_progress && m_progress->ScanCancelled;
            return cancelled;
        },
        turnWaitLimit);
    m_status->setPanelText(0, QString());
    if (!taken)
        UserPrompt::current().warn(m_progress ? static_cast<QWidget *>(m_progress) : this, Strings[MessageCaptionText],
                                   Strings[HotDirectoryStillConvertingText]);
    // A cancel gives false even if the wait itself reported success.
    if (!taken || cancelled)
        return false;
    if (m_progress)
        m_progress->fileName()->setText(Strings[PreparingConversionText]);
    return true;
}

void TBatchPanel::runEnd()
{
    m_runActive = false;
    // The turn is given back before anything else.
    ConversionTurn::give(ConversionTurn::Holder::Batch);
    const bool cancelled = m_runStop && m_runStop->isRequested();
    if (cancelled) {
        // Whatever a stopped document left open: its turn with the engine, its printer side.
        FreeWordObject();
        if (endPrinterHelpers)
            endPrinterHelpers();
    }
    if (m_progress) {
        m_progress->hide();
        // Turns Cancel back on after Button1Click turned it off.
        m_progress->button1()->setEnabled(true);
    }
    m_status->progressBar()->setValue(0);
    SetBatchControlsEnabled(true);
    m_status->setPanelText(0, QString());
    m_status->setPanelText(1, QString());
    ButtonEnable();
    // With askAfterRun off there is no question, but runEnded is still sent.
    if (!askAfterRun) {
        Q_EMIT runEnded();
        return;
    }
    const auto &rows = m_model->rows();
    const auto converted = std::count_if(rows.cbegin(), rows.cend(),
                                         [](const TDocumentRow &r) { return r.icon == rowicon::Converted; });
    const auto failed =
        std::count_if(rows.cbegin(), rows.cend(), [](const TDocumentRow &r) { return r.icon == rowicon::Failed; });
    // After requestStop nothing is asked. After a cancel, the question comes only if at least one
    // book was made. For example, cancelled with 2 of 5 converted, RunCancelledText is filled with
    // 2 and 5.
    bool ask = !m_stopRequested;
    if (ask && cancelled)
        ask = converted > 0;
    if (ask) {
        // After Cancel the question says so, and how far the run got; after failures, how
        // many books were made and how many documents failed.
        QString text = Strings[AllDocumentsProcessedText];
        if (cancelled)
            text = FillText(Strings[RunCancelledText], {QString::number(converted), QString::number(m_runSize)});
        else if (failed > 0)
            text = FillText(Strings[RunEndedWithFailuresText], {QString::number(converted), QString::number(failed)});
        const auto answer = UserPrompt::current().ask(this, QMessageBox::Question, Strings[MessageCaptionText], text,
                                                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        // OK opens the output folder of the last row started.
        if (answer == QMessageBox::Ok)
            platform::DesktopShell::instance().open(m_batchOutputDir);
    }
    Q_EMIT runEnded();
}

void TBatchPanel::Button1Click()
{
    // With no run active there is nothing for this panel to stop.
    if (!m_runActive) {
        // During a folder scan the button only stops the scan (the window's own flag).
        return;
    }
    // The run ends by itself within moments (its printer wait and converters are ended);
    // its end hides this window. Nothing waits here, so the window stays usable and a close
    // meanwhile finds no wait of Cancel's in its way.
    m_runStop->request();
    if (m_progress)
        m_progress->button1()->setEnabled(false);
}

void TBatchPanel::requestStop()
{
    // Marks the stop as coming from outside, so runEnd asks nothing.
    m_stopRequested = true;
    if (m_runStop)
        m_runStop->request();
}

// Called on a timer tick to keep the placeholder, the status bar's progress and the Export and
// convert controls in step with the list.
void TBatchPanel::TimerstaTimer()
{
    ui->Panelempty->setVisible(m_model->rowCount() == 0);
    m_status->progressBar()->setVisible(progressVisible());
    if (!progressVisible()) {
        const bool filled = m_model->rowCount() > 0;
        ui->ExportList1->setEnabled(filled);
        if (m_convert)
            m_convert->setEnabled(filled);
    }
}
