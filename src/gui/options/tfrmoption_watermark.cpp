// The Watermark page: the switch, the list of the user's watermarks with their check
// states, and the buttons that edit, delete and reorder them. The list file follows the
// display order; the rows own their entries.
#include "gui/dialogs/userprompt.h"
#include "gui/options/optionwidgets.h"
#include "gui/options/tfrmoption.h"
#include "gui/options/watermarklistitem.h"
#include "gui/watermark/tfrmimage.h"
#include "gui/watermark/tfrmtextset.h"
#include "base/lang/languagestrings.h"
#include "base/watermark/checkstatusfile.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarkfolder.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace optionwidgets;

namespace {

// Delete in the list removes the selected watermarks, as the delete button does.
class DeleteKeyFilter : public QObject {
public:
    // Parented to the watched view, so the filter is destroyed with it.
    DeleteKeyFilter(QObject *parent, std::function<void()> action)
        : QObject(parent)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The Delete key press is consumed, so the view does not handle it too. Every other event
        // goes on to the base filter.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// Unchecked downcast. It holds only because AddWaterMarktoListView creates every top-level row as
// a TWatermarkListItem.
TWatermarkListItem *rowOf(QTreeWidgetItem *item)
{
    return static_cast<TWatermarkListItem *>(item);
}

} // namespace

QWidget *TfrmOption::buildWatermarkPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Label(page, "lblWatermarkCaption",
                            QStringLiteral("Place a custom text or image Watermark(Stamp) to output PDF")));
    m_applyWatermark = Check(page, "chkwatermark", QStringLiteral("Applying Watermark"));
    layout->addWidget(m_applyWatermark);

    auto *row = new QHBoxLayout;
    m_watermarkView = new QTreeWidget(page);
    m_watermarkView->setObjectName(QStringLiteral("lvWatermark"));
    m_watermarkView->setColumnCount(2);
    m_watermarkView->setHeaderLabels({QStringLiteral("Watermark Name"), QStringLiteral("Type")});
    m_watermarkView->setColumnWidth(0, 300);
    m_watermarkView->setColumnWidth(1, 80);
    m_watermarkView->setRootIsDecorated(false);
    // Extended selection lets Delete remove several rows at once. Edit and move act only on the
    // current row, and only when it is selected.
    m_watermarkView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_watermarkView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_watermarkView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    row->addWidget(m_watermarkView, 1);

    m_watermarkToolbar = new QWidget(page);
    m_watermarkToolbar->setObjectName(QStringLiteral("Panelwmtoolbar"));
    auto *tools = new QVBoxLayout(m_watermarkToolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    // Creates an auto-raised button with a standard style icon in the side toolbar. The order of
    // the calls below sets the buttons' top-to-bottom order.
    auto tool = [this, tools](const char *name, const char *hint, QStyle::StandardPixmap icon) {
        auto *button = new QToolButton(m_watermarkToolbar);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QString::fromLatin1(hint));
        button->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        tools->addWidget(button);
        return button;
    };
    m_editWatermark = tool("sbtedit", "Edit Selected Watermark", QStyle::SP_FileDialogDetailedView);
    m_addTextWatermark = tool("btnAddTextWm", "Add Text Watermark", QStyle::SP_FileIcon);
    m_addImageWatermark = tool("btnAddImageWm", "Add Image Watermark", QStyle::SP_DesktopIcon);
    m_deleteWatermark = tool("btndelete", "Delete Selected Watermark", QStyle::SP_TrashIcon);
    m_moveDown = tool("btnMoveDown", "Move Down Selected Watermark", QStyle::SP_ArrowDown);
    m_moveUp = tool("btnMoveup", "Move Up Selected Watermark", QStyle::SP_ArrowUp);
    tools->addStretch();
    row->addWidget(m_watermarkToolbar);
    layout->addLayout(row, 1);

    // Told once when an unreadable list file had to be kept aside before saving.
    m_setAsideNotice = Label(page, "lblWatermarkSetAside",
                             QStringLiteral("The watermark list file could not be read completely. It has been kept as "
                                            "%s and a new list file has been written."));
    // The label is hidden and used only as the text source. tellSetAside replaces its "%s" with
    // the path and shows the result in a warning.
    m_setAsideNotice->setVisible(false);
    // Shown with the save failure of the whole dialog.
    Label(page, "lblSaveFailed", QStringLiteral("These options could not be saved:"))->setVisible(false);

    // Buttons that need a selection start disabled, and lvWatermarkSelectItem enables them.
    for (QToolButton *button : {m_editWatermark, m_deleteWatermark, m_moveDown, m_moveUp})
        button->setEnabled(false);
    connect(m_addTextWatermark, &QToolButton::clicked, this, &TfrmOption::btnAddTextWmClick);
    connect(m_addImageWatermark, &QToolButton::clicked, this, &TfrmOption::btnAddImageWmClick);
    connect(m_editWatermark, &QToolButton::clicked, this, &TfrmOption::editSelectedWatermark);
    // A double-click and the edit button share one handler, which works on the current row.
    connect(m_watermarkView, &QTreeWidget::itemDoubleClicked, this, &TfrmOption::editSelectedWatermark);
    connect(m_deleteWatermark, &QToolButton::clicked, this, &TfrmOption::btndeleteClick);
    connect(m_moveUp, &QToolButton::clicked, this, &TfrmOption::btnMoveupClick);
    connect(m_moveDown, &QToolButton::clicked, this, &TfrmOption::btnMoveDownClick);
    connect(m_watermarkView, &QTreeWidget::itemSelectionChanged, this, &TfrmOption::lvWatermarkSelectItem);
    m_watermarkView->installEventFilter(new DeleteKeyFilter(m_watermarkView, [this] { btndeleteClick(); }));
    return page;
}

