#include "gui/batch/tbatchpanel.h"

#include "batch/batchrun.h"
#include "batch/documentlistmodel.h"
#include "batch/folderscan.h"
#include "batch/resultlog.h"
#include "conversion/conversionturn.h"
#include "conversion/documentconversion.h"
#include "conversion/printerhandshake.h"
#include "conversion/wordobject.h"
#include "gui/batch/batchdialogs.h"
#include "gui/batch/itemicons.h"
#include "gui/batch/tfrmselectdir.h"
#include "gui/batch/trunning.h"
#include "gui/dialogs/userprompt.h"
#include "gui/mainwindow/statuspanels.h"
#include "gui/mainwindow/tfrmadddirprogressing.h"
#include "gui/util/browseforfolder.h"
#include "lang/filltext.h"
#include "lang/languagestrings.h"
#include "platform/desktopshell.h"
#include "platform/programfile.h"
#include "printer/printerhelpers.h"
#include "runlog/runlog.h"
#include "settings/securityset.h"
#include "workfolder/exchangefiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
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
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

// The panel as the run's threads reach it: every report becomes a queued call on the
// panel's thread, and none is made once the panel is gone.
struct TBatchPanelLink {
    QMutex mutex;
    TBatchPanel *panel = nullptr;

    template <typename F>
    void post(F &&f)
    {
        QMutexLocker lock(&mutex);
        if (panel)
            QMetaObject::invokeMethod(panel, std::forward<F>(f), Qt::QueuedConnection);
    }
};

