#include "gui/batch/tfrmselectdir.h"

#include "gui/batch/batchdialogs.h"
#include "gui/util/centeronscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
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
    m_tree->setCurrentIndex(m_model->index(QDir::homePath()));
    layout->addWidget(m_tree, 1);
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

void TfrmSelectDir::prepare(const QString &folder, bool subfolders)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        const QModelIndex index = m_model->index(folder);
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
        selectionChanged();
    }
    m_subfolders->setChecked(subfolders);
    m_mask->setCurrentIndex(0);
    m_mask->setEditText(maskEntries().constFirst());
}

void TfrmSelectDir::selectionChanged()
{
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
