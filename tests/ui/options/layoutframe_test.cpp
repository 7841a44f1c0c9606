/*
 * These tests cover the page-layout controls of the options dialog. Each test sets AppSettings
 * fields, then shows the dialog or reads its widgets by object name, and accepts or rejects it. It
 * then opens a new settings session to read back what was stored. Preview images and geometry are
 * checked against ComputeLayoutPreview and DrawLayoutPreview, which are fed the same values.
 */
#include "optionsfixture.h"

#include "gui/options/layout/tframelayout.h"
#include "gui/options/tfrmoption.h"
#include "render/options/layoutpreview.h"
#include "base/settings/appsettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

TEST_F(OptionsDialogTest, LayoutFrameLoadsAtEveryShowingAndForgetsCancelledEdits)
{
    // These are set before the first dialog() call, so the dialog the fixture creates on that call
    // loads them on showing.
    AppSettings->PLayoutPageNum = 6;
    // A stored order of 1 shows as rbVertical, and choosing rbHorizontal later stores 0.
    AppSettings->PLayoutPageOrder = 1;
    AppSettings->PGutterSizeX = 0.25;
    AppSettings->PMarginLeft = 1.5;
    dialog().show();
    auto *pages = child<QComboBox>("cmbPageNum");
    EXPECT_EQ(pages->currentText(), "6");
    EXPECT_TRUE(child<QRadioButton>("rbVertical")->isChecked());
    // The edit text is parsed back with LayoutNumberValue, so the check does not depend on the
    // locale's number format.
    EXPECT_EQ(LayoutNumberValue(child<QLineEdit>("edtGutterX")->text()), 0.25);
    EXPECT_EQ(LayoutNumberValue(child<QLineEdit>("edtMarginLeft")->text()), 1.5);

    pages->setCurrentText("16");
    // Rejecting and showing again reloads from settings, so the unsaved "16" gives way to the
    // stored 6.
    dialog().reject();
    dialog().show();
    EXPECT_EQ(pages->currentText(), "6");

    pages->setCurrentText("9");
    child<QRadioButton>("rbHorizontal")->setChecked(true);
    // "x" is no number: after Ok the top margin is stored as 0.0, while the untouched left margin
    // keeps 1.5.
    child<QLineEdit>("edtMarginTop")->setText("x");
    dialog().accept();
    // The dialog and session are dropped and a new session opened, so the checks read what was
    // written, not what is held in memory.
    restartSettings();
    EXPECT_EQ(AppSettings->PLayoutPageNum, 9);
    EXPECT_EQ(AppSettings->PLayoutPageOrder, 0);
    EXPECT_EQ(AppSettings->PMarginTop, 0.0);
    EXPECT_EQ(AppSettings->PMarginLeft, 1.5);
}

TEST_F(OptionsDialogTest, LayoutMarginsShowAndKeepTheirStoredPrecision)
{
    AppSettings->PMarginLeft = 0.12345;
    AppSettings->PMarginTop = 1.0 / 3.0;
    dialog().show();
    // The expected text uses the current locale with 15 significant digits, so 0.12345 is shown in
    // full.
    EXPECT_EQ(child<QLineEdit>("edtMarginLeft")->text(), QLocale().toString(0.12345, 'g', 15));
    dialog().accept();
    restartSettings();
    EXPECT_DOUBLE_EQ(AppSettings->PMarginLeft, 0.12345);
    // One third only round-trips to about 15 digits through the text, so it is compared within
    // 1e-12.
    EXPECT_NEAR(AppSettings->PMarginTop, 1.0 / 3.0, 1e-12);
}

TEST_F(OptionsDialogTest, OnePagePerSheetDisablesGutterOrderAndMargins)
{
    auto *pages = child<QComboBox>("cmbPageNum");
    pages->setCurrentText("4");
    // These controls only matter with more than one page per sheet: all are enabled at "4" and all
    // disabled at "1".
    const char *controls[] = {"edtGutterX", "edtGutterY", "rbHorizontal", "rbVertical", "lblGutterX", "lblGutterY",
                              "lblOrder", "grpMargin", "edtMarginTop", "btnReset"};
    for (const char *name : controls)
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
    pages->setCurrentText("1");
    for (const char *name : controls)
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    // With one page per sheet the preview geometry holds a single cell, numbered 1.
    const auto g = ComputeLayoutPreview(TframeLayout::PreviewWidth, TframeLayout::PreviewHeight,
                                        dialog().frameLayout()->Values());
    ASSERT_EQ(g.Cells.size(), 1);
    EXPECT_EQ(g.Cells[0].PageNumber, 1);
}

TEST_F(OptionsDialogTest, LayoutPreviewFollowsTheEditsAndResetClearsMargins)
{
    auto *frame = dialog().frameLayout();
    child<QComboBox>("cmbPageNum")->setCurrentText("4");
    // The four-page preview must match one drawn from default TLayoutPreviewValues with only
    // PagesPerSheet changed, so the dialog's other defaults match those values.
    const QImage four = frame->PreviewImage();
    QImage expected(TframeLayout::PreviewWidth, TframeLayout::PreviewHeight, QImage::Format_RGB32);
    TLayoutPreviewValues values;
    values.PagesPerSheet = 4;
    DrawLayoutPreview(expected, values);
    EXPECT_EQ(four, expected);

    child<QLineEdit>("edtMarginTop")->setText("1");
    child<QLineEdit>("edtMarginLeft")->setText("2");
    EXPECT_NE(frame->PreviewImage(), four);
    // at most 4 characters typed
    auto *top = child<QLineEdit>("edtMarginTop");
    top->setText("1.25");
    // This moves the cursor to the end without selecting, so the key press would append a fifth
    // character instead of replacing the text.
    top->end(false);
    QTest::keyClick(top, Qt::Key_5);
    EXPECT_EQ(top->text(), "1.25");
    // Reset puts the margins back to "0", which brings back exactly the four-page image; switching
    // the order then changes it again.
    child<QPushButton>("btnReset")->click();
    EXPECT_EQ(child<QLineEdit>("edtMarginTop")->text(), "0");
    EXPECT_EQ(frame->PreviewImage(), four);
    child<QRadioButton>("rbVertical")->setChecked(true);
    EXPECT_NE(frame->PreviewImage(), four);
}

TEST_F(OptionsDialogTest, LayoutEditsTakeOnlyNumberKeys)
{
    // Two pages per sheet keeps the gutter edits enabled, since one page would disable them.
    child<QComboBox>("cmbPageNum")->setCurrentText("2");
    auto *edit = child<QLineEdit>("edtGutterY");
    edit->setText("");
    // The "a" key press is refused while the digits and the point are taken, leaving "1.5".
    type(edit, "1a.5");
    EXPECT_EQ(edit->text(), "1.5");
}
