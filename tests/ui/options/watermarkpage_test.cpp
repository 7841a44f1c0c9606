/*
 * Exercises the Watermark page of the options dialog through the OptionsDialogTest fixture. Each
 * test writes a watermark list file, reads the lvWatermark tree, and drives the page's switch,
 * toolbar buttons, keys and editors. Results are checked in places that must agree: the tree, the
 * dialog's in-memory watermarkList, and the files on disk. Those files are the list file and a
 * check-status file with one CR LF line per row. Editors open modally, so a polling timer started
 * before the click answers them. A parameterised suite blocks each file in turn with a folder and
 * expects one message naming it.
 */
#include "optionsfixture.h"

#include "gui/options/tfrmoption.h"
#include "base/settings/mergesetting.h"
#include "testenv.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarkfolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "gui/watermark/tfrmimage.h"
#include "gui/watermark/tfrmtextset.h"
#include "base/lang/languagestrings.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Reads the check state of column 0 for each top-level row in order, so a test can compare the
// whole column in one expectation.
QList<Qt::CheckState> checks(QTreeWidget *list)
{
    QList<Qt::CheckState> states;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        states << list->topLevelItem(i)->checkState(0);
    return states;
}

// Column 0 text of each top-level row in order, which is the watermark name shown.
QStringList captions(QTreeWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// Makes the row the only selected one and also the current item. Clearing first matters because
// the toolbar buttons follow the selection, and a row left selected from before would also be
// moved or deleted.
void select(QTreeWidget *list, int row)
{
    list->clearSelection();
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
}

} // namespace

// No check-status file is written, so every row starts unchecked; column 1 shows the kind of each
// entry.
TEST_F(OptionsDialogTest, WatermarkListShowsTheFileWithNameAndType)
{
    writeWatermarkList({"Draft", "Confidential"});
    auto *list = child<QTreeWidget>("lvWatermark");
    EXPECT_EQ(captions(list), (QStringList{"Draft", "Confidential"}));
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Text");
    EXPECT_EQ(list->headerItem()->text(0), "Watermark Name");
    EXPECT_EQ(list->headerItem()->text(1), "Type");
    EXPECT_EQ(checks(list), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked}));
    EXPECT_EQ(dialog().watermarkList().Count(), 2);
}

TEST_F(OptionsDialogTest, StartingListIsCopiedWhenThereIsNone)
{
    // With a Default.wm copied into the program folder and no list written, the page must still
    // show entries, and a list file must exist afterwards.
    TestEnvironment::writeFile(m_programFolder.filePath("Default.wm"),
                               TestEnvironment::readFile(ORVALIS_SOURCE_DIR "/data/Default.wm"));
    EXPECT_GT(child<QTreeWidget>("lvWatermark")->topLevelItemCount(), 0);
    EXPECT_TRUE(QFile::exists(WatermarkListFilePath()));
}

TEST_F(OptionsDialogTest, MovingTheSecondOfThreeUpWritesTheNewOrder)
{
    // The switch is turned on first because ButtonsFollowSelectionAndSwitch shows the list and its
    // buttons are disabled while it is off.
    MergeSetting->ifWatermark = true;
    writeWatermarkList({"A", "B", "C"});
    auto *list = child<QTreeWidget>("lvWatermark");
    // The mark set on B must travel with B: after the move, row 0 is checked and the status file's
    // first line is 1.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    select(list, 1);
    auto *up = child<QToolButton>("btnMoveup");
    ASSERT_TRUE(up->isEnabled());
    up->click();
    EXPECT_EQ(captions(list), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(checks(list), (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Unchecked}));
    EXPECT_EQ(list->currentItem()->text(0), "B");
    EXPECT_EQ(watermarkFileNames(), (QStringList{"B", "A", "C"}));
    // One line per row in the new order, each ended by CR LF: B checked, A and C not.
    EXPECT_EQ(TestEnvironment::readFile(WatermarkCheckStatusFilePath()), "1\r\n0\r\n0\r\n");
    // The first item goes no further up; the in-memory list keeps its own order.
    up->click();
    EXPECT_EQ(captions(list), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(dialog().watermarkList().Items(0)->Name, "A");

    // Row 1 is now A, so moving it down gives B, C, A in the file. The file therefore follows the
    // tree, while the in-memory list still starts with A.
    select(list, 1);
    child<QToolButton>("btnMoveDown")->click();
    EXPECT_EQ(watermarkFileNames(), (QStringList{"B", "C", "A"}));
}

TEST_F(OptionsDialogTest, CheckStatusFileWithAnotherLineCountChangesNothing)
{
    writeWatermarkList({"A", "B", "C", "D"});
    // Three lines for four rows: none of the file is applied and every row stays unchecked.
    TestEnvironment::writeFile(WatermarkCheckStatusFilePath(), "1\r\n1\r\n1\r\n");
    EXPECT_EQ(checks(child<QTreeWidget>("lvWatermark")),
              (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}));
}

