/*
 * These tests cover the options dialog as a whole. They check its ten tabs and their captions, and
 * the Ok and Cancel flow. They check what Ok writes to the settings, the document options and
 * files on disk, and how the security controls enable one another. They also check the property
 * history, the macro menu, the auto-run entry and the tab order. Prompts go to the fixture's
 * m_prompt, which records each one, so tests can count them and check their icon, caption and
 * text.
 */
#include "optionsfixture.h"

#include "gui/options/tfrmoption.h"
#include "base/lang/languagestrings.h"
#include "base/settings/appsettings.h"
#include "base/settings/autorun.h"
#include "base/settings/documentoptions.h"
#include "base/settings/mergesetting.h"
#include "base/settings/securityset.h"
#include "base/watermark/watermarkfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "base/settings/textlines.h"

namespace {

// Reads every readable file under XDG_CONFIG_HOME, recursively, into one buffer so a test can
// search all stored settings for a plain string. Files that fail to open are skipped.
QByteArray allConfigBytes()
{
    QByteArray bytes;
    QDirIterator it(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

} // namespace

TEST_F(OptionsDialogTest, TenPagesInOrderWithTheirCaptions)
{
    auto *pages = child<QTabWidget>("pcOption");
    ASSERT_NE(pages, nullptr);
    // The ampersands mark mnemonic letters and are part of the tab text; "&Start-Up " keeps its
    // trailing space because the comparison is exact.
    const QStringList captions = {"&Properties", "S&ecurity", "&Watermark", "&Viewer", "Page &Number", "Pa&ge Setting",
                                  "Page &Layout", "&Start-Up ", "&Bookmark", "&Timeout"};
    ASSERT_EQ(pages->count(), captions.size());
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_EQ(pages->tabText(i), captions[i]);
    EXPECT_EQ(dialog().size(), QSize(625, 530));
    EXPECT_EQ(dialog().currentPage(), TfrmOption::PageProperties);
    EXPECT_EQ(dialog().windowTitle(), "Options"); // from English.lng
    auto *zoom = child<QComboBox>("cmbMagnification");
    // The magnification list has 12 entries: index 2 is "Fit Width" and the last, index 11, is
    // "25%".
    ASSERT_EQ(zoom->count(), 12);
    EXPECT_EQ(zoom->itemText(2), "Fit Width");
    EXPECT_EQ(zoom->itemText(11), "25%");
}

TEST_F(OptionsDialogTest, PagesSayWhatTheirSettingsMeanForTheBooks)
{
    auto *pages = child<QTabWidget>("pcOption");
    const QString noChange = "These settings do not change an ePub book.";
    // Each pair is a tab index and the text its lblBookNote label must show; an empty text means
    // that page must have no such label at all.
    const std::pair<int, QString> notes[] = {
        {TfrmOption::PageProperties,
         "The title and author set here go into every book converted, until they are cleared."},
        {1, noChange},
        {2, noChange},
        {3, noChange},
        {4, noChange},
        {6, noChange},
        {TfrmOption::PagePageSetting,
         "While Apply Page Setting is ticked, the page range, Print what and Print decide "
         "which pages go into every book converted. Orientation and paper size do not "
         "change an ePub book."},
        {7, {}},
        {8, {}},
        {9, {}},
    };
    for (const auto &[index, text] : notes) {
        auto *note = pages->widget(index)->findChild<QLabel *>("lblBookNote");
        // A page listed with no note text must not have an lblBookNote label.
        if (text.isEmpty()) {
            EXPECT_EQ(note, nullptr) << index;
            continue;
        }
        ASSERT_NE(note, nullptr) << index;
        EXPECT_EQ(note->text(), text) << index;
    }
}

TEST_F(OptionsDialogTest, OkWithWatermarkOnAndNothingCheckedWarnsAndSavesNothing)
{
    // Watermarks are switched on and two are listed, but none is checked, so Ok has to refuse.
    MergeSetting->ifWatermark = true;
    writeWatermarkList({"First", "Second"});
    child<QComboBox>("cmbPageMode")->setCurrentIndex(2);
    child<QComboBox>("cmbTitle")->setEditText("A title");
    dialog().selectPage(TfrmOption::PageViewer);

    // Ok is pressed while the Viewer page is showing, so the later check can see the dialog switch
    // pages.
    dialog().accept();

    // Exactly one warning is shown, the dialog jumps to the watermark page and stays open. Nothing
    // is written: the page mode stays 0, the document properties stay default and no check-status
    // file exists.
    ASSERT_EQ(m_prompt.asked.size(), 1);
    EXPECT_EQ(m_prompt.asked[0].icon, QMessageBox::Warning);
    EXPECT_EQ(m_prompt.asked[0].caption, Strings[159]);
    EXPECT_EQ(m_prompt.asked[0].text, Strings[158]);
    EXPECT_EQ(dialog().currentPage(), TfrmOption::PageWatermark);
    EXPECT_NE(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(MergeSetting->olPageMode, 0);
    EXPECT_EQ(LoadDocumentProperties(), TDocumentProperties{});
    EXPECT_FALSE(QFile::exists(WatermarkCheckStatusFilePath()));

    // With one watermark checked the same "Ok" goes through.
    auto *list = child<QTreeWidget>("lvWatermark");
    // Checking the second entry is enough for the same Ok to save the page mode, the title and the
    // check-status file.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    dialog().accept();
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(MergeSetting->olPageMode, 2);
    EXPECT_EQ(LoadDocumentProperties().Title, "A title");
    EXPECT_EQ(QFile(WatermarkCheckStatusFilePath()).exists(), true);
}

// Cancel here keeps the controls' values for the next showing, unlike the layout page, which
// reloads from settings.
TEST_F(OptionsDialogTest, CancelKeepsTheEditsForTheNextOk)
{
    dialog().show();
    child<QComboBox>("cmbPageMode")->setCurrentIndex(1);
    child<QCheckBox>("chkFullScreen")->setChecked(true);
    child<QLineEdit>("edtOpenPage")->setText("7");
    dialog().reject();
    // Reject leaves the stored value untouched even though the checkbox is ticked.
    EXPECT_FALSE(MergeSetting->olFullScreen);

    dialog().show();
    EXPECT_EQ(child<QComboBox>("cmbPageMode")->currentIndex(), 1);
    EXPECT_TRUE(child<QCheckBox>("chkFullScreen")->isChecked());
    EXPECT_EQ(child<QLineEdit>("edtOpenPage")->text(), "7");
    dialog().accept();
    EXPECT_EQ(dialog().result(), QDialog::Accepted);

    restartSettings();
    EXPECT_EQ(MergeSetting->olPageMode, 1);
    EXPECT_TRUE(MergeSetting->olFullScreen);
    EXPECT_EQ(MergeSetting->olOpenPage, 7);
    // oiDefaultDPI was never edited, so it stays 300.0 after the save.
    EXPECT_EQ(MergeSetting->oiDefaultDPI, 300.0);
}

// Controls on several pages are filled in, then one Ok must save all of them without any prompt.
TEST_F(OptionsDialogTest, RegistryAfterOkHoldsWhatThePagesShow)
{
    child<QComboBox>("cmbTitle")->setEditText("Book");
    child<QComboBox>("cmbSubject")->setEditText("Subject");
    child<QComboBox>("cmbAuthor")->setEditText("Ann Author");
    child<QComboBox>("cmbKeywords")->setEditText("one, two");
    // click() emits clicked as a user click would, which is what enables the dependent password
    // and permission controls used next.
    child<QCheckBox>("chkSecurity")->click();
    child<QCheckBox>("chkOpenPassword")->click();
    child<QLineEdit>("edtOpenPassword")->setText("Op3n-secret");
    child<QCheckBox>("chkPermission")->click();
    child<QLineEdit>("edtPermissionPassword")->setText("Perm-secret");
    child<QComboBox>("cmbPrintAllowed")->setCurrentIndex(2);
    child<QComboBox>("cmbChangesAllowed")->setCurrentIndex(3);
    child<QCheckBox>("chkCopyContent")->setChecked(true);
    child<QCheckBox>("chkPageNumber")->setChecked(true);
    child<QLineEdit>("edtOffset")->setText("5");
    child<QLineEdit>("edtPrefix")->setText("p.");
    // rbRomanLower is stored as Type 3, and cmbPosition index 2 as Postion 5, so the stored
    // numbers are not the control indexes.
    child<QRadioButton>("rbRomanLower")->setChecked(true);
    child<QComboBox>("cmbPosition")->setCurrentIndex(2);
    child<QComboBox>("cmbFont")->setCurrentIndex(4);
    child<QComboBox>("cmbSize")->setEditText("20");
    child<QCheckBox>("chkBookmark")->setChecked(true);
    child<QComboBox>("cmbMaxLevel")->setCurrentIndex(4);
    child<QCheckBox>("chkHideMenuBar")->setChecked(true);

    dialog().accept();
    ASSERT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompt.asked.isEmpty());

    EXPECT_EQ(LoadDocumentProperties(), (TDocumentProperties{"Book", "Subject", "Ann Author", "one, two"}));
    const TDocumentSecurity security = LoadDocumentSecurity();
    EXPECT_TRUE(security.Security);
    EXPECT_TRUE(security.OpenDocument);
    EXPECT_EQ(security.OpenPassword, "Op3n-secret");
    EXPECT_TRUE(security.Permission);
    EXPECT_EQ(security.PermissionPassword, "Perm-secret");
    EXPECT_EQ(security.PrintAllow, 2);
    EXPECT_EQ(security.ChangesAllow, 3);
    EXPECT_TRUE(security.CopyContent);
    // Scrambled on disk: neither password appears in any stored file.
    const QByteArray stored = allConfigBytes();
    // Neither password may appear as plain bytes in any file under the config folder.
    EXPECT_FALSE(stored.contains("Op3n-secret"));
    EXPECT_FALSE(stored.contains("Perm-secret"));

    const TPageNumberOptions numbers = LoadPageNumberOptions();
    EXPECT_TRUE(numbers.PageNumber);
    // Begin and end were not edited and come out as 1 and 999999.
    EXPECT_EQ(numbers.PageBegin, 1);
    EXPECT_EQ(numbers.PageEnd, 999999);
    EXPECT_EQ(numbers.Offset, 5);
    EXPECT_EQ(numbers.Type, 3);
    EXPECT_EQ(numbers.Postion, 5);
    EXPECT_EQ(numbers.Prefix, "p.");
    // Index 4 of the font list is stored as "Helvetica".
    EXPECT_EQ(numbers.FontName, "Helvetica");
    EXPECT_EQ(numbers.FontSize, 20);

    restartSettings();
    EXPECT_TRUE(SecuritySet->hBookmarkEanbled);
    EXPECT_EQ(SecuritySet->hBookmarkLevel, 4);
    EXPECT_TRUE(MergeSetting->olHidemenubar);
    // The title history holds only the title just entered.
    EXPECT_EQ(textlines::split(AppSettings->PPDFPropertyTitles()), QStringList{"Book"});
    // And the dialog created afresh shows the same.
    EXPECT_EQ(child<QComboBox>("cmbMaxLevel")->currentIndex(), 4);
    EXPECT_EQ(child<QLineEdit>("edtOpenPassword")->text(), "Op3n-secret");
    EXPECT_EQ(child<QComboBox>("cmbFont")->currentText(), "Helvetica");
}

TEST_F(OptionsDialogTest, PasswordsAreMaskedUntilShown)
{
    auto *open = child<QLineEdit>("edtOpenPassword");
    auto *permission = child<QLineEdit>("edtPermissionPassword");
    // Both password edits start masked; chkShowPasswords switches both to plain text and back.
    EXPECT_EQ(open->echoMode(), QLineEdit::Password);
    EXPECT_EQ(permission->echoMode(), QLineEdit::Password);
    child<QCheckBox>("chkShowPasswords")->setChecked(true);
    EXPECT_EQ(open->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(permission->echoMode(), QLineEdit::Normal);
    child<QCheckBox>("chkShowPasswords")->setChecked(false);
    EXPECT_EQ(open->echoMode(), QLineEdit::Password);
}

TEST_F(OptionsDialogTest, SecurityRuleFollowsTheThreeSwitches)
{
    auto *security = child<QCheckBox>("chkSecurity");
    auto *openCheck = child<QCheckBox>("chkOpenPassword");
    auto *permissionCheck = child<QCheckBox>("chkPermission");
    auto *open = child<QLineEdit>("edtOpenPassword");
    auto *print = child<QComboBox>("cmbPrintAllowed");
    // With security off, the sub-checkboxes and the password edit start disabled.
    EXPECT_FALSE(openCheck->isEnabled());
    EXPECT_FALSE(open->isEnabled());
    security->click();
    // Security enables the two checkboxes only. The open password edit also needs chkOpenPassword,
    // and the print combo also needs chkPermission.
    EXPECT_TRUE(openCheck->isEnabled());
    EXPECT_TRUE(permissionCheck->isEnabled());
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(print->isEnabled());
    openCheck->click();
    EXPECT_TRUE(open->isEnabled());
    EXPECT_FALSE(print->isEnabled());
    permissionCheck->click();
    EXPECT_TRUE(print->isEnabled());
    // Turning security off disables the edit and the combo again, even though their own checkboxes
    // stay ticked.
    security->click();
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(print->isEnabled());
}

TEST_F(OptionsDialogTest, PropertiesShowTheirHistoryAtEveryShowing)
{
    // Of the two authors stored, the newer is listed first, and the edit text starts empty.
    AppSettings->SetPPDFPropertyAuthor("Older");
    AppSettings->SetPPDFPropertyAuthor("Newer");
    dialog().show();
    auto *author = child<QComboBox>("cmbAuthor");
    ASSERT_EQ(author->count(), 2);
    EXPECT_EQ(author->itemText(0), "Newer");
    EXPECT_EQ(author->currentText(), "");
    author->setEditText("Third");
    // After Ok, "Third" is shown again and is also added to the front of the history, making three
    // entries.
    dialog().accept();
    dialog().show();
    EXPECT_EQ(author->currentText(), "Third");
    EXPECT_EQ(author->itemText(0), "Third");
    EXPECT_EQ(author->count(), 3);
}

TEST_F(OptionsDialogTest, MacroMenuAppendsToTheChosenField)
{
    auto *button = child<QToolButton>("btnMacroSubject");
    EXPECT_TRUE(button->isHidden());
    auto *menu = child<QMenu>("pmMacro");
    const QList<QAction *> actions = menu->actions();
    // The menu holds 14 actions with a separator at index 5.
    ASSERT_EQ(actions.size(), 14);
    EXPECT_TRUE(actions[5]->isSeparator());
    child<QComboBox>("cmbSubject")->setEditText("Report ");
    // The subject's button picks the subject field as the target, so the action appends to it and
    // leaves the title empty.
    button->click();
    menu->hide();
    actions[12]->trigger(); // %Date%
    EXPECT_EQ(child<QComboBox>("cmbSubject")->currentText(), "Report %Date%");
    EXPECT_EQ(child<QComboBox>("cmbTitle")->currentText(), "");
}

TEST_F(OptionsDialogTest, StartUpPageWritesTheAutoRunEntryAndReportsWhenTouched)
{
    dialog().selectPage(TfrmOption::PageStartUp);
    // Ticking auto-run and choosing the hot-directory start gives hAutoRuntype 2. Ok writes the
    // desktop entry and shows one information prompt.
    child<QCheckBox>("chkAutoRun")->click();
    child<QRadioButton>("rbStartHotDirectory")->setChecked(true);
    dialog().accept();
    ASSERT_EQ(m_prompt.asked.size(), 1);
    EXPECT_EQ(m_prompt.asked[0].icon, QMessageBox::Information);
    EXPECT_EQ(m_prompt.asked[0].text, Strings[154]);
    EXPECT_EQ(m_prompt.asked[0].caption, Strings[130]);
    EXPECT_TRUE(QFile::exists(AutoRunDesktopEntryPath()));
    EXPECT_TRUE(SecuritySet->hAutoRun);
    EXPECT_EQ(SecuritySet->hAutoRuntype, 2);

    // Untouched, the next "Ok" writes the entry again without a word.
    dialog().accept();
    // The prompt count stays at 1 because nothing on the page changed.
    EXPECT_EQ(m_prompt.asked.size(), 1);
    // Unchecked, the entry goes.
    child<QCheckBox>("chkAutoRun")->click();
    dialog().accept();
    EXPECT_FALSE(QFile::exists(AutoRunDesktopEntryPath()));
    // Unchecking removes the entry and prompts again, bringing the count to 2.
    EXPECT_EQ(m_prompt.asked.size(), 2);
}

// Tab goes through the page tabs and the pages, then to "Ok" and "Cancel".
TEST_F(OptionsDialogTest, TabReachesOkAndCancelAfterThePages)
{
    QList<QWidget *> chain;
    // The tab order is read by following nextInFocusChain from the dialog until it comes back
    // round to the dialog.
    for (QWidget *w = dialog().nextInFocusChain(); w != &dialog(); w = w->nextInFocusChain())
        chain << w;
    const qsizetype ok = chain.indexOf(child<QPushButton>("btnOk"));
    ASSERT_GE(ok, 0);
    // Cancel must come right after Ok, the tab bar must come before the first security control,
    // and the last control on each page must come before Ok.
    EXPECT_EQ(chain.indexOf(child<QPushButton>("btnCancel")), ok + 1);
    EXPECT_LT(chain.indexOf(child<QTabWidget>("pcOption")), chain.indexOf(child<QCheckBox>("chkSecurity")));
    for (const char *lastOnItsPage : {"edtTimeout", "chkBookmark", "edtPrefix", "lvWatermark"})
        EXPECT_LT(chain.indexOf(child<QWidget>(lastOnItsPage)), ok) << lastOnItsPage;
}