namespace {

// The end-of-run question after Cancel: converted and run counts.
constexpr int RunCancelledText = 127;
constexpr auto RecommendPage = "https://www.korvena.com/";

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QAction *MakeAction(QMenu *menu, const char *name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QLabel *MakeLink(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: #1a5fb4; text-decoration: underline;"));
    return label;
}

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
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// What the run reports, carried over to the panel.
class TBatchRunViewQueued : public TBatchRunView {
public:
    explicit TBatchRunViewQueued(std::shared_ptr<TBatchPanelLink> link) : m_link(std::move(link)) {}

    void progressPosition(int position) override
    {
        m_link->post([link = m_link, position] {
            if (TBatchPanel *p = link->panel)
                p->m_status->progressBar()->setValue(position);
        });
    }
    void rowStarted(const TBatchItem &item, int index, int count) override
    {
        m_link->post([link = m_link, item, index, count] {
            TBatchPanel *p = link->panel;
            if (!p)
                return;
            if (p->m_progress)
                p->m_progress->labelSorvane()->setText(Strings[126] + QStringLiteral(" (%1/%2)- ").arg(index + 1).arg(count)
                                                       + item.caption);
            p->m_batchOutputDir = OutputFolder.get() + QLatin1Char('/');
            p->m_status->setPanelText(0, Strings[112]);
            p->m_status->setPanelText(1, item.caption);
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
    void waitStarted() override { bar([](QProgressBar *b) { b->setValue(1); }); }
    void waitStep() override
    {
        bar([](QProgressBar *b) { b->setValue(b->value() >= b->maximum() ? 1 : b->value() + 1); });
    }
    void waitFinished() override { bar([](QProgressBar *b) { b->setValue(b->maximum()); }); }

private:
    template <typename F>
    void bar(F f)
    {
        m_link->post([link = m_link, f] {
            if (TBatchPanel *p = link->panel; p && p->m_progress)
                f(p->m_progress->progressBar());
        });
    }
    std::shared_ptr<TBatchPanelLink> m_link;
};

TBatchPanel::TBatchPanel(TStatusPanels *status, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
    , m_link(std::make_shared<TBatchPanelLink>())
{
    setObjectName(QStringLiteral("Panelbatch"));
    m_link->panel = this;
    endPrinterHelpers = [] { EndPrinterHelpers(); };
    convert = [](const QString &path, const ConversionHooks &hooks) { ConvertDocument(path, hooks); };
    buildList();
    buildMenus();
    ButtonEnable();
}

TBatchPanel::~TBatchPanel()
{
    if (m_runActive)
        ConversionTurn::give(ConversionTurn::Holder::Batch);
    QMutexLocker lock(&m_link->mutex);
    m_link->panel = nullptr;
}

void TBatchPanel::buildList()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *buttons = new QHBoxLayout;
    m_btnadd = MakeButton(this, "btnadd", QStringLiteral("&Add"));
    // An arrow, not a text: the narrow button opens the list-file menu.
    m_sbrecentfile = MakeButton(this, "sbrecentfile", QString());
    m_sbrecentfile->setIcon(m_sbrecentfile->style()->standardIcon(QStyle::SP_ArrowDown));
    m_sbrecentfile->setFixedWidth(24);
    m_btnadddir = MakeButton(this, "btnadddir", QStringLiteral("Add &Folder"));
    m_actRemove = MakeButton(this, "actRemove", QStringLiteral("&Remove"));
    m_actClear = MakeButton(this, "actClear", QStringLiteral("&Clear"));
    buttons->setSpacing(0);
    buttons->addWidget(m_btnadd);
    buttons->addWidget(m_sbrecentfile);
    buttons->addSpacing(6);
    buttons->addWidget(m_btnadddir);
    buttons->addSpacing(6);
    buttons->addWidget(m_actRemove);
    buttons->addSpacing(6);
    buttons->addWidget(m_actClear);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *area = new QWidget(this);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 4, 0, 0);
    m_model = new TDocumentListModel(this);
    m_model->setPictures([](int index) { return QVariant(ItemIcon(index)); });
    m_list = new QTreeView(area);
    m_list->setObjectName(QStringLiteral("lvFiles"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setItemsExpandable(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAcceptDrops(false);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    const int widths[] = {200, 100, 100, 200, 300};
    for (int column = 0; column < TDocumentListModel::ColumnCount; ++column)
        m_list->header()->resizeSection(column, widths[column]);
    grid->addWidget(m_list, 0, 0);
    buildEmptyPanel(area);
    grid->addWidget(m_empty, 0, 0);
    layout->addWidget(area, 1);

    connect(m_list->header(), &QHeaderView::sectionClicked, this, &TBatchPanel::lvFilesColumnClick);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &) { lvFilesSelectionChanged(!selected.isEmpty()); });
    connect(m_list, &QTreeView::doubleClicked, this, [this] { actOpenExecute(); });
    // The count in the status bar follows every change of the list.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TBatchPanel::showListStatus);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TBatchPanel::showListStatus);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TBatchPanel::showListStatus);
    m_list->viewport()->installEventFilter(this);
    connect(m_btnadd, &QPushButton::clicked, this, &TBatchPanel::btnaddClick);
    connect(m_btnadddir, &QPushButton::clicked, this, &TBatchPanel::actAddDirExecute);
    connect(m_actRemove, &QPushButton::clicked, this, &TBatchPanel::actRemoveClick);
    connect(m_actClear, &QPushButton::clicked, this, &TBatchPanel::actClearClick);
}

QWidget *TBatchPanel::lastInTabOrder() const
{
    return m_list;
}

void TBatchPanel::buildEmptyPanel(QWidget *host)
{
    m_empty = new QWidget(host);
    m_empty->setObjectName(QStringLiteral("Panelempty"));
    m_empty->setAutoFillBackground(true);
    QPalette palette = m_empty->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    m_empty->setPalette(palette);

    auto *layout = new QVBoxLayout(m_empty);
    layout->addStretch();
    auto *picture = new QLabel(m_empty);
    picture->setObjectName(QStringLiteral("Imageempty"));
    picture->setPixmap(EmptyListPicture());
    picture->setAlignment(Qt::AlignCenter);
    picture->setCursor(Qt::PointingHandCursor);
    auto *text = new QLabel(QStringLiteral("The list is empty. Please add some doc documents to begin ..."), m_empty);
    text->setObjectName(QStringLiteral("Labelempty"));
    text->setAlignment(Qt::AlignCenter);
    text->setCursor(Qt::PointingHandCursor);
    layout->addWidget(picture);
    layout->addWidget(text);

    auto *demo = new QHBoxLayout;
    auto *see = new QLabel(QStringLiteral("See"), m_empty);
    see->setObjectName(QStringLiteral("lbsee"));
    QLabel *demoLink = MakeLink(m_empty, "Label9", QStringLiteral("Demo"));
    auto *recommend = new QLabel(QStringLiteral("Recommend:"), m_empty);
    recommend->setObjectName(QStringLiteral("lbrecommend"));
    QLabel *recommendLink = MakeLink(m_empty, "lbrecommendlink", QStringLiteral("More from Korvena"));
    demo->addStretch();
    demo->addWidget(see);
    demo->addWidget(demoLink);
    demo->addSpacing(24);
    demo->addWidget(recommend);
    demo->addWidget(recommendLink);
    demo->addStretch();
    layout->addLayout(demo);
    layout->addStretch();
    for (QLabel *label : {picture, text, demoLink, recommendLink})
        label->installEventFilter(this);
}

void TBatchPanel::buildMenus()
{
    m_popFiles = new QMenu(this);
    m_popFiles->setObjectName(QStringLiteral("popFiles"));
    m_popOpen = MakeAction(m_popFiles, "popOpen", QStringLiteral("&Open"));
    m_popFiles->setDefaultAction(m_popOpen);
    m_popAdd = MakeAction(m_popFiles, "popAdd", QStringLiteral("&Add"));
    m_popAddFolder = MakeAction(m_popFiles, "popAddFolder", QStringLiteral("Add &Folder"));
    m_popRemove = MakeAction(m_popFiles, "popRemove", QStringLiteral("&Remove"));
    m_popRemove->setShortcut(QKeySequence::Delete);
    m_popRemove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_list->addAction(m_popRemove);
    m_popClear = MakeAction(m_popFiles, "popClear", QStringLiteral("&Clear"));
    m_popFiles->addSeparator();
    m_actRemoveFailed = MakeAction(m_popFiles, "actRemoveFailedItems", QStringLiteral("R&emove Failed Items"));
    m_actRemoveSucceeded = MakeAction(m_popFiles, "actRemoveSuccededItems", QStringLiteral("Re&move Succeeded Items"));
    m_actSaveLog = MakeAction(m_popFiles, "actSaveLogAs", QStringLiteral("Save Log As..."));

    connect(m_popOpen, &QAction::triggered, this, &TBatchPanel::actOpenExecute);
    connect(m_popAdd, &QAction::triggered, m_btnadd, &QPushButton::click);
    connect(m_popAddFolder, &QAction::triggered, this, &TBatchPanel::actAddDirExecute);
    connect(m_popRemove, &QAction::triggered, m_actRemove, &QPushButton::click);
    connect(m_popClear, &QAction::triggered, m_actClear, &QPushButton::click);
    connect(m_actRemoveFailed, &QAction::triggered, this, &TBatchPanel::actRemoveFailedItemsExecute);
    connect(m_actRemoveSucceeded, &QAction::triggered, this, &TBatchPanel::actRemoveSuccededItemsExecute);
    connect(m_actSaveLog, &QAction::triggered, this, &TBatchPanel::actSaveLogAsExecute);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popFiles->popup(m_list->viewport()->mapToGlobal(at)); });

    m_popListFile = new QMenu(this);
    m_popListFile->setObjectName(QStringLiteral("poplistfile"));
    m_importList = MakeAction(m_popListFile, "ImportList1", QStringLiteral("I&mport List"));
    m_exportList = MakeAction(m_popListFile, "ExportList1", QStringLiteral("&Export List"));
    connect(m_importList, &QAction::triggered, this, &TBatchPanel::ImportList1Click);
    connect(m_exportList, &QAction::triggered, this, &TBatchPanel::ExportList1Click);
    connect(m_sbrecentfile, &QPushButton::clicked, this, [this] { m_popListFile->popup(QCursor::pos()); });
}

void TBatchPanel::setProgressWindow(TfrmAddDirProgressing *window)
{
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
    if (auto row = MakeDocumentRow(path, Strings[21]))
        m_model->appendRows({*row});
}

void TBatchPanel::AddDocuments(const QStringList &paths)
{
    WaitCursor hourglass;
    QList<TDocumentRow> rows;
    rows.reserve(paths.size());
    for (const QString &path : paths) {
        if (auto row = MakeDocumentRow(path, Strings[21]))
            rows << std::move(*row);
    }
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
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TBatchPanel::ButtonEnable()
{
    if (progressVisible()) {
        for (QAction *a : {m_popOpen, m_popAdd, m_popAddFolder, m_popRemove, m_popClear, m_actRemoveFailed,
                           m_actRemoveSucceeded, m_actSaveLog})
            a->setEnabled(false);
        return;
    }
    const bool selected = m_list->selectionModel()->hasSelection();
    const bool filled = m_model->rowCount() > 0;
    m_actRemove->setEnabled(selected);
    m_popOpen->setEnabled(selected);
    m_popRemove->setEnabled(selected);
    m_actClear->setEnabled(filled);
    m_popClear->setEnabled(filled);
    m_popAdd->setEnabled(true);
    m_popAddFolder->setEnabled(true);
    for (QAction *a : {m_actRemoveFailed, m_actRemoveSucceeded, m_actSaveLog})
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
    m_model->setSortMark(m_sortColumn, -1);
    m_sortActive = false;
    m_sortColumn = 0;
    m_sortAscending = false;
    m_model->clear();
}

void TBatchPanel::showListStatus()
{
    m_empty->setVisible(m_model->rowCount() == 0);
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
        m_status->setPanelText(1, rows.size() == 1 ? m_model->row(rows.constFirst()).caption : QString());
        m_status->setPanelText(0, QString::number(rows.size()) + QLatin1Char(' ') + Strings[110]);
    } else {
        m_status->setPanelText(1, QString());
        m_status->setPanelText(0, Strings[115] + QLatin1Char(' ') + QString::number(m_model->rowCount())
                                      + QLatin1Char(' ') + Strings[111] + QLatin1Char(' '));
    }
}

void TBatchPanel::actOpenExecute()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const int row = m_list->currentIndex().isValid() && rows.contains(m_list->currentIndex().row())
        ? m_list->currentIndex().row()
        : rows.constFirst();
    platform::DesktopShell::instance().open(m_model->row(row).subItem(rowfield::FullPath));
}

void TBatchPanel::actRemoveClick()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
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
    UserPrompt::current().inform(this, Strings[130], Strings[82]);
}

// ---- adding ----

void TBatchPanel::btnaddClick()
{
    const QString last = SecuritySet ? SecuritySet->hloadpdfpath.trimmed() : QString();
    const QStringList chosen = AskDocuments(this, last.isEmpty() ? QString() : SecuritySet->hloadpdfpath);
    if (!chosen.isEmpty()) {
        if (SecuritySet)
            SecuritySet->hloadpdfpath = chosen.constFirst();
        AddDocuments(chosen);
    }
    Removefilehaslisted();
    ButtonEnable();
}

QStringList TBatchPanel::ScanFolderPaths(const QString &folder, const QString &mask, bool subfolders)
{
    QElapsedTimer clock;
    clock.start();
    const QStringList masks = SplitMasks(mask);
    TFolderScan scan(masks, [this, &clock](const QString &path) {
        if (clock.elapsed() > 1000 && m_progress) {
            if (!m_progress->isVisible())
                m_progress->show();
            m_progress->fileName()->setText(path);
        }
        QCoreApplication::processEvents();
        return !(m_progress && m_progress->ScanCancelled);
    });
    if (!masks.isEmpty())
        scan.ScanFolder(folder, subfolders);
    return scan.found();
}

void TBatchPanel::actAddDirExecute()
{
    if (!SelectAddFolder(this, LastAddFolder, LastAddMask, LastAddSubfolders))
        return;
    if (m_progress)
        m_progress->ScanCancelled = false;
    const QStringList found = ScanFolderPaths(LastAddFolder, LastAddMask, LastAddSubfolders);
    if (m_progress)
        m_progress->fileName()->setText(Strings[81]);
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
        if (info.isFile() && IsAcceptedDocument(path))
            taken << path;
    }
    AddDocuments(taken);
}