TEST_F(OptionsDialogTest, CheckStatusFileOfTheRightLengthRestoresTheChecks)
{
    writeWatermarkList({"A", "B", "C", "D"});
    // Line by line, 1 with spaces around it still counts as checked, and any other text, such as "
    // x", counts as unchecked.
    TestEnvironment::writeFile(WatermarkCheckStatusFilePath(), "1\r\n0\r\n x\r\n 1 \r\n");
    EXPECT_EQ(checks(child<QTreeWidget>("lvWatermark")),
              (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Checked}));
}

TEST_F(OptionsDialogTest, DeleteKeyRemovesTheSelectedWatermarks)
{
    writeWatermarkList({"A", "B", "C"});
    auto *list = child<QTreeWidget>("lvWatermark");
    // Rows 0 and 2 are both selected. One Delete press removes each selected row from the tree,
    // the in-memory list and the list file.
    select(list, 0);
    list->topLevelItem(2)->setSelected(true);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &del);
    EXPECT_EQ(captions(list), QStringList{"B"});
    EXPECT_EQ(dialog().watermarkList().Count(), 1);
    EXPECT_EQ(watermarkFileNames(), QStringList{"B"});
}

TEST_F(OptionsDialogTest, ButtonsFollowSelectionAndSwitch)
{
    writeWatermarkList({"A", "B"});
    auto *list = child<QTreeWidget>("lvWatermark");
    auto *toolbar = child<QWidget>("Panelwmtoolbar");
    auto *remove = child<QToolButton>("btndelete");
    auto *apply = child<QCheckBox>("chkwatermark");
    // With the switch off, the toolbar is hidden and the list is disabled.
    EXPECT_FALSE(apply->isChecked());
    EXPECT_TRUE(toolbar->isHidden());
    EXPECT_FALSE(list->isEnabled());
    apply->setChecked(true);
    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_TRUE(list->isEnabled());
    // Delete and edit need a selected row, while the add buttons need none.
    EXPECT_FALSE(remove->isEnabled());
    select(list, 0);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(child<QToolButton>("btnMoveDown")->isEnabled());
    list->clearSelection();
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(child<QToolButton>("btnAddTextWm")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("btnAddImageWm")->isEnabled());
    EXPECT_FALSE(child<QToolButton>("sbtedit")->isEnabled());
    select(list, 0);
    EXPECT_TRUE(child<QToolButton>("sbtedit")->isEnabled());
    // Unchecking the switch again disables the add buttons and hides the toolbar, whatever is
    // selected.
    apply->setChecked(false);
    EXPECT_FALSE(child<QToolButton>("btnAddTextWm")->isEnabled());
    EXPECT_TRUE(toolbar->isHidden());
}

TEST_F(OptionsDialogTest, AListThatFailedToLoadIsKeptAsideBeforeTheFirstSave)
{
    writeWatermarkList({"A", "B", "C"});
    QByteArray text = TestEnvironment::readFile(WatermarkListFilePath());
    // The second entry's opacity is no number: loading stops after it.
    const int second = text.indexOf("Name=\"B\"");
    const int opacity = text.indexOf("<Opacity>", second);
    ASSERT_GT(opacity, 0);
    // Two letters go right after the tag, so B's opacity no longer reads as a number. Loading
    // keeps A and B and loses C, as the captions below show.
    text.insert(opacity + int(strlen("<Opacity>")), "xy");
    TestEnvironment::writeFile(WatermarkListFilePath(), text);

    auto *list = child<QTreeWidget>("lvWatermark");
    EXPECT_EQ(captions(list), (QStringList{"A", "B"}));
    select(list, 0);
    child<QCheckBox>("chkwatermark")->setChecked(true);
    child<QToolButton>("btndelete")->click();

    // Deleting A is the first save after the failed load, and exactly one warning comes with it.
    ASSERT_EQ(m_prompt.asked.size(), 1);
    EXPECT_EQ(m_prompt.asked[0].icon, QMessageBox::Warning);
    // filter keeps every name containing Default.wm, and exactly two such files must be there: the
    // saved list and the copy kept aside.
    const QStringList kept = QDir(WatermarkProductFolder()).entryList(QDir::Files).filter("Default.wm");
    ASSERT_EQ(kept.size(), 2) << kept.join(',').toStdString();
    // The rewritten list file holds only B, the one entry left.
    EXPECT_EQ(watermarkFileNames(), QStringList{"B"});
    // Told once only.
    select(list, 0);
    child<QToolButton>("btndelete")->click();
    EXPECT_EQ(m_prompt.asked.size(), 1);
}

