#include "gui/batch/tfrmselectdir.h"

#include "gui/batch/batchdialogs.h"
#include "gui/util/centeronscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

TfrmSelectDir::TfrmSelectDir(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectDir"));
    setWindowTitle(QStringLiteral("Add files of directory"));
    resize(429, 391);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *description = new QLabel(QStringLiteral("Select directory:"), this);
    description->setObjectName(QStringLiteral("Label1"));
    m_folderLabel = new QLabel(this);
    m_folderLabel->setObjectName(QStringLiteral("lbdir"));
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(description);
    top->addWidget(m_folderLabel, 1);
    layout->addLayout(top);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("stvDir"));
    m_tree->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    layout->addWidget(m_tree, 1);
    // The model lists a folder's children some time after it is asked for them and sorts
    // them a moment later: the start folder's row moves as the folders above it fill up, so
    // the tree follows it until the user takes over.
    m_follow = new QTimer(this);
    m_follow->setSingleShot(true);
    m_follow->setInterval(0);
    connect(m_follow, &QTimer::timeout, this, &TfrmSelectDir::scrollToStart);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &TfrmSelectDir::directoryLoaded);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { followStart(); });
    connect(m_tree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_startFolder.clear(); });
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { selectionChanged(); });

    auto *buttons = new QHBoxLayout;
    m_subfolders = new QCheckBox(QStringLiteral("Include sub folder(s)"), this);
    m_subfolders->setObjectName(QStringLiteral("cbIncSub"));
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("bOk"));
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addWidget(m_subfolders);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *filter = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("Filter:"), this);
    filterLabel->setObjectName(QStringLiteral("Label2"));
    m_mask = new QComboBox(this);
    m_mask->setObjectName(QStringLiteral("cbMask"));
    m_mask->setEditable(true);
    m_mask->addItems(maskEntries());
    auto *hint = new QLabel(QStringLiteral("Separate masks with commas; * and ? are wildcards"), this);
    hint->setObjectName(QStringLiteral("Label3"));
    filter->addWidget(filterLabel);
    filter->addWidget(m_mask, 1);
    layout->addLayout(filter);
    layout->addWidget(hint);

    CenterOnScreen(this);
}

const QStringList &TfrmSelectDir::maskEntries()
{
    static const QStringList entries = {QStringLiteral("*.docx,*.doc,*.dot,*.txt,*.rtf,*.wri"),
                                        QStringLiteral("*.docx"), QStringLiteral("*.doc"), QStringLiteral("*.dot"),
                                        QStringLiteral("*.txt"),  QStringLiteral("*.rtf"), QStringLiteral("*.wri")};
    return entries;
}

QString TfrmSelectDir::startFolder(const QString &lastFolder)
{
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return QDir::cleanPath(QFileInfo(lastFolder).absoluteFilePath());
    const QString home = QDir::homePath();
    return QFileInfo(home).isDir() ? QDir::cleanPath(home) : QDir::rootPath();
}

void TfrmSelectDir::prepare(const QString &folder, bool subfolders)
{
    openAt(startFolder(folder));
    m_subfolders->setChecked(subfolders);
    m_mask->setCurrentIndex(0);
    m_mask->setEditText(maskEntries().constFirst());
}

void TfrmSelectDir::openAt(const QString &folder)
{
    const QModelIndex index = m_model->index(folder);
    if (!index.isValid())
        return;
    m_startFolder = folder;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        m_tree->expand(above);
    m_tree->setCurrentIndex(index);
    selectionChanged();
    scrollToStart();
}

void TfrmSelectDir::scrollToStart()
{
    if (!m_startFolder.isEmpty())
        m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TfrmSelectDir::followStart()
{
    if (!m_startFolder.isEmpty())
        m_follow->start();
}

void TfrmSelectDir::directoryLoaded(const QString &path)
{
    const QString above = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    if (m_startFolder.startsWith(above))
        followStart();
}

void TfrmSelectDir::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The view knows its height only now.
    followStart();
}

void TfrmSelectDir::hideEvent(QHideEvent *event)
{
    m_startFolder.clear();
    QDialog::hideEvent(event);
}

bool TfrmSelectDir::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress: m_startFolder.clear(); break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSelectDir::selectionChanged()
{
    if (selectedFolder() != m_startFolder)
        m_startFolder.clear();
    m_folderLabel->setText(selectedFolder());
    m_ok->setEnabled(m_tree->currentIndex().isValid());
}

QString TfrmSelectDir::selectedFolder() const
{
    const QModelIndex index = m_tree->currentIndex();
    return index.isValid() ? m_model->filePath(index) : QString();
}

QString TfrmSelectDir::mask() const
{
    return m_mask->currentText();
}

bool TfrmSelectDir::includeSubfolders() const
{
    return m_subfolders->isChecked();
}

bool SelectAddFolder(QWidget *parent, QString &folder, QString &mask, bool &subfolders)
{
    if (BatchDialogs::current().selectAddFolder)
        return BatchDialogs::current().selectAddFolder(parent, folder, mask, subfolders);
    static QPointer<TfrmSelectDir> dialog;
    if (!dialog)
        dialog = new TfrmSelectDir(parent);
    dialog->prepare(folder, subfolders);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    folder = dialog->selectedFolder();
    mask = dialog->mask();
    subfolders = dialog->includeSubfolders();
    return true;
}
