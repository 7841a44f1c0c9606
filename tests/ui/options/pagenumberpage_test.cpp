/*
 * These tests cover the page-number page of the options dialog. They check the preview text in
 * roman forms, how a bad offset is flagged, and how stored options show when loaded. They also
 * cover the font list, parsing of the size text, picking a position by clicking the preview box,
 * and what happens when page numbers are switched off. Options saved with SavePageNumberOptions
 * before the first child() call are loaded by the dialog that call creates.
 */
#include "optionsfixture.h"

#include "gui/options/previewbox.h"
#include "gui/options/tfrmoption.h"
#include "base/settings/documentoptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

TEST_F(OptionsDialogTest, PageNumberPreviewTextsInRomanForms)
{
    child<QCheckBox>("chkPageNumber")->setChecked(true);
    child<QLineEdit>("edtPrefix")->setText("p.");
    child<QRadioButton>("rbRomanUpper")->setChecked(true);
    // An offset of 1994 with the prefix "p." gives "p.MCMXCIV", and the lower-case button gives
    // the same in small letters.
    child<QLineEdit>("edtOffset")->setText("1994");
    EXPECT_EQ(dialog().pageNumberPreviewText(), "p.MCMXCIV");
    child<QRadioButton>("rbRomanLower")->setChecked(true);
    EXPECT_EQ(dialog().pageNumberPreviewText(), "p.mcmxciv");
}