void TBatchPanel::Label9Click()
{
    for (const char *name : {"Demo(Word).doc", "Demo(rtf).rtf", "Demo(wri).wri", "Demo(txt).txt"})
        AddDocument(platform::ProgramFile(QString::fromLatin1(name)));
    Removefilehaslisted();
    ButtonEnable();
}

bool TBatchPanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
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
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
        drop->acceptProposedAction();
        FileDrag(paths);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton) {
            if (watched == m_list->viewport() && !progressVisible())
                ButtonEnable();
            break;
        }
        const QString name = watched->objectName();
        if (name == QLatin1String("Imageempty") || name == QLatin1String("Labelempty")) {
            m_btnadd->click();
            return true;
        }
        if (name == QLatin1String("Label9")) {
            Label9Click();
            return true;
        }
        if (name == QLatin1String("lbrecommendlink")) {
            platform::DesktopShell::instance().open(QString::fromLatin1(RecommendPage));
            return true;
        }
        if (watched == m_list->viewport() && !progressVisible())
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
    const QString file = AskSaveFile(this, QStringLiteral("CSV File (*.csv);;TXT File (*.txt);;All File (*)"),
                                     QStringLiteral("csv"));
    if (file.isEmpty())
        return;
    QString error;
    if (!SaveResultLog(file, m_model->rows(), &error)) {
        UserPrompt::current().warn(this, Strings[130], file + QStringLiteral(": ") + error);
        return;
    }
    const auto answer = UserPrompt::current().ask(this, QMessageBox::Question, Strings[157], Strings[156],
                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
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
        UserPrompt::current().warn(this, Strings[130], file + QStringLiteral(": ") + error);
}

