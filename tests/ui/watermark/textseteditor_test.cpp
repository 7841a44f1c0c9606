/*
 * Drives the text-watermark dialog TfrmTextSet through its named child widgets and checks both
 * what the widgets show and the WorkingCopy the dialog keeps while it is open. Each test builds
 * its own TWaterMark, TWatermarkList and dialog, then calls Open(entry, addMode, list). The entry
 * itself changes only when btnok is accepted, which also sets Tag to 1. The working copy follows
 * some fields only after a typing pause driven by a timer, so some tests poll with QTest::qWaitFor
 * and one calls TimerStaTimer directly. Margins are stored either as a fraction of the page (per
 * cent mode) or in points, and several tests trace that conversion.
 */
#include "editorfixture.h"
#include "gui/watermark/tfrmtextset.h"
#include "render/watermark/textwatermarkdrawing.h"
#include "testenv.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarkfolder.h"
#include "base/watermark/watermarklist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

// Adds nothing to EditorTest; the child<T>() lookup by object name and the prompt recorder used
// below are reached through it.
class TextSetEditor : public EditorTest {};

TEST_F(TextSetEditor, NewWatermarkShowsItsDefaults)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    TfrmTextSet dialog;
    // With true as the second argument Open works in add mode, as the duplicate-name test below
    // relies on; a fresh Text entry shows Helvetica at 24 with per cent margins of 0.
    dialog.Open(&entry, true, &list);
    EXPECT_EQ(child<QComboBox>(&dialog, "cbFont")->currentText(), QStringLiteral("Helvetica"));
    // Helvetica is one of the standard fonts, and embedding is offered only for a TrueType font,
    // as TrueTypeFontEnablesEmbedding checks.
    EXPECT_FALSE(child<QCheckBox>(&dialog, "cbEmbed")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(&dialog, "edtsize")->text(), QStringLiteral("24"));
    EXPECT_TRUE(child<QCheckBox>(&dialog, "cbPercentage")->isChecked());
    for (const char *name : {"edttop", "edtleft", "edtright", "edtbottom"})
        EXPECT_EQ(child<QLineEdit>(&dialog, name)->text(), QStringLiteral("0")) << name;
    EXPECT_TRUE(child<QPushButton>(&dialog, "btnok")->isEnabled());
    // captions come from the language file
    EXPECT_EQ(child<QCheckBox>(&dialog, "cbTile")->text(), QStringLiteral("Til&e Style"));
}

TEST_F(TextSetEditor, MacroIsAppendedAndThePreviewExpandsIt)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, true, &list);
    auto *text = child<QLineEdit>(&dialog, "edttext");
    text->setText(QStringLiteral("ABC"));
    auto *macros = child<QComboBox>(&dialog, "cmbmacro");
    // Index 3 of cmbmacro appends %Author% to the end of the text rather than replacing what is
    // there.
    Q_EMIT macros->activated(3);
    EXPECT_EQ(text->text(), QStringLiteral("ABC%Author%"));
    // "None" adds nothing
    Q_EMIT macros->activated(0);
    EXPECT_EQ(text->text(), QStringLiteral("ABC%Author%"));
    // the working copy follows once the typing pause has passed
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.WorkingCopy().Text == QStringLiteral("ABC%Author%"); }, 5000));
    // PreviewText expands the macro, so the preview shows Author where the stored text keeps
    // %Author%.
    EXPECT_EQ(PreviewText(dialog.WorkingCopy()), QStringLiteral("ABCAuthor"));
}

