/*
 * Checks how the options dialog's edits, spinners, lists and switches filter typed input, clamp
 * values, enable one another and write into the global SecuritySet when the dialog is accepted.
 * OptionsDialogTest supplies the dialog, lookup of controls by name, typing and focus-leaving
 * helpers and a settings restart. Tests that set SecuritySet fields before looking up any control
 * expect the dialog to show those values, and tests that accept the dialog read the saved results
 * straight back from SecuritySet.
 */
#include "optionsfixture.h"

#include "gui/options/tfrmoption.h"
#include "gui/options/updown.h"
#include "base/settings/securityset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TEST_F(OptionsDialogTest, OpenPageTakesOnlyNumbersAboveZero)
{
    auto *edit = child<QLineEdit>("edtOpenPage");
    edit->setText("0");
    // Any value below 1, negative ones included, is replaced by 1 as soon as it is set.
    EXPECT_EQ(edit->text(), "1");
    edit->setText("-4");
    EXPECT_EQ(edit->text(), "1");
    edit->setText("12");
    EXPECT_EQ(edit->text(), "12");
    // Typing: letters are dropped, digits arrive.
    edit->setText("3");
    edit->setCursorPosition(1);
    // With the cursor after "3", typing "x5" drops the letter and inserts the digit, giving "35".
    type(edit, "x5");
    EXPECT_EQ(edit->text(), "35");
}

TEST_F(OptionsDialogTest, PageRangeIsOrderedOnLeaving)
{
    child<QRadioButton>("rbRange")->setChecked(true);
    auto *from = child<QLineEdit>("edtFrom");
    auto *to = child<QLineEdit>("edtTo");
    from->setText("9");
    to->setText("3");
    // Leaving an edit puts the pair in order: 9 and 3 become 3 and 9.
    leave(to);
    EXPECT_EQ(from->text(), "3");
    EXPECT_EQ(to->text(), "9");

    // Letters never stay; the hint says why.
    from->setText("4a");
    // The letter is stripped and the tooltip says why; the next valid text clears the tooltip.
    EXPECT_EQ(from->text(), "4");
    EXPECT_EQ(from->toolTip(), "This character is not allowed");
    from->setText("5");
    EXPECT_EQ(from->toolTip(), "");

    // An empty field puts the default range back.
    from->setText("");
    leave(from);
    // Leaving an empty field puts back the whole default range, 1 to 100.
    EXPECT_EQ(from->text(), "1");
    EXPECT_EQ(to->text(), "100");

    from->setText("30000");
    to->setText("2");
    leave(from);
    // Ordered on leaving, 30000 and 2 become 2 and 30000, and the To spinner then holds 30000 at
    // 20000, which is also the value saved.
    EXPECT_EQ(from->text(), "2");
    EXPECT_EQ(to->text(), "20000"); // held by its spinner
    dialog().accept();
    EXPECT_TRUE(SecuritySet->hPagerange);
    EXPECT_EQ(SecuritySet->hPrintFrom, 2);
    EXPECT_EQ(SecuritySet->hPrintTo, 20000);
}

TEST_F(OptionsDialogTest, TimeoutIsHeldWithinItsRange)
{
    auto *edit = child<QLineEdit>("edtTimeout");
    edit->setText("5000");
    leave(edit);
    // Leaving clamps 5000 to the upper bound 3600; a non-numeric entry is filtered to empty, and
    // leaving it empty gives the lower bound 60.
    EXPECT_EQ(edit->text(), "3600");
    edit->setText("abc");
    EXPECT_EQ(edit->text(), "");
    leave(edit);
    EXPECT_EQ(edit->text(), "60");
    edit->setText("75");
    leave(edit);
    dialog().accept();
    EXPECT_EQ(SecuritySet->hTimeout, 75);
}

// One stored setting that lies outside its spinner: the member pointer into TSecuritySet, the
// value stored, the spinner's name, and the bound it must show and save.
struct StoredBound {
    qint32 TSecuritySet::*field;
    qint32 stored;
    const char *updown;
    int shown;
};

