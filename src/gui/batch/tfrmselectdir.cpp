/*
 * Runs the add-folder dialog: a folder-only QFileSystemModel tree, a path field and a mask combo,
 * with SelectAddFolder showing one kept instance and copying its values out on OK. openAt selects
 * and expands the start folder and records it in m_startFolder. While that is set, directory loads
 * under it, layout changes and the first showing restart a zero-interval single-shot timer that
 * scrolls the current row back to the centre. A click, wheel, key or scroll-bar action in the
 * tree, selecting another folder, or hiding the dialog clears m_startFolder and ends the
 * following. Edits in the path field drive the tree through openAt, with m_typing set so the
 * field's text is not overwritten.
 */
#include "gui/batch/tfrmselectdir.h"

#include "gui/batch/batchdialogs.h"
#include "gui/util/centeronscreen.h"
#include "gui/util/enterpressesbuttons.h"
#include "ui_tfrmselectdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

TfrmSelectDir::TfrmSelectDir(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmSelectDir>())
{
    ui->setupUi(this);
    m_model = new QFileSystemModel(this);
    // Only folders and drives are listed; NoDotAndDotDot keeps "." and ".." out of the tree.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    ui->stvDir->setModel(m_model);
    // Column 0 holds the name, so hiding every later column leaves only folder names visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        ui->stvDir->hideColumn(column);
    // The model lists a folder's children some time after it is asked for them and sorts
    // them a moment later: the start folder's row moves as the folders above it fill up, so
    // the tree follows it until the user takes over.
    m_follow = new QTimer(this);
    m_follow->setSingleShot(true);
    // Single shot with zero interval folds several load and layout signals from one event-loop
    // pass into one scroll, made after the model has settled.
    m_follow->setInterval(0);
    connect(m_follow, &QTimer::timeout, this, &TfrmSelectDir::scrollToStart);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &TfrmSelectDir::directoryLoaded);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { followStart(); });
    // Clicks and drags on the scroll bar reach the scroll bar, not the filtered view or viewport,
    // so its actions are caught here to stop following.
    connect(ui->stvDir->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_startFolder.clear(); });
    // Both are filtered because key presses go to the view while mouse presses and wheel events go
    // to its viewport.
    ui->stvDir->installEventFilter(this);
    ui->stvDir->viewport()->installEventFilter(this);
    connect(ui->stvDir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { selectionChanged(); });
    ui->cbMask->addItems(maskEntries());
    // A folder can be typed as well as picked: the tree follows a path that names one.
    connect(ui->edtPath, &QLineEdit::textEdited, this, &TfrmSelectDir::pathEdited);
    EnterPressesButtons(this);

    CenterOnScreen(this);
}

TfrmSelectDir::~TfrmSelectDir() = default;

QTreeView *TfrmSelectDir::stvDir() const
{
    return ui->stvDir;
}

QComboBox *TfrmSelectDir::cbMask() const
{
    return ui->cbMask;
}

QCheckBox *TfrmSelectDir::cbIncSub() const
{
    return ui->cbIncSub;
}

QPushButton *TfrmSelectDir::bOk() const
{
    return ui->bOk;
}

QLineEdit *TfrmSelectDir::edtPath() const
{
    return ui->edtPath;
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
    // An existing last folder is made absolute and cleaned, so a trailing separator or ".." parts
    // are dropped before the tree looks it up.
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return QDir::cleanPath(QFileInfo(lastFolder).absoluteFilePath());
    const QString home = QDir::homePath();
    // Falls back to the home folder, and to the file-system root when home is not a folder.
    return QFileInfo(home).isDir() ? QDir::cleanPath(home) : QDir::rootPath();
}

void TfrmSelectDir::prepare(const QString &folder, bool subfolders)
{
    openAt(startFolder(folder));
    ui->cbIncSub->setChecked(subfolders);
    // Index 0 is the combined mask of all six kinds; the edit text is set as well so an editable
    // combo does not keep an earlier typed mask.
    ui->cbMask->setCurrentIndex(0);
    ui->cbMask->setEditText(maskEntries().constFirst());
}