TEST_F(TextSetEditor, InchesShowTwoDecimalsAndPerCentOfThePage)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    // With per cent off, margins are stored in points: 72 points over 72 points per inch is shown
    // as 1.00, with two decimals.
    entry.TextWM->marTop = 72;
    entry.TextWM->Percentage = false;
    entry.TextWM->Unitofwm = wmu_inch;
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, false, &list);
    auto *top = child<QLineEdit>(&dialog, "edttop");
    EXPECT_EQ(top->text(), QStringLiteral("1.00"));
    // The spin box limits depend on the mode: 12 and 9 in inches here, 100 with a step of 5 once
    // per cent is on.
    EXPECT_EQ(child<QSpinBox>(&dialog, "uptop")->maximum(), 12);
    EXPECT_EQ(child<QSpinBox>(&dialog, "upleft")->maximum(), 9);
    // Switching to per cent converts the stored margin: 72 of 841 points is 8.56 %, shown rounded
    // as 9 and stored as the fraction 0.09.
    child<QCheckBox>(&dialog, "cbPercentage")->setChecked(true);
    EXPECT_EQ(top->text(), QStringLiteral("9"));
    EXPECT_EQ(child<QSpinBox>(&dialog, "uptop")->maximum(), 100);
    EXPECT_EQ(child<QSpinBox>(&dialog, "uptop")->singleStep(), 5);
    // 9 % of 841
    EXPECT_DOUBLE_EQ(dialog.WorkingCopy().marTop, 0.09);
}

TEST_F(TextSetEditor, StoredMarginsShowWholeAndSurviveReopeningAndOk)
{
    // Each case stores a margin, expects it shown in the field's unit and format, then expects OK
    // to write the stored value back unchanged: 100 points show as 1.39 inches (100 / 72 = 1.389)
    // or 35.34 mm, and 100.5 points show as 100, yet the field is never edited, so the fraction
    // must survive.
    const struct {
        bool percent;
        TWmUnit unit;
        double stored;
        const char *shown;
    } cases[] = {
        {true, wmu_inch, 0.12345, "12.345"},   // a fraction in per cent
        {true, wmu_inch, 0.3, "30"},
        {false, wmu_inch, 100, "1.39"},
        {false, wmu_milli, 100, "35.34"},      // whole points
        {false, wmu_point, 100.5, "100"},      // points with a fraction from an older file
    };
    for (const auto &c : cases) {
        TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
        entry.TextWM->Percentage = c.percent;
        entry.TextWM->Unitofwm = c.unit;
        entry.TextWM->marTop = c.stored;
        TWatermarkList list;
        // Two openings in a row check that the first OK did not round the value the second opening
        // reads.
        for (int opening = 0; opening < 2; ++opening) {
            TfrmTextSet dialog;
            dialog.Open(&entry, false, &list);
            EXPECT_EQ(child<QLineEdit>(&dialog, "edttop")->text(), QString::fromLatin1(c.shown)) << c.stored;
            child<QLineEdit>(&dialog, "edttext")->setText(QStringLiteral("Draft"));
            child<QPushButton>(&dialog, "btnok")->click();
            // Tag is 1 once OK is accepted; it stays 0 on Cancel or on a refused OK.
            ASSERT_EQ(dialog.Tag, 1);
            EXPECT_EQ(entry.TextWM->marTop, c.stored) << c.stored << " opening " << opening;
        }
    }
}

TEST_F(TextSetEditor, EditedMarginIsReadFromItsField)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    // The default per cent mode shows this fraction as 12.345; typing 20 over it must store 0.20,
    // read from the field rather than from the value it was opened with.
    entry.TextWM->marTop = 0.12345;
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.show();
    dialog.Open(&entry, false, &list);
    auto *top = child<QLineEdit>(&dialog, "edttop");
    top->setFocus();
    top->selectAll();
    QTest::keyClicks(top, QStringLiteral("20"));
    child<QPushButton>(&dialog, "btnok")->click();
    EXPECT_DOUBLE_EQ(entry.TextWM->marTop, 0.20);
}