TEST_F(OptionsDialogTest, InvalidOffsetTurnsRedAndFreezesThePreview)
{
    child<QCheckBox>("chkPageNumber")->setChecked(true);
    auto *offset = child<QLineEdit>("edtOffset");
    offset->setText("12");
    const QImage before = dialog().pageNumberPreview();
    // "0", "1000000" and an empty text all count as invalid. Each one turns the base colour red
    // and sets the tooltip to "ERROR". The preview text stays at the last valid "12", and even a
    // position change does not redraw the image.
    for (const char *bad : {"0", "1000000", ""}) {
        offset->setText(QString::fromLatin1(bad));
        EXPECT_EQ(offset->palette().color(QPalette::Base), QColor(Qt::red)) << bad;
        EXPECT_EQ(offset->toolTip(), "ERROR");
        EXPECT_EQ(dialog().pageNumberPreviewText(), "12");
        child<QComboBox>("cmbPosition")->setCurrentIndex(0);
        EXPECT_EQ(dialog().pageNumberPreview(), before);
    }
    // A valid "3" takes the red and the tooltip away again.
    offset->setText("3");
    EXPECT_NE(offset->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(offset->toolTip(), "");

    // "Ok" skips the page-number options and saves the rest.
    child<QLineEdit>("edtPageEnd")->setText("0");
    child<QComboBox>("cmbTitle")->setEditText("Saved anyway");
    dialog().accept();
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    // Ok still closes the dialog, but the page-number options stay at their defaults while the
    // title is saved.
    EXPECT_EQ(LoadPageNumberOptions(), TPageNumberOptions{});
    EXPECT_EQ(LoadDocumentProperties().Title, "Saved anyway");
}

TEST_F(OptionsDialogTest, StoredPageEndBelowBeginShowsTheLargestPage)
{
    // Saved before the first child() call, so the dialog loads these values when it is created.
    TPageNumberOptions stored;
    stored.PageBegin = 10;
    stored.PageEnd = 5;
    stored.Type = 2;
    stored.Postion = 3;
    stored.FontName = "timesbold";
    stored.FontSize = 28;
    stored.Color = 0x0000FF;
    ASSERT_TRUE(SavePageNumberOptions(stored));
    // An end of 5, below the begin of 10, shows as 999999. Type 2 checks rbRomanUpper, and Postion
    // 3 shows as index 0.
    EXPECT_EQ(child<QLineEdit>("edtPageBegin")->text(), "10");
    EXPECT_EQ(child<QLineEdit>("edtPageEnd")->text(), "999999");
    EXPECT_TRUE(child<QRadioButton>("rbRomanUpper")->isChecked());
    EXPECT_EQ(child<QComboBox>("cmbPosition")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>("cmbFont")->currentText(), "TimesBold"); // letter case ignored
    EXPECT_EQ(child<QComboBox>("cmbSize")->currentText(), "28");
    // The sample label takes the stored size of 28 as its point size.
    EXPECT_EQ(child<QLabel>("lblExample")->font().pointSize(), 28);
}

TEST_F(OptionsDialogTest, UnknownStoredFontShowsTheFirstEntry)
{
    TPageNumberOptions stored;
    stored.FontName = "No Such Font 123";
    ASSERT_TRUE(SavePageNumberOptions(stored));
    // An unknown name falls back to index 0, and Ok then saves that entry, "Courier".
    EXPECT_EQ(child<QComboBox>("cmbFont")->currentIndex(), 0);
    dialog().accept();
    EXPECT_EQ(LoadPageNumberOptions().FontName, "Courier");
}

TEST_F(OptionsDialogTest, FontListStartsWithTheStandardFonts)
{
    auto *fonts = child<QComboBox>("cmbFont");
    // More than 14 fonts are listed, and the first 14 run from "Courier" at index 0 to
    // "ZapfDingbats" at index 13.
    ASSERT_GT(fonts->count(), 14);
    EXPECT_EQ(fonts->itemText(0), "Courier");
    EXPECT_EQ(fonts->itemText(13), "ZapfDingbats");
    EXPECT_EQ(fonts->maxVisibleItems(), 8);
}

TEST_F(OptionsDialogTest, SizeTextThatIsNoNumberGivesTwelve)
{
    child<QCheckBox>("chkPageNumber")->setChecked(true);
    // Size text that is no number gives the sample a 12-point font, and "20" then gives 20.
    child<QComboBox>("cmbSize")->setEditText("abc");
    EXPECT_EQ(child<QLabel>("lblExample")->font().pointSize(), 12);
    child<QComboBox>("cmbSize")->setEditText("20");
    EXPECT_EQ(child<QLabel>("lblExample")->font().pointSize(), 20);
}

TEST_F(OptionsDialogTest, ClickInTheRightThirdPicksRightBottom)
{
    child<QCheckBox>("chkPageNumber")->setChecked(true);
    auto *box = child<TPreviewBox>("pbPreview");
    // Sends only a left-button release at height 10 and horizontal position x, in box coordinates.
    auto click = [box](int x) {
        const QPointF at(x, 10);
        QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(box, &release);
    };
    // A click 5 pixels from the right edge picks "Right bottom", and a click at x = 3 picks "Left
    // bottom".
    click(box->width() - 5);
    EXPECT_EQ(child<QComboBox>("cmbPosition")->currentText(), "Right bottom");
    click(3);
    EXPECT_EQ(child<QComboBox>("cmbPosition")->currentText(), "Left bottom");
    // With page numbers off a click changes nothing.
    child<QCheckBox>("chkPageNumber")->setChecked(false);
    click(box->width() - 5);
    EXPECT_EQ(child<QComboBox>("cmbPosition")->currentText(), "Left bottom");
}

TEST_F(OptionsDialogTest, PageNumbersOffGreyTheGroupAndEmptyTheStrip)
{
    auto *check = child<QCheckBox>("chkPageNumber");
    check->setChecked(true);
    // Ticking first makes the untick an actual change of state, which emits toggled.
    check->setChecked(false);
    EXPECT_FALSE(child<QLineEdit>("edtOffset")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("cmbFont")->isEnabled());
    // The expected image is all white, with the same size and format as the preview.
    QImage white(dialog().pageNumberPreview().size(), dialog().pageNumberPreview().format());
    white.fill(Qt::white);
    EXPECT_EQ(dialog().pageNumberPreview(), white);
    check->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>("edtOffset")->isEnabled());
    EXPECT_NE(dialog().pageNumberPreview(), white);
}

TEST_F(OptionsDialogTest, NumberFieldsDropLettersAsTheyAreTyped)
{
    child<QCheckBox>("chkPageNumber")->setChecked(true);
    auto *begin = child<QLineEdit>("edtPageBegin");
    begin->setText("");
    // The "x" key press is dropped, leaving "42".
    type(begin, "4x2");
    EXPECT_EQ(begin->text(), "42");
}