void TBatchPanel::ImportList1Click()
{
    const QString file = AskOpenFile(this, QStringLiteral("Text File (*.txt)"), QStringLiteral("txt"));
    if (file.isEmpty())
        return;
    QStringList paths;
    QString error;
    if (!ReadListFile(file, &paths, &error)) {
        UserPrompt::current().warn(this, Strings[130], file + QStringLiteral(": ") + error);
        return;
    }
    m_model->clear();
    AddDocuments(paths);
}

void TBatchPanel::removeRowsWithIcon(int icon)
{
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
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(m_btnadd), static_cast<QAbstractButton *>(m_btnadddir),
                               static_cast<QAbstractButton *>(m_sbrecentfile),
                               static_cast<QAbstractButton *>(m_actRemove), static_cast<QAbstractButton *>(m_actClear)})
        b->setEnabled(enabled);
    if (m_convert)
        m_convert->setEnabled(enabled);
    for (QAction *a : {m_popOpen, m_popAdd, m_popAddFolder, m_popRemove, m_popClear})
        a->setEnabled(enabled);
}

void TBatchPanel::sbtSorvaneAsClick()
{
    if (m_runActive)
        return;
    if (endPrinterHelpers)
        endPrinterHelpers();
    if (ConfigBelongsToOtherProduct()) {
        UserPrompt::current().inform(this, QStringLiteral("information"), Strings[79] + ReadConfigProduct());
        QString error;
        if (!WriteExchangeFiles(&error))
            WriteRunLog(QStringLiteral("Orvalis: WriteExchangeFiles failed: ") + error);
        return;
    }
    CancelRequested = false;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        m_model->setIcon(row, IconForDocument(m_model->row(row).subItem(rowfield::FullPath), rowicon::WordTemplate));
        m_model->setSubItem(row, rowfield::Status, QString());
    }
    const int n = m_model->rowCount();
    m_status->progressBar()->setRange(0, std::max(0, n - 1));
    m_status->progressBar()->setValue(0);

    QString folder = SecuritySet && !SecuritySet->hSaveallpdfpath.trimmed().isEmpty() ? SecuritySet->hSaveallpdfpath
                                                                                      : QString();
    if (!BrowseForFolder(window(), Strings[99], folder))
        return;
    if (SecuritySet)
        SecuritySet->hSaveallpdfpath = folder;
    QString error;
    if (!SetConfigOutputFolder(folder, &error))
        WriteRunLog(QStringLiteral("Orvalis: SetConfigOutputFolder failed: ") + error);
    OutputFolder.set(folder);
    m_batchOutputDir = folder + QLatin1Char('/');

    if (m_progress) {
        m_progress->setWindowTitle(Strings[125]);
        m_progress->fileName()->setText(Strings[124]);
        m_progress->labelSorvane()->setText(Strings[126] + QStringLiteral(" (%1/%1)").arg(n));
        m_progress->progressBar()->setValue(0);
        m_progress->show();
    }
    SetBatchControlsEnabled(false);
    if (!waitForConversionTurn()) {
        if (m_progress)
            m_progress->hide();
        SetBatchControlsEnabled(true);
        ButtonEnable();
        return;
    }

    QList<TBatchItem> items;
    for (const TDocumentRow &row : m_model->rows())
        items << TBatchItem{row.id, row.subItem(rowfield::FullPath), row.caption};
    m_runActive = true;
    m_runSize = int(items.size());
    m_stopRequested = false;
    auto view = std::make_shared<TBatchRunViewQueued>(m_link);
    auto *worker = new TRunning(items, folder, view, convert);
    connect(worker, &QThread::finished, this, &TBatchPanel::runEnd, Qt::QueuedConnection);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