TEST_F(TextSetEditor, TypedMarginKeepsClearOfTheOppositeOne)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    // The bottom is 30 %, so a typed top of 80 is cut to 65: together they reach 95, leaving 5 %
    // between them.
    entry.TextWM->marBottom = 0.30;
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.show();
    dialog.Open(&entry, false, &list);
    EXPECT_EQ(child<QLineEdit>(&dialog, "edtbottom")->text(), QStringLiteral("30"));
    auto *top = child<QLineEdit>(&dialog, "edttop");
    top->setFocus();
    top->selectAll();
    QTest::keyClicks(top, QStringLiteral("80"));
    EXPECT_EQ(top->text(), QStringLiteral("65"));
    EXPECT_DOUBLE_EQ(dialog.WorkingCopy().marTop, 0.65);
}

TEST_F(TextSetEditor, KeyFiltersFollowTheUnit)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.show();
    dialog.Open(&entry, false, &list);
    auto *top = child<QLineEdit>(&dialog, "edttop");
    // In per cent mode only digits are taken, so 1.5x becomes 15.
    top->selectAll();
    QTest::keyClicks(top, QStringLiteral("1.5x"));
    EXPECT_EQ(top->text(), QStringLiteral("15")); // per cent: digits only
    // Index 0 of cbunit is inches, and 1.5 inches is stored as 1.5 × 72 = 108 points.
    child<QComboBox>(&dialog, "cbunit")->setCurrentIndex(0);
    child<QCheckBox>(&dialog, "cbPercentage")->setChecked(false);
    top->selectAll();
    QTest::keyClicks(top, QStringLiteral("1.5x"));
    EXPECT_EQ(top->text(), QStringLiteral("1.5")); // inches: "." too, whatever the locale
    EXPECT_DOUBLE_EQ(dialog.WorkingCopy().marTop, 108);
    auto *size = child<QLineEdit>(&dialog, "edtsize");
    size->selectAll();
    // The size field takes digits only, and the typed 36 is already in fontsize when checked right
    // after.
    QTest::keyClicks(size, QStringLiteral("3a6"));
    EXPECT_EQ(size->text(), QStringLiteral("36"));
    EXPECT_EQ(dialog.WorkingCopy().fontsize, 36);
}

TEST_F(TextSetEditor, NegativeRotationIsStoredWithinOneTurn)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, false, &list);
    // A negative angle is stored within one turn: -90 + 360 = 270.
    child<QSpinBox>(&dialog, "udRotation")->setValue(-90);
    EXPECT_EQ(dialog.WorkingCopy().Rotation, 270);
}

TEST_F(TextSetEditor, NameDifferingOnlyInCaseIsRefusedInAddMode)
{
    TWaterMark existing(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    // Names are compared without regard to case, so STAMP clashes with the listed Stamp when
    // adding.
    list.Add(&existing);
    TWaterMark entry(QStringLiteral("STAMP"), WatermarkKind::Text);
    TfrmTextSet dialog;
    dialog.Open(&entry, true, &list);
    child<QPushButton>(&dialog, "btnok")->click();
    EXPECT_EQ(prompt.asked.size(), 1);
    EXPECT_EQ(prompt.last().caption, QStringLiteral("Warnning"));
    EXPECT_EQ(prompt.last().icon, QMessageBox::Warning);
    EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("A watermark named \"STAMP\" already exists.")));
    EXPECT_EQ(dialog.Tag, 0);
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // editing keeps a name another entry has
    TfrmTextSet edit;
    edit.Open(&entry, false, &list);
    child<QPushButton>(&edit, "btnok")->click();
    EXPECT_EQ(prompt.asked.size(), 1);
    EXPECT_EQ(edit.Tag, 1);
}

TEST_F(TextSetEditor, EmptyNameDisablesOkAndIsReported)
{
    // An empty name disables btnok at once; one typed character is enough to enable it again.
    TWaterMark entry(QString(), WatermarkKind::Text);
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, true, &list);
    auto *ok = child<QPushButton>(&dialog, "btnok");
    EXPECT_FALSE(ok->isEnabled());
    child<QLineEdit>(&dialog, "edttextname")->setText(QStringLiteral("x"));
    EXPECT_TRUE(ok->isEnabled());
}