void TfrmOption::loadWatermarkFile()
{
    // When the list file does not exist, nothing is cleared, so the view and m_watermarks keep
    // what they hold.
    if (!QFileInfo::exists(m_watermarkFile))
        return;
    // Both the view and the list are emptied before loading, so a reload does not duplicate rows.
    m_watermarkView->clear();
    m_watermarks.Clear();
    m_watermarkStore->Load(m_watermarks);
    LoadWaterMarkList();
}

void TfrmOption::AddWaterMarktoListView(TWaterMark *entry)
{
    m_watermarkView->addTopLevelItem(new TWatermarkListItem(entry));
}

void TfrmOption::LoadWaterMarkList()
{
    for (TWaterMark *entry : m_watermarks.Entries())
        AddWaterMarktoListView(entry);
    // Check states are applied after all rows exist, because the stored states are matched to rows
    // by position.
    RestoreCheckStatus();
}

void TfrmOption::RestoreCheckStatus()
{
    // When the status file yields nothing, every row keeps its default check state. An entry
    // without a value leaves its row unchanged.
    const auto stored = ReadCheckStatusFile(WatermarkCheckStatusFilePath(), m_watermarkView->topLevelItemCount());
    if (!stored)
        return;
    for (int i = 0; i < stored->size(); ++i)
        if (const auto checked = stored->at(i))
            m_watermarkView->topLevelItem(i)->setCheckState(0, *checked ? Qt::Checked : Qt::Unchecked);
}

bool TfrmOption::SaveCheckStatus(QString *error)
{
    // With the watermark switch off, nothing is written and true is returned, so the file keeps
    // the last saved states.
    if (!m_applyWatermark->isChecked())
        return true;
    QList<bool> checked;
    for (int i = 0; i < m_watermarkView->topLevelItemCount(); ++i)
        checked << (m_watermarkView->topLevelItem(i)->checkState(0) == Qt::Checked);
    QString reason;
    if (WriteCheckStatusFile(WatermarkCheckStatusFilePath(), checked, &reason))
        return true;
    if (error)
        *error = QStringLiteral("The check marks of the watermarks were not saved: %1").arg(reason);
    return false;
}

bool TfrmOption::SaveWatermarkList(QString *error)
{
    // A temporary list in display order; the rows keep owning the entries.
    TWatermarkList ordered;
    // The file follows the rows as shown, not the order of m_watermarks, so moves in the view are
    // what get persisted.
    for (int i = 0; i < m_watermarkView->topLevelItemCount(); ++i)
        ordered.Add(rowOf(m_watermarkView->topLevelItem(i))->entry());
    QString reason;
    const bool saved = m_watermarkStore->Save(ordered, &reason);
    ordered.Clear();
    // Runs whether or not the save succeeded, so a list file set aside during a failed save is
    // still reported.
    tellSetAside();
    if (!saved && error)
        *error = QStringLiteral("The watermark list was not saved: %1").arg(reason);
    return saved;
}

// Collects the list failure and, when asked, the check-status failure, then shows them all in one
// warning. The view is not rolled back. Edits pass false, because editing changes neither row
// order nor check states.
void TfrmOption::saveWatermarkChange(bool withCheckStatus)
{
    QStringList failures;
    QString error;
    if (!SaveWatermarkList(&error))
        failures << error;
    if (withCheckStatus && !SaveCheckStatus(&error))
        failures << error;
    if (failures.isEmpty())
        return;
    failures << QStringLiteral("The change is shown here, but Orvalis will not have it at its next start "
                               "unless the file can be written.");
    UserPrompt::current().warn(this, Strings[159], failures.join(QLatin1Char('\n')));
}

void TfrmOption::tellSetAside()
{
    // Returns early when the store has no set-aside notice to give.
    if (!m_watermarkStore->TakeSetAsideNotice())
        return;
    QString text = m_setAsideNotice->text();
    // Replaces each "%s" in the label text with the path of the kept-aside file.
    text.replace(QLatin1String("%s"), m_watermarkStore->SetAsidePath());
    UserPrompt::current().warn(this, Strings[159], text);
}

void TfrmOption::RefreshCaptions()
{
    for (int i = 0; i < m_watermarkView->topLevelItemCount(); ++i)
        rowOf(m_watermarkView->topLevelItem(i))->refresh();
}