void TfrmSelectDir::openAt(const QString &folder)
{
    const QModelIndex index = m_model->index(folder);
    // A path the model cannot resolve leaves the tree, the selection and m_startFolder as they
    // were.
    if (!index.isValid())
        return;
    // Set before setCurrentIndex so selectionChanged, reached through currentChanged, sees the new
    // folder as the start one and does not clear it.
    m_startFolder = folder;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        ui->stvDir->expand(above);
    ui->stvDir->setCurrentIndex(index);
    // Called directly too, because currentChanged does not fire when the folder was already
    // current, and the label, OK button and field must still update.
    selectionChanged();
    scrollToStart();
}

void TfrmSelectDir::scrollToStart()
{
    // Scrolls to the current index, which keeps pointing at the start folder's row as the model
    // sorts and that row moves.
    if (!m_startFolder.isEmpty())
        ui->stvDir->scrollTo(ui->stvDir->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TfrmSelectDir::followStart()
{
    if (!m_startFolder.isEmpty())
        m_follow->start();
}

void TfrmSelectDir::directoryLoaded(const QString &path)
{
    // A trailing slash is added so a load of "/home/a" matches a start of "/home/a/b" but not
    // "/home/ab".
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
    // Clearing stops a pending follow from scrolling the hidden tree; the timer may still fire but
    // scrollToStart then does nothing.
    m_startFolder.clear();
    QDialog::hideEvent(event);
}

bool TfrmSelectDir::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    // Any press, wheel or key in the tree means the user takes over, so following ends.
    case QEvent::KeyPress: m_startFolder.clear(); break;
    default: break;
    }
    // The event is not consumed here; it still reaches the tree.
    return QDialog::eventFilter(watched, event);
}

void TfrmSelectDir::selectionChanged()
{
    // Picking any folder other than the start one stops following; openAt avoids this by setting
    // m_startFolder first.
    if (selectedFolder() != m_startFolder)
        m_startFolder.clear();
    ui->lbdir->setText(selectedFolder());
    // OK is enabled only while a folder is current, which also re-enables it after pathEdited
    // disabled it.
    ui->bOk->setEnabled(ui->stvDir->currentIndex().isValid());
    // While the path field drives the tree, the field keeps the user's text, for example a
    // trailing separator, instead of the model's form of the path.
    if (!m_typing)
        ui->edtPath->setText(QDir::toNativeSeparators(selectedFolder()));
}

void TfrmSelectDir::pathEdited(const QString &text)
{
    // Surrounding spaces are trimmed and native separators turned into '/' before the folder is
    // checked.
    const QString path = QDir::fromNativeSeparators(text.trimmed());
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir()) {
        // OK takes the tree's folder: not while the field names another or none.
        ui->bOk->setEnabled(false);
        return;
    }
    // m_typing brackets only this openAt call, so later selection changes rewrite the field again.
    m_typing = true;
    openAt(QDir::cleanPath(folder.absoluteFilePath()));
    m_typing = false;
}

QString TfrmSelectDir::selectedFolder() const
{
    const QModelIndex index = ui->stvDir->currentIndex();
    return index.isValid() ? m_model->filePath(index) : QString();
}

QString TfrmSelectDir::mask() const
{
    return ui->cbMask->currentText();
}

bool TfrmSelectDir::includeSubfolders() const
{
    return ui->cbIncSub->isChecked();
}

bool SelectAddFolder(QWidget *parent, QString &folder, QString &mask, bool &subfolders)
{
    // An installed replacement in BatchDialogs takes the whole call, so no dialog is built.
    if (BatchDialogs::current().selectAddFolder)
        return BatchDialogs::current().selectAddFolder(parent, folder, mask, subfolders);
    // QPointer becomes null if the kept dialog is destroyed, for example with the first caller's
    // parent, and a new one is then made.
    static QPointer<TfrmSelectDir> dialog;
    if (!dialog)
        dialog = new TfrmSelectDir(parent);
    dialog->prepare(folder, subfolders);
    // On cancel the three arguments keep the values passed in.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    folder = dialog->selectedFolder();
    mask = dialog->mask();
    subfolders = dialog->includeSubfolders();
    return true;
}