TEST_F(TextSetEditor, OkWritesTheWorkingCopyBackAndCancelDoesNot)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    {
        TfrmTextSet dialog;
        dialog.Open(&entry, false, &list);
        child<QLineEdit>(&dialog, "edttext")->setText(QStringLiteral("Draft"));
        child<QLineEdit>(&dialog, "edttextname")->setText(QStringLiteral("Renamed"));
        // Cancel leaves the entry as it was: its name and its default text, vell watermark.
        child<QPushButton>(&dialog, "bCancel")->click();
        EXPECT_EQ(dialog.Tag, 0);
    }
    EXPECT_EQ(entry.Name, QStringLiteral("Stamp"));
    EXPECT_EQ(entry.TextWM->Text, QStringLiteral("vell watermark"));
    {
        TfrmTextSet dialog;
        dialog.Open(&entry, false, &list);
        const QString guid = entry.TextWM->MarkGuid;
        child<QLineEdit>(&dialog, "edttext")->setText(QStringLiteral("Draft"));
        child<QLineEdit>(&dialog, "edttextname")->setText(QStringLiteral("Renamed"));
        // OK right after typing, before the preview pause ends
        child<QPushButton>(&dialog, "btnok")->click();
        EXPECT_EQ(dialog.Tag, 1);
        EXPECT_EQ(entry.TextWM->MarkGuid, guid);
    }
    EXPECT_EQ(entry.Name, QStringLiteral("Renamed"));
    EXPECT_EQ(entry.TextWM->Text, QStringLiteral("Draft"));
}

TEST_F(TextSetEditor, ColourDialogSetsTheFontColour)
{
    // SetColorPicker swaps the colour dialog for a function returning red; fontcolor holds red in
    // its lowest byte, so 255, 0, 0 reads 0x0000FF.
    TfrmTextSet::SetColorPicker([](QWidget *, const QColor &) { return QColor(255, 0, 0); });
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, false, &list);
    child<QPushButton>(&dialog, "bColor")->click();
    EXPECT_EQ(dialog.WorkingCopy().fontcolor, 0x0000FF);
    // The picker is static, so it is reset to an empty function for the tests that follow.
    TfrmTextSet::SetColorPicker({});
}

TEST_F(TextSetEditor, TrueTypeFontEnablesEmbedding)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, false, &list);
    auto *fonts = child<QComboBox>(&dialog, "cbFont");
    // Index 14 is taken as the first TrueType font and index 8 as a standard one; fewer than 15
    // entries means no TrueType font is installed.
    ASSERT_GT(fonts->count(), 14) << "no TrueType font installed";
    fonts->setCurrentIndex(14);
    EXPECT_TRUE(child<QCheckBox>(&dialog, "cbEmbed")->isEnabled());
    // A TrueType choice sets StandardFont to -1 and stores the font's name; a standard font stores
    // its index instead.
    EXPECT_EQ(dialog.WorkingCopy().StandardFont, -1);
    EXPECT_EQ(dialog.WorkingCopy().fontname, fonts->itemText(14));
    fonts->setCurrentIndex(8);
    EXPECT_FALSE(child<QCheckBox>(&dialog, "cbEmbed")->isEnabled());
    EXPECT_EQ(dialog.WorkingCopy().StandardFont, 8);
}

TEST_F(TextSetEditor, FontListComesFromItsCacheOnceWritten)
{
    const QString cache = WatermarkFontListFilePath();
    // Removing the cache first makes the first dialog write it; the second dialog must then read
    // the file, shown by the line appended to it coming last.
    QFile::remove(cache);
    { TfrmTextSet first; }
    ASSERT_TRUE(QFile::exists(cache));
    QByteArray lines = TestEnvironment::readFile(cache);
    // Lines in the cache end in CR LF.
    lines += "Installed Later\r\n";
    TestEnvironment::writeFile(cache, lines);
    TfrmTextSet second;
    auto *fonts = child<QComboBox>(&second, "cbFont");
    EXPECT_EQ(fonts->itemText(0), QStringLiteral("Courier"));
    EXPECT_EQ(fonts->itemText(fonts->count() - 1), QStringLiteral("Installed Later"));
    // The appended font would otherwise show up in later tests.
    QFile::remove(cache);
}