namespace {

// Presses a button of the editor once it is shown modally.
void whenEditorShows(const char *button)
{
    // The timer has no parent and is started before the click that opens the editor. That click
    // does not return while the editor runs modally, and the timer keeps firing inside the
    // editor's own event loop.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        QWidget *modal = QApplication::activeModalWidget();
        // Any other modal widget, or none yet, means polling goes on every 10 ms.
        if (!qobject_cast<TfrmTextSet *>(modal))
            return;
        // The timer is stopped and scheduled for deletion as soon as an editor is seen, so it acts
        // on exactly one editor.
        timer->stop();
        timer->deleteLater();
        // A button that is not found makes it close the editor instead, so the test ends rather
        // than waiting forever.
        if (auto *press = modal->findChild<QPushButton *>(QString::fromLatin1(button)))
            press->click();
        else
            modal->close();
    });
    timer->start();
}

} // namespace

TEST_F(OptionsDialogTest, AddedTextWatermarkJoinsTheListAndTheFileOnlyAfterOk)
{
    MergeSetting->ifWatermark = true;
    writeWatermarkList({"A"});
    auto *list = child<QTreeWidget>("lvWatermark");
    dialog().show();

    // Cancel leaves both the tree and the in-memory list holding A alone.
    whenEditorShows("bCancel");
    child<QToolButton>("btnAddTextWm")->click();
    EXPECT_EQ(captions(list), QStringList{"A"});
    EXPECT_EQ(dialog().watermarkList().Count(), 1);

    whenEditorShows("btnok");
    child<QToolButton>("btnAddTextWm")->click();
    // Ok appends a text entry captioned Strings[60] to the tree, to the in-memory list and to the
    // list file.
    EXPECT_EQ(captions(list), (QStringList{"A", Strings[60]}));
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Text");
    EXPECT_EQ(dialog().watermarkList().Count(), 2);
    EXPECT_EQ(watermarkFileNames(), (QStringList{"A", Strings[60]}));
}

namespace {

// A change on the Watermark page whose file cannot be written: the page's own save, or Ok.
struct FailedSaveCase {
    // Suffix of the test name, also printed when the parameter is shown.
    const char *what;
    // Returns the path that is replaced by a folder so it cannot be written.
    QString (*blockedFile)();
    // The user action on the page that triggers the save.
    void (*change)(TfrmOption &dialog, QTreeWidget *list);
    // Text that the one message must contain.
    const char *told;
};

// gtest calls this to print a parameter, so a failure shows the case name rather than raw bytes.
void PrintTo(const FailedSaveCase &c, std::ostream *os) { *os << c.what; }

class FailedWatermarkSave : public OptionsDialogTest, public ::testing::WithParamInterface<FailedSaveCase> {};

} // namespace

// An added or removed watermark that is not in the file is gone at the next start, so the
// user is told at once. A folder in the file's place stops the write even for root.
TEST_P(FailedWatermarkSave, IsToldWithTheFileAndTheReason)
{
    const FailedSaveCase &c = GetParam();
    MergeSetting->ifWatermark = true;
    writeWatermarkList({"A", "B"});
    auto *list = child<QTreeWidget>("lvWatermark");
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    const QString blocked = c.blockedFile();
    // Any file at the path is removed first, because mkpath cannot make a folder where a file
    // stands.
    QFile::remove(blocked);
    ASSERT_TRUE(QDir().mkpath(blocked));

    c.change(dialog(), list);
    // Exactly one message must come, and it must name both the reason and the blocked path.
    ASSERT_EQ(m_prompt.asked.size(), 1);
    const RecordingPrompt::Question told = m_prompt.last();
    EXPECT_TRUE(told.text.contains(QLatin1String(c.told))) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(blocked)) << told.text.toStdString();
    // The failed save must leave the folder in its way untouched.
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

