/*
 * Shows the user's watermarks as rows in a tree widget. Each row is a TWatermarkListItem holding
 * one TWaterMark, and m_watermarks lists the same entries. load prepares the store once, reloads
 * the list from its file, then restores each row's check state from a separate file. Adding,
 * deleting or moving a row rewrites the list file in display order straight away, along with the
 * check-status file; an edit rewrites only the list file. Failures are shown in a warning at once.
 * save stores only the switch in MergeSetting and the check states.
 */
#include "gui/options/pages/watermarkpage.h"

#include "gui/dialogs/userprompt.h"
#include "gui/options/watermarklistitem.h"
#include "gui/util/enablecontrols.h"
#include "gui/watermark/tfrmimage.h"
#include "gui/watermark/tfrmtextset.h"
#include "base/lang/filltext.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/settings/mergesetting.h"
#include "ui_watermarkpage.h"
#include "base/watermark/checkstatusfile.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarkfolder.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

namespace {

// Delete in the list removes the selected watermarks, as the delete button does.
class DeleteKeyFilter : public QObject {
public:
    // Parented to the list, so it is deleted along with it.
    DeleteKeyFilter(QObject *parent, std::function<void()> action)
        : QObject(parent)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Consumes the Delete key press so the list does not handle it as well; every other event
        // goes to the base filter.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// The static cast relies on every top-level row having been created as a TWatermarkListItem in
// AddWaterMarktoListView.
TWatermarkListItem *rowOf(QTreeWidgetItem *item)
{
    return static_cast<TWatermarkListItem *>(item);
}

} // namespace

TWatermarkPage::TWatermarkPage(QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TWatermarkPage>())
{
    ui->setupUi(this);
    // Fixed starting widths, in pixels, for the first two columns.
    ui->lvWatermark->setColumnWidth(0, 300);
    ui->lvWatermark->setColumnWidth(1, 80);
    const std::pair<QToolButton *, QStyle::StandardPixmap> icons[] = {
        {ui->sbtedit, QStyle::SP_FileDialogDetailedView}, {ui->btnAddTextWm, QStyle::SP_FileIcon},
        {ui->btnAddImageWm, QStyle::SP_DesktopIcon},     {ui->btndelete, QStyle::SP_TrashIcon},
        {ui->btnMoveDown, QStyle::SP_ArrowDown},         {ui->btnMoveup, QStyle::SP_ArrowUp},
    };
    for (const auto &[button, icon] : icons)
        button->setIcon(style()->standardIcon(icon));

    connect(ui->btnAddTextWm, &QToolButton::clicked, this, [this] { addWatermark(WatermarkKind::Text); });
    connect(ui->btnAddImageWm, &QToolButton::clicked, this, [this] { addWatermark(WatermarkKind::Image); });
    connect(ui->sbtedit, &QToolButton::clicked, this, &TWatermarkPage::editSelectedWatermark);
    connect(ui->lvWatermark, &QTreeWidget::itemDoubleClicked, this, &TWatermarkPage::editSelectedWatermark);
    connect(ui->btndelete, &QToolButton::clicked, this, &TWatermarkPage::btndeleteClick);
    connect(ui->btnMoveup, &QToolButton::clicked, this, &TWatermarkPage::btnMoveupClick);
    connect(ui->btnMoveDown, &QToolButton::clicked, this, &TWatermarkPage::btnMoveDownClick);
    connect(ui->lvWatermark, &QTreeWidget::itemSelectionChanged, this, &TWatermarkPage::lvWatermarkSelectItem);
    // Pressing Delete in the list runs the same handler as the delete button.
    ui->lvWatermark->installEventFilter(new DeleteKeyFilter(ui->lvWatermark, [this] { btndeleteClick(); }));
    // toggled also fires when load sets the switch, so the enabling follows the loaded value.
    connect(ui->chkwatermark, &QCheckBox::toggled, this, &TWatermarkPage::applyEnabling);
}

TWatermarkPage::~TWatermarkPage()
{
    // The rows own the entries; the list only refers to them.
    m_watermarks.Clear();
}

void TWatermarkPage::load()
{
    // The folder and store are set up on the first load only; later loads reuse the same store.
    if (!m_watermarkStore) {
        PrepareWatermarkFolder();
        m_watermarkStore = std::make_unique<WatermarkListStore>(WatermarkListFilePath());
    }
    // A null MergeSetting leaves the switch off.
    ui->chkwatermark->setChecked(MergeSetting && MergeSetting->ifWatermark);
    loadWatermarkFile();
}

bool TWatermarkPage::save(QStringList &failures)
{
    if (MergeSetting)
        MergeSetting->ifWatermark = ui->chkwatermark->isChecked();
    QString error;
    if (SaveCheckStatus(&error))
        return true;
    failures << error;
    return false;
}

void TWatermarkPage::applyEnabling()
{
    const bool watermarks = ui->chkwatermark->isChecked();
    SetControlsEnabled({ui->lvWatermark, ui->btnAddTextWm, ui->btnAddImageWm}, watermarks);
    // Acts only when the tool column disagrees with the switch: hidden while on shows it, visible
    // while off hides it.
    if (ui->Panelwmtoolbar->isHidden() == watermarks)
        ui->Panelwmtoolbar->setHidden(!watermarks);
}

bool TWatermarkPage::switchedOnWithNothingChecked() const
{
    if (!ui->chkwatermark->isChecked())
        return false;
    // One checked row is enough; an empty list with the switch on counts as nothing checked.
    for (int i = 0; i < ui->lvWatermark->topLevelItemCount(); ++i)
        if (ui->lvWatermark->topLevelItem(i)->checkState(0) == Qt::Checked)
            return false;
    return true;
}

void TWatermarkPage::loadWatermarkFile()
{
    // Without a list file, the rows already shown stay as they are.
    if (!QFileInfo::exists(m_watermarkStore->Path()))
        return;
    ui->lvWatermark->clear();
    // The rows are cleared first, and their entries go with them, so this only empties the list of
    // entries.
    m_watermarks.Clear();
    m_watermarkStore->Load(m_watermarks);
    LoadWaterMarkList();
}

void TWatermarkPage::AddWaterMarktoListView(TWaterMark *entry)
{
    ui->lvWatermark->addTopLevelItem(new TWatermarkListItem(entry));
}

void TWatermarkPage::LoadWaterMarkList()
{
    for (TWaterMark *entry : m_watermarks.Entries())
        AddWaterMarktoListView(entry);
    RestoreCheckStatus();
}

void TWatermarkPage::RestoreCheckStatus()
{
    // Reads states for the current row count. No result leaves every row as it was created, and an
    // empty slot leaves that one row unchanged.
    const auto stored = ReadCheckStatusFile(WatermarkCheckStatusFilePath(), ui->lvWatermark->topLevelItemCount());
    if (!stored)
        return;
    for (int i = 0; i < stored->size(); ++i)
        if (const auto checked = stored->at(i))
            ui->lvWatermark->topLevelItem(i)->setCheckState(0, *checked ? Qt::Checked : Qt::Unchecked);
}

bool TWatermarkPage::SaveCheckStatus(QString *error)
{
    // With the switch off, the file is left untouched and counts as saved.
    if (!ui->chkwatermark->isChecked())
        return true;
    // One flag per row in display order, so the file lines up with the list file.
    QList<bool> checked;
    for (int i = 0; i < ui->lvWatermark->topLevelItemCount(); ++i)
        checked << (ui->lvWatermark->topLevelItem(i)->checkState(0) == Qt::Checked);
    QString reason;
    if (WriteCheckStatusFile(WatermarkCheckStatusFilePath(), checked, &reason))
        return true;
    *error = FillText(Strings[CheckMarksNotSavedText], {reason});
    return false;
}

bool TWatermarkPage::SaveWatermarkList(QString *error)
{
    // A temporary list in display order; the rows keep owning the entries.
    TWatermarkList ordered;
    for (int i = 0; i < ui->lvWatermark->topLevelItemCount(); ++i)
        ordered.Add(rowOf(ui->lvWatermark->topLevelItem(i))->entry());
    QString reason;
    const bool saved = m_watermarkStore->Save(ordered, &reason);
    ordered.Clear();
    // Any set-aside notice from the store is shown whether or not the save succeeded.
    tellSetAside();
    if (!saved)
        *error = FillText(Strings[WatermarkListNotSavedText], {reason});
    return saved;
}

void TWatermarkPage::saveWatermarkChange(bool withCheckStatus)
{
    QStringList failures;
    QString error;
    if (!SaveWatermarkList(&error))
        failures << error;
    if (withCheckStatus && !SaveCheckStatus(&error))
        failures << error;
    if (failures.isEmpty())
        return;
    // Added last, so the warning gives the reasons first and this line after them.
    failures << Strings[WatermarkChangeNotKeptText];
    UserPrompt::current().warn(window(), Strings[WatermarkCaptionText], failures.join(QLatin1Char('\n')));
}

void TWatermarkPage::tellSetAside()
{
    // Shows nothing unless the store has a set-aside notice pending.
    if (!m_watermarkStore->TakeSetAsideNotice())
        return;
    QString text = ui->lblWatermarkSetAside->text();
    // The label text is a template whose %s is replaced by the store's set-aside path.
    text.replace(QLatin1String("%s"), m_watermarkStore->SetAsidePath());
    UserPrompt::current().warn(window(), Strings[WatermarkCaptionText], text);
}

void TWatermarkPage::RefreshCaptions()
{
    // Each row rereads its entry, because an edit changes the entry in place.
    for (int i = 0; i < ui->lvWatermark->topLevelItemCount(); ++i)
        rowOf(ui->lvWatermark->topLevelItem(i))->refresh();
}

void TWatermarkPage::MoveListItem(bool up)
{
    QTreeWidgetItem *current = ui->lvWatermark->currentItem();
    // Needs a current row that is also selected.
    if (!current || !current->isSelected())
        return;
    const int index = ui->lvWatermark->indexOfTopLevelItem(current);
    const int target = up ? index - 1 : index + 1;
    // Example: with three rows, moving the last one down gives target 3, which is out of range, so
    // nothing moves.
    if (index < 0 || target < 0 || target >= ui->lvWatermark->topLevelItemCount())
        return;
    // Taken out and put back: the row keeps its caption, type, picture, check state and entry.
    QTreeWidgetItem *row = ui->lvWatermark->takeTopLevelItem(index);
    ui->lvWatermark->insertTopLevelItem(target, row);
    // The moved row is made current, selected, focused and scrolled into view, so repeated clicks
    // keep moving the same row.
    ui->lvWatermark->clearSelection();
    ui->lvWatermark->setCurrentItem(row);
    row->setSelected(true);
    ui->lvWatermark->setFocus();
    ui->lvWatermark->scrollToItem(row);
}

void TWatermarkPage::addWatermark(int kind)
{
    const bool text = kind == WatermarkKind::Text;
    // The unique_ptr owns the new entry until the editor is confirmed.
    auto entry = std::make_unique<TWaterMark>(Strings[text ? NewTextWatermarkText : NewImageWatermarkText], kind);
    const bool confirmed = text
        ? TfrmTextSet::EditWatermark(window(), *entry, true, m_watermarks, Strings[AddTextWatermarkText],
                                     Strings[AddTextWatermarkText])
        : TfrmImage::EditWatermark(window(), *entry, true, m_watermarks, Strings[AddImageWatermarkText],
                                   Strings[AddImageWatermarkText]);
    if (!confirmed)
        return; // the new entry goes with the cancelled editor
    // From here the row owns the entry; m_watermarks only lists it.
    TWaterMark *added = entry.release();
    m_watermarks.Add(added);
    AddWaterMarktoListView(added);
    saveWatermarkChange(true);
}

void TWatermarkPage::editSelectedWatermark()
{
    QTreeWidgetItem *current = ui->lvWatermark->currentItem();
    if (!current || !current->isSelected())
        return;
    TWaterMark *entry = rowOf(current)->entry();
    // Example: editing an entry named "Draft" titles the editor with the edit text followed by " -
    // (Draft)".
    const QString suffix = QStringLiteral(" - (") + entry->Name + QStringLiteral(")");
    bool confirmed = false;
    // An entry of any other kind opens no editor, so confirmed stays false and nothing is saved.
    if (entry->Kind == WatermarkKind::Text)
        confirmed = TfrmTextSet::EditWatermark(window(), *entry, false, m_watermarks,
                                               Strings[EditTextWatermarkText] + suffix, Strings[EditTextWatermarkText]);
    else if (entry->Kind == WatermarkKind::Image)
        confirmed = TfrmImage::EditWatermark(window(), *entry, false, m_watermarks,
                                             Strings[EditImageWatermarkText] + suffix, Strings[EditImageWatermarkText]);
    if (!confirmed)
        return;
    RefreshCaptions();
    // Row order and check states did not change, so only the list file is rewritten.
    saveWatermarkChange(false);
}

void TWatermarkPage::btndeleteClick()
{
    const QList<QTreeWidgetItem *> selected = ui->lvWatermark->selectedItems();
    if (selected.isEmpty())
        return;
    QList<int> indexes;
    for (QTreeWidgetItem *item : selected)
        indexes << ui->lvWatermark->indexOfTopLevelItem(item);
    // Rows are removed from the highest index down so the remaining indexes stay valid: for rows 1
    // and 3, row 3 goes first, then row 1.
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    for (int index : indexes) {
        auto *row = rowOf(ui->lvWatermark->takeTopLevelItem(index));
        // The entry is dropped from the list before the row deletes it, so the list never holds a
        // freed entry.
        m_watermarks.Remove(row->entry());
        delete row; // and with it the entry
    }
    saveWatermarkChange(true);
}

void TWatermarkPage::btnMoveupClick()
{
    QTreeWidgetItem *current = ui->lvWatermark->currentItem();
    // The first row cannot move up, and the check here also prevents a save.
    if (!current || !current->isSelected() || ui->lvWatermark->indexOfTopLevelItem(current) == 0)
        return;
    MoveListItem(true);
    saveWatermarkChange(true);
}

void TWatermarkPage::btnMoveDownClick()
{
    MoveListItem(false);
    // Saves even when MoveListItem moved nothing, for example on the last row.
    saveWatermarkChange(true);
}

void TWatermarkPage::lvWatermarkSelectItem()
{
    const bool selected = !ui->lvWatermark->selectedItems().isEmpty();
    // The row tools need a selection; the add buttons follow only the switch.
    SetControlsEnabled({ui->sbtedit, ui->btndelete, ui->btnMoveDown, ui->btnMoveup}, selected);
}