TEST_F(TextSetEditor, FitToMarginsAndTilesSwitchTheirFields)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, false, &list);
    EXPECT_TRUE(child<QWidget>(&dialog, "btnMM")->isEnabled());
    EXPECT_FALSE(child<QWidget>(&dialog, "edttitlex")->isEnabled());
    // Layout index 1 is wm_strech, which disables the font size and the position buttons; tiling
    // enables the tile gap field.
    child<QComboBox>(&dialog, "cbLayout")->setCurrentIndex(1);
    child<QCheckBox>(&dialog, "cbTile")->setChecked(true);
    // TimerStaTimer runs the pending update at once instead of waiting for its timer.
    dialog.TimerStaTimer();
    EXPECT_FALSE(child<QWidget>(&dialog, "edtsize")->isEnabled());
    EXPECT_TRUE(child<QWidget>(&dialog, "edttitlex")->isEnabled());
    EXPECT_FALSE(child<QWidget>(&dialog, "btnMM")->isEnabled());
    EXPECT_EQ(dialog.WorkingCopy().Layout, wm_strech);
    EXPECT_TRUE(dialog.WorkingCopy().IsTile);
}

TEST_F(TextSetEditor, EditingKeysAlwaysWorkInFilteredFieldsOnlyCharactersAreRefused)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, true, &list);
    // The tile gaps take keys once tiling is on.
    child<QCheckBox>(&dialog, "cbTile")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QLineEdit>(&dialog, "edttitlex")->isEnabled(); }, 5000));
    // edttop is in per cent mode here, so each of these fields takes digits only.
    for (const char *name : {"edtsize", "edtRotation", "edttitlex", "edttop"}) {
        auto *field = child<QLineEdit>(&dialog, name);
        field->setText(QStringLiteral("24"));
        field->setFocus();
        field->setCursorPosition(2);
        // Typing 48 over 24: two Backspaces, then the digits.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("48"));
        EXPECT_EQ(field->text(), QStringLiteral("48")) << name;
        // Home and Delete, then selecting all and typing over it, then undo.
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Delete);
        EXPECT_EQ(field->text(), QStringLiteral("8")) << name;
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("7"));
        EXPECT_EQ(field->text(), QStringLiteral("7")) << name;
        // Ctrl+Z must undo the typed 7 back to 8.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QStringLiteral("8")) << name;
        // Characters the field does not take are still refused.
        QTest::keyClicks(field, QStringLiteral("x-"));
        EXPECT_EQ(field->text(), QStringLiteral("8")) << name;
    }
}

TEST_F(TextSetEditor, TextTypedJustBeforeAUnitOrPerCentChangeIsKept)
{
    TWaterMark entry(QStringLiteral("Stamp"), WatermarkKind::Text);
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, true, &list);
    dialog.show();
    auto *text = child<QLineEdit>(&dialog, "edttext");
    // Each change comes within the preview's pause after typing; the typed text must then be both
    // in the field and in the working copy.
    const std::function<void()> changes[] = {
        [&] { child<QComboBox>(&dialog, "cbunit")->setCurrentIndex(1); },
        [&] { child<QCheckBox>(&dialog, "cbPercentage")->click(); },
    };
    int round = 0;
    for (const auto &change : changes) {
        const QString typed = QStringLiteral("DRAFT %1").arg(++round);
        text->selectAll();
        QTest::keyClicks(text, typed);
        // Within the preview's half second.
        change();
        EXPECT_EQ(text->text(), typed) << round;
        EXPECT_EQ(dialog.WorkingCopy().Text, typed) << round;
    }
}