bool TBatchPanel::waitForConversionTurn()
{
    if (ConversionTurn::take(ConversionTurn::Holder::Batch))
        return true;
    // The hot directory's worker is finishing its last document after Stop.
    const QString waiting = QStringLiteral("Waiting for the hot directory's last document to be finished ...");
    if (m_progress)
        m_progress->fileName()->setText(waiting);
    m_status->setPanelText(0, waiting);
    QElapsedTimer clock;
    clock.start();
    while (!ConversionTurn::take(ConversionTurn::Holder::Batch)) {
        if (m_progress && m_progress->ScanCancelled) {
            m_status->setPanelText(0, QString());
            return false;
        }
        if (clock.hasExpired(turnWaitLimit.count())) {
            m_status->setPanelText(0, QString());
            UserPrompt::current().warn(m_progress ? static_cast<QWidget *>(m_progress) : this, Strings[130],
                                       QStringLiteral("The hot directory is still converting its last document.\n\n"
                                                      "Please start the run again when it has finished."));
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    m_status->setPanelText(0, QString());
    if (m_progress)
        m_progress->fileName()->setText(Strings[124]);
    return true;
}

void TBatchPanel::runEnd()
{
    m_runActive = false;
    ConversionTurn::give(ConversionTurn::Holder::Batch);
    if (m_progress)
        m_progress->hide();
    m_status->progressBar()->setValue(0);
    SetBatchControlsEnabled(true);
    m_status->setPanelText(0, QString());
    m_status->setPanelText(1, QString());
    ButtonEnable();
    if (!askAfterRun) {
        Q_EMIT runEnded();
        return;
    }
    const auto &rows = m_model->rows();
    const auto converted = std::count_if(rows.cbegin(), rows.cend(),
                                         [](const TDocumentRow &r) { return r.icon == rowicon::Converted; });
    bool ask = !m_stopRequested;
    if (ask && CancelRequested)
        ask = converted > 0;
    if (ask) {
        // After Cancel the question says so, and how far the run got.
        const QString text = CancelRequested
            ? FillText(Strings[RunCancelledText], {QString::number(converted), QString::number(m_runSize)})
            : Strings[129];
        const auto answer = UserPrompt::current().ask(this, QMessageBox::Question, Strings[130], text,
                                                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer == QMessageBox::Ok)
            platform::DesktopShell::instance().open(m_batchOutputDir);
    }
    Q_EMIT runEnded();
}

void TBatchPanel::Button1Click()
{
    if (!m_runActive) {
        // During a folder scan the button only stops the scan (the window's own flag).
        return;
    }
    CancelRequested = true;
    if (m_progress)
        m_progress->button1()->setEnabled(false);
    LastStatusText.set(Strings[116]);
    while (m_runActive) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (m_progress)
        m_progress->hide();
    FreeWordObject();
    if (endPrinterHelpers)
        endPrinterHelpers();
    m_status->progressBar()->setValue(0);
    if (m_progress)
        m_progress->button1()->setEnabled(true);
}

void TBatchPanel::requestStop()
{
    m_stopRequested = true;
    CancelRequested = true;
}

void TBatchPanel::TimerstaTimer(bool hotdirServiceRunning)
{
    m_empty->setVisible(m_model->rowCount() == 0);
    m_status->progressBar()->setVisible(progressVisible());
    // A conversion that waits is answered even when the service was stopped meanwhile.
    if (m_runActive || hotdirServiceRunning || PrinterWaiting)
        PrinterPoll();
    if (!progressVisible()) {
        const bool filled = m_model->rowCount() > 0;
        m_exportList->setEnabled(filled);
        if (m_convert)
            m_convert->setEnabled(filled);
    }
}