// Moves only the current row, and only when it is selected. A target outside the list leaves
// everything as it is: with three rows and the current one at index 2, moving down gives target 3,
// which is not below 3, so nothing happens.
void TfrmOption::MoveListItem(bool up)
{
    QTreeWidgetItem *current = m_watermarkView->currentItem();
    if (!current || !current->isSelected())
        return;
    const int index = m_watermarkView->indexOfTopLevelItem(current);
    const int target = up ? index - 1 : index + 1;
    if (index < 0 || target < 0 || target >= m_watermarkView->topLevelItemCount())
        return;
    // Taken out and put back: the row keeps its caption, type, picture, check state and entry.
    QTreeWidgetItem *row = m_watermarkView->takeTopLevelItem(index);
    m_watermarkView->insertTopLevelItem(target, row);
    // Selection is reset to just the moved row, so earlier multi-selections do not linger and the
    // next click moves the same row again.
    m_watermarkView->clearSelection();
    m_watermarkView->setCurrentItem(row);
    row->setSelected(true);
    m_watermarkView->setFocus();
    m_watermarkView->scrollToItem(row);
}

void TfrmOption::addWatermark(int kind)
{
    const bool text = kind == WatermarkKind::Text;
    // The unique_ptr owns the new entry while the editor runs. Ownership is released only after
    // the user confirms.
    auto entry = std::make_unique<TWaterMark>(Strings[text ? 60 : 73], kind);
    const bool confirmed = text ? TfrmTextSet::EditWatermark(this, *entry, true, m_watermarks, Strings[61])
                                : TfrmImage::EditWatermark(this, *entry, true, m_watermarks, Strings[72]);
    if (!confirmed)
        return; // the new entry goes with the cancelled editor
    TWaterMark *added = entry.release();
    // The entry goes into m_watermarks and as a row appended at the end of the view.
    m_watermarks.Add(added);
    AddWaterMarktoListView(added);
    // true, because the new row's check state has to be written as well.
    saveWatermarkChange(true);
}

void TfrmOption::btnAddTextWmClick()
{
    addWatermark(WatermarkKind::Text);
}

void TfrmOption::btnAddImageWmClick()
{
    addWatermark(WatermarkKind::Image);
}

void TfrmOption::editSelectedWatermark()
{
    QTreeWidgetItem *current = m_watermarkView->currentItem();
    if (!current || !current->isSelected())
        return;
    TWaterMark *entry = rowOf(current)->entry();
    // The entry name is shown in the editor caption: the name "Draft" gives " - (Draft)".
    const QString suffix = QStringLiteral(" - (") + entry->Name + QStringLiteral(")");
    bool confirmed = false;
    // Kinds other than Text and Image open no editor and leave confirmed false, so nothing is
    // refreshed or saved.
    if (entry->Kind == WatermarkKind::Text)
        confirmed = TfrmTextSet::EditWatermark(this, *entry, false, m_watermarks, Strings[62] + suffix);
    else if (entry->Kind == WatermarkKind::Image)
        confirmed = TfrmImage::EditWatermark(this, *entry, false, m_watermarks, Strings[71] + suffix);
    if (!confirmed)
        return;
    // Every row re-reads its caption and type from its entry.
    RefreshCaptions();
    saveWatermarkChange(false);
}

void TfrmOption::btndeleteClick()
{
    const QList<QTreeWidgetItem *> selected = m_watermarkView->selectedItems();
    if (selected.isEmpty())
        return;
    QList<int> indexes;
    for (QTreeWidgetItem *item : selected)
        indexes << m_watermarkView->indexOfTopLevelItem(item);
    // Rows are taken from the highest index down, so earlier removals do not shift the rest: with
    // rows 1 and 3 selected, 3 is taken first, then 1. In ascending order, the second take would
    // hit the wrong row.
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    for (int index : indexes) {
        auto *row = rowOf(m_watermarkView->takeTopLevelItem(index));
        // The entry leaves m_watermarks before its row is deleted, so the list never holds a
        // pointer to a freed entry.
        m_watermarks.Remove(row->entry());
        delete row; // and with it the entry
    }
    saveWatermarkChange(true);
}

void TfrmOption::btnMoveupClick()
{
    QTreeWidgetItem *current = m_watermarkView->currentItem();
    // Returns before saving when the current row is missing, unselected or already first.
    if (!current || !current->isSelected() || m_watermarkView->indexOfTopLevelItem(current) == 0)
        return;
    MoveListItem(true);
    saveWatermarkChange(true);
}

void TfrmOption::btnMoveDownClick()
{
    // Saves after every click, whether or not MoveListItem moved a row.
    MoveListItem(false);
    saveWatermarkChange(true);
}

void TfrmOption::lvWatermarkSelectItem()
{
    // The buttons follow whether any row is selected, not whether there is a current row.
    const bool selected = !m_watermarkView->selectedItems().isEmpty();
    for (QToolButton *button : {m_editWatermark, m_deleteWatermark, m_moveDown, m_moveUp})
        button->setEnabled(selected);
}