TEST_F(OptionsDialogTest, StoredValuesOutsideASpinnerShowAndSaveAsTheNearestBound)
{
    const StoredBound cases[] = {
        {&TSecuritySet::hTimeout, 30, "udTimeout", 60},      {&TSecuritySet::hGutter, 0, "udGutter", 10},
        {&TSecuritySet::hHeader, 0, "udHeader", 10},         {&TSecuritySet::hFooter, 0, "udFooter", 1},
        {&TSecuritySet::hPaperwidth, 70000, "udWidth", 2000}, {&TSecuritySet::hmargtop, -5, "udMargTop", 0},
    };
    // Every value is stored before any control is looked up, so the dialog starts with all of them
    // at once.
    for (const auto &c : cases)
        SecuritySet->*c.field = c.stored;
    for (const auto &c : cases) {
        auto *upDown = child<TUpDown>(c.updown);
        ASSERT_NE(upDown, nullptr);
        EXPECT_EQ(upDown->position(), c.shown) << c.updown;
        EXPECT_EQ(upDown->buddy()->text(), QString::number(c.shown)) << c.updown;
    }
    dialog().accept();
    // Reloading the settings shows that the bounds were actually saved, not just displayed.
    restartSettings();
    for (const auto &c : cases)
        EXPECT_EQ(SecuritySet->*c.field, c.shown) << c.updown;
}

TEST_F(OptionsDialogTest, ListPositionsThatDoNotExistShowNothingAndSaveMinusOne)
{
    SecuritySet->hPapersize = 42;
    SecuritySet->hPrint = 2;
    // 42 is past the end of the paper list, so nothing is selected and -1 is saved; the valid
    // position 2 is kept.
    EXPECT_EQ(child<QComboBox>("cmbPaperSize")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>("cmbPrint")->currentIndex(), 2);
    dialog().accept();
    EXPECT_EQ(SecuritySet->hPapersize, -1);
    EXPECT_EQ(SecuritySet->hPrint, 2);
}

TEST_F(OptionsDialogTest, UncheckingApplyPageSettingGreysThePageButPrintOptionsAreStillSaved)
{
    // Both switches are on, so every governed control starts out enabled.
    SecuritySet->hifPagerange = true;
    SecuritySet->hPagerange = true;
    auto *apply = child<QCheckBox>("chkApplyPageSetting");
    auto *print = child<QComboBox>("cmbPrint");
    const char *governed[] = {"cmbPrint", "cmbPrintWhat", "cmbPaperSize", "rbAllPages", "rbRange", "rbPortrait",
                              "rbLandscape", "udFrom", "udTo", "lblFrom", "lblTo", "udGutter", "cmbFirstPage",
                              "chkSuppressEndnotes", "cmbVerticalAlignment", "lblPaperSize"};
    EXPECT_TRUE(apply->isChecked());
    for (const char *name : governed)
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;

    print->setCurrentIndex(1);
    child<QRadioButton>("rbLandscape")->setChecked(true);
    // Choices made before unchecking are still saved: print 1 and landscape, stored as orientation
    // 0.
    apply->setChecked(false);
    for (const char *name : governed)
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    // The range edits follow "All pages" only.
    EXPECT_TRUE(child<QLineEdit>("edtFrom")->isEnabled());
    EXPECT_TRUE(apply->isEnabled());

    dialog().accept();
    EXPECT_FALSE(SecuritySet->hifPagerange);
    EXPECT_EQ(SecuritySet->hPrint, 1);
    EXPECT_EQ(SecuritySet->hOrientation, 0);
}

TEST_F(OptionsDialogTest, AllPagesDisablesTheRangeEdits)
{
    child<QCheckBox>("chkApplyPageSetting")->setChecked(true);
    auto *all = child<QRadioButton>("rbAllPages");
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(child<QLineEdit>("edtFrom")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("edtTo")->isEnabled());
    // All pages is the default, so the range edits start disabled while their spinners stay
    // enabled.
    EXPECT_TRUE(child<QWidget>("udFrom")->isEnabled()); // the page switch decides for the spinners
    child<QRadioButton>("rbRange")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>("edtFrom")->isEnabled());
}

TEST_F(OptionsDialogTest, BookmarkLevelFollowsTheBookmarkSwitch)
{
    auto *level = child<QComboBox>("cmbMaxLevel");
    // Nine levels are offered, and both the list and its label stay disabled until bookmarks are
    // switched on.
    EXPECT_EQ(level->count(), 9);
    EXPECT_FALSE(level->isEnabled());
    EXPECT_FALSE(child<QLabel>("lblMaxLevel")->isEnabled());
    child<QCheckBox>("chkBookmark")->setChecked(true);
    EXPECT_TRUE(level->isEnabled());
    EXPECT_TRUE(child<QLabel>("lblMaxLevel")->isEnabled());
}

TEST_F(OptionsDialogTest, OrientationValuesOtherThanZeroAndOneChangeNothing)
{
    SecuritySet->hOrientation = 7;
    // An orientation of 7 shows as portrait and is saved as 1, the value portrait stores.
    EXPECT_TRUE(child<QRadioButton>("rbPortrait")->isChecked());
    dialog().accept();
    EXPECT_EQ(SecuritySet->hOrientation, 1);
}