// Each case runs as a test of its own, named by its what field through the last lambda.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedWatermarkSave,
    ::testing::Values(
        FailedSaveCase{"ListFileOnDelete", &WatermarkListFilePath,
                       [](TfrmOption &dialog, QTreeWidget *list) {
                           // Deleting the first row must report the list file.
                           select(list, 0);
                           dialog.findChild<QToolButton *>("btndelete")->click();
                       },
                       "The watermark list was not saved"},
        FailedSaveCase{"ListFileOnMove", &WatermarkListFilePath,
                       [](TfrmOption &dialog, QTreeWidget *list) {
                           // Moving row 1 up must report the list file.
                           select(list, 1);
                           dialog.findChild<QToolButton *>("btnMoveup")->click();
                       },
                       "The watermark list was not saved"},
        FailedSaveCase{"CheckStatusFileOnMove", &WatermarkCheckStatusFilePath,
                       [](TfrmOption &dialog, QTreeWidget *list) {
                           // Moving row 0 down while only the status file is blocked must report
                           // that file.
                           select(list, 0);
                           dialog.findChild<QToolButton *>("btnMoveDown")->click();
                       },
                       "The check marks of the watermarks were not saved"},
        FailedSaveCase{"CheckStatusFileOnOk", &WatermarkCheckStatusFilePath,
                       [](TfrmOption &dialog, QTreeWidget *) {
                           // Ok on the dialog also writes the check marks, so the blocked status
                           // file stops it.
                           dialog.accept();
                           EXPECT_NE(dialog.result(), QDialog::Accepted); // stays open to try again
                       },
                       "The check marks of the watermarks were not saved"}),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(OptionsDialogTest, BothEditorsShowTheirHeadingForAddingAndEditing)
{
    // The switch is turned on so the add and edit buttons are enabled.
    MergeSetting->ifWatermark = true;
    dialog().show();
    auto *list = child<QTreeWidget>("lvWatermark");
    struct Seen {
        QString heading, caption;
    };
    // Notes the editor's heading and caption once it is shown, then confirms it.
    const auto whenShown = [](Seen &seen) {
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
            // Polls until an editor of either kind is the active modal widget, since both are
            // looked for through TWatermarkEditor.
            auto *editor = qobject_cast<TWatermarkEditor *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            timer->stop();
            timer->deleteLater();
            auto *heading = editor->findChild<QLabel *>("lblHeading");
            // A heading label that exists but is hidden is recorded as empty, so it fails the
            // comparison.
            seen = {heading && heading->isVisible() ? heading->text() : QString(), editor->windowTitle()};
            // The image editor keeps Ok disabled without a picture. A 4 by 4 picture is therefore
            // written, its path typed in and ApplyControls called before Ok.
            if (auto *image = qobject_cast<TfrmImage *>(editor)) {
                const QString picture = TestEnvironment::root() + "/heading.png";
                QImage(4, 4, QImage::Format_RGB32).save(picture);
                image->findChild<QLineEdit *>("edtImage")->setText(picture);
                image->ApplyControls();
            }
            // The text editor's Ok is named btnok and the image editor's is btnOk; whichever
            // exists is clicked.
            for (const char *ok : {"btnok", "btnOk"})
                if (auto *button = editor->findChild<QPushButton *>(ok))
                    button->click();
        });
        timer->start();
    };
    // Each add button, paired with the string indices of its add heading and its edit heading.
    const struct {
        const char *button;
        int addHeading, editHeading;
    } kinds[] = {{"btnAddTextWm", 61, 62}, {"btnAddImageWm", 72, 71}};
    for (const auto &kind : kinds) {
        Seen added, edited;
        whenShown(added);
        child<QToolButton>(kind.button)->click();
        EXPECT_EQ(added.heading, Strings[kind.addHeading]) << kind.button;
        // The added entry is the last row. It is then edited, and the editor's title must be the
        // edit heading followed by the row's name in parentheses.
        const int row = list->topLevelItemCount() - 1;
        ASSERT_GE(row, 0);
        select(list, row);
        whenShown(edited);
        child<QToolButton>("sbtedit")->click();
        EXPECT_EQ(edited.heading, Strings[kind.editHeading]) << kind.button;
        EXPECT_EQ(edited.caption, Strings[kind.editHeading] + " - (" + list->topLevelItem(row)->text(0) + ")");
    }
}
