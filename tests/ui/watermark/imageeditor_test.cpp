/*
 * Tests the image watermark editor on its own. It covers defaults for a new entry, loading a
 * picture through a replaceable picker, fit and stretch, rotation and the order of Ok's checks. It
 * also covers cancelling, refusing bad or oversized files, and focus handling. Each test opens a
 * TfrmImage on a local entry and list and acts on named child widgets. Results are read back from
 * WorkingCopy, PreviewPicture, Tag, the entry itself and the recorded prompt. Tag stays 0 until Ok
 * succeeds, and is 1 afterwards.
 */
#include "editorfixture.h"
#include "gui/watermark/tfrmimage.h"
#include "testenv.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarklist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// Writes a picture of one colour and the given size under pictures/ and returns its path. A failed
// save is recorded as a failure, but the path is still returned.
QString writePicture(const QString &name, QSize size, QColor color)
{
    const QString path = TestEnvironment::root() + QStringLiteral("/pictures/") + name;
    QDir().mkpath(TestEnvironment::root() + QStringLiteral("/pictures"));
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace

class ImageEditor : public EditorTest {
protected:
    // Clears the picker after each test so no test's lambda reaches the next one.
    void TearDown() override
    {
        TfrmImage::SetImagePicker({});
        EditorTest::TearDown();
    }
};

TEST_F(ImageEditor, NewWatermarkShowsItsDefaults)
{
    TWaterMark entry(QStringLiteral("Logo"), WatermarkKind::Image);
    TWatermarkList list;
    TfrmImage dialog;
    dialog.Open(&entry, true, &list);
    EXPECT_EQ(child<QLineEdit>(&dialog, "edtWidth")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "edtHeight")->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(child<QCheckBox>(&dialog, "cboxFit")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&dialog, "cboxStrecth")->isChecked());
    // Ok stays disabled while there is no picture.
    EXPECT_FALSE(child<QPushButton>(&dialog, "btnOk")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&dialog, "btnMM")->isChecked());
    EXPECT_EQ(child<QPushButton>(&dialog, "btnBrowse")->text(), QStringLiteral("Brows&e..."));
}

TEST_F(ImageEditor, ChosenPictureShowsItsSizeInInches)
{
    const QString path = writePicture(QStringLiteral("wide.png"), QSize(300, 150), Qt::red);
    TfrmImage::SetImagePicker([path](QWidget *) { return path; });
    TWaterMark entry(QStringLiteral("Logo"), WatermarkKind::Image);
    TWatermarkList list;
    TfrmImage dialog;
    dialog.Open(&entry, true, &list);
    child<QPushButton>(&dialog, "btnBrowse")->click();
    // The expected texts fit 72 pixels to the inch, with two decimals: 300/72 ≈ 4.17 and 150/72 ≈
    // 2.08.
    EXPECT_EQ(child<QLineEdit>(&dialog, "edtWidth")->text(), QStringLiteral("4.17"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "edtHeight")->text(), QStringLiteral("2.08"));
    EXPECT_TRUE(child<QPushButton>(&dialog, "btnOk")->isEnabled());
    // The picture is taken into ImageSteam, and the path field is left empty.
    EXPECT_TRUE(child<QLineEdit>(&dialog, "edtImage")->text().isEmpty());
    EXPECT_FALSE(dialog.WorkingCopy().ImageSteam.isEmpty());
    // the preview shows the red picture in the middle of the page
    const QImage shown = dialog.PreviewPicture();
    EXPECT_EQ(shown.size(), QSize(301, 397));
    // This pixel sits near the centre of the 301 by 397 preview, and it must be strongly red and
    // barely green.
    const QRgb middle = shown.pixel(150, 198);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qGreen(middle), 60);
}

TEST_F(ImageEditor, StretchUnchecksFitAndLocksSizeAndPosition)
{
    TWaterMark entry(QStringLiteral("Logo"), WatermarkKind::Image);
    TWatermarkList list;
    TfrmImage dialog;
    dialog.Open(&entry, false, &list);
    auto *fit = child<QCheckBox>(&dialog, "cboxFit");
    auto *stretch = child<QCheckBox>(&dialog, "cboxStrecth");
    // Checking fit sets Layout to wm_fit. Checking stretch then unchecks fit and disables the size
    // and position controls. Unchecking stretch returns Layout to wm_origin and enables position
    // again.
    fit->click();
    EXPECT_EQ(dialog.WorkingCopy().Layout, wm_fit);
    stretch->click();
    EXPECT_FALSE(fit->isChecked());
    EXPECT_EQ(dialog.WorkingCopy().Layout, wm_strech);
    EXPECT_FALSE(child<QLineEdit>(&dialog, "edtWidth")->isEnabled());
    EXPECT_FALSE(child<QSpinBox>(&dialog, "udHeight")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(&dialog, "btnLT")->isEnabled());
    stretch->click();
    EXPECT_EQ(dialog.WorkingCopy().Layout, wm_origin);
    EXPECT_TRUE(child<QToolButton>(&dialog, "btnLT")->isEnabled());
}

TEST_F(ImageEditor, NegativeRotationIsKept)
{
    TWaterMark entry(QStringLiteral("Logo"), WatermarkKind::Image);
    TWatermarkList list;
    TfrmImage dialog;
    dialog.Open(&entry, false, &list);
    // The spin box accepts -45, and the working copy keeps the sign.
    child<QSpinBox>(&dialog, "udRotation")->setValue(-45);
    EXPECT_EQ(dialog.WorkingCopy().Rotation, -45);
}

TEST_F(ImageEditor, OkWithoutPictureAsksForOneBeforeTheName)
{
    TWaterMark entry(QString(), WatermarkKind::Image);
    TWatermarkList list;
    TfrmImage dialog;
    dialog.Open(&entry, true, &list);
    // OK is disabled without a picture; enabled by force, its handler still checks in order
    child<QPushButton>(&dialog, "btnOk")->setEnabled(true);
    child<QPushButton>(&dialog, "btnOk")->click();
    // The entry has no name either, yet only one message comes, the one about the picture: the
    // picture is checked before the name.
    EXPECT_EQ(prompt.asked.size(), 1);
    EXPECT_EQ(prompt.last().text, Strings[76]);
    EXPECT_EQ(prompt.last().text, QStringLiteral("Please choose a picture for the image watermark."));
    // The caption is compared exactly as the language file spells it.
    EXPECT_EQ(prompt.last().caption, QStringLiteral("Warnning"));
    EXPECT_EQ(dialog.Tag, 0);
}

TEST_F(ImageEditor, NameChecksAfterThePictureAndOkWritesBack)
{
    const QString path = writePicture(QStringLiteral("small.png"), QSize(40, 20), Qt::blue);
    TfrmImage::SetImagePicker([path](QWidget *) { return path; });
    TWaterMark existing(QStringLiteral("Logo"), WatermarkKind::Image);
    TWatermarkList list;
    list.Add(&existing);
    TWaterMark entry(QString(), WatermarkKind::Image);
    TfrmImage dialog;
    dialog.Open(&entry, true, &list);
    child<QPushButton>(&dialog, "btnBrowse")->click();
    auto *ok = child<QPushButton>(&dialog, "btnOk");
    ok->click();
    // With a picture but an empty name, Ok asks for a name with Strings[75].
    EXPECT_EQ(prompt.last().text, Strings[75]);
    child<QLineEdit>(&dialog, "edtName")->setText(QStringLiteral("logo"));
    ok->click();
    // Lower-case logo clashes with the existing Logo, so the name check ignores case, and the
    // dialog stays unaccepted.
    EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("A watermark named \"logo\" already exists.")));
    EXPECT_EQ(dialog.Tag, 0);
    child<QLineEdit>(&dialog, "edtName")->setText(QStringLiteral("Second logo"));
    ok->click();
    // The accepted Ok adds no message and sets Tag to 1. It copies the name, the pixel size and
    // the picture bytes into the entry.
    EXPECT_EQ(prompt.asked.size(), 2);
    EXPECT_EQ(dialog.Tag, 1);
    EXPECT_EQ(entry.Name, QStringLiteral("Second logo"));
    EXPECT_EQ(entry.ImageWM->imagewidth, 40);
    EXPECT_EQ(entry.ImageWM->imageheight, 20);
    EXPECT_EQ(entry.ImageWM->ImageSteam, dialog.WorkingCopy().ImageSteam);
}

TEST_F(ImageEditor, UnreadablePictureLeavesTheDialogUsable)
{
    const QString path = TestEnvironment::writeFile(TestEnvironment::root() + QStringLiteral("/pictures/bad.png"),
                                                    "not a picture");
    TfrmImage::SetImagePicker([path](QWidget *) { return path; });
    TWaterMark entry(QStringLiteral("Logo"), WatermarkKind::Image);
    entry.ImageWM->imagewidth = 72;
    TWatermarkList list;
    TfrmImage dialog;
    dialog.Open(&entry, false, &list);
    child<QPushButton>(&dialog, "btnBrowse")->click();
    // The failed load keeps the previous width of 72 pixels, shown as 1.00, and the preview keeps
    // its size.
    EXPECT_EQ(dialog.WorkingCopy().imagewidth, 72);
    EXPECT_EQ(child<QLineEdit>(&dialog, "edtWidth")->text(), QStringLiteral("1.00"));
    EXPECT_EQ(dialog.PreviewPicture().size(), QSize(301, 397));
}

TEST_F(ImageEditor, EscapeCancelsWithoutWritingBack)
{
    TWaterMark entry(QStringLiteral("Logo"), WatermarkKind::Image);
    TWatermarkList list;
    TfrmImage dialog;
    dialog.show();
    // The background box changes only the working copy. Escape rejects the dialog, so Tag stays 0
    // and the entry keeps IsBackground false.
    dialog.Open(&entry, false, &list);
    child<QCheckBox>(&dialog, "cboxBackground")->setChecked(true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_EQ(dialog.Tag, 0);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(entry.ImageWM->IsBackground);
}

TEST_F(ImageEditor, AFileThatIsNoPictureOrTooLargeIsRefusedBeforeItIsRead)
{
    const QString text =
        TestEnvironment::writeFile(TestEnvironment::root() + "/pictures/notes.png", "these are words, no pic.\n");
    // A header that claims 10,000 by 10,000 pixels: the size is known without decoding.
    QImage header(10000, 10000, QImage::Format_Mono);
    // Format_Mono keeps the saved file small while its header still states the full size.
    header.fill(0);
    const QString huge = TestEnvironment::root() + "/pictures/huge.png";
    ASSERT_TRUE(header.save(huge));
    const struct {
        QString path;
        int text;
    } cases[] = {{text, 77}, {huge, 78}};
    for (const auto &c : cases) {
        prompt.asked.clear();
        // The picker captures c by reference. cases lives to the end of the test, and TearDown
        // clears the picker.
        TfrmImage::SetImagePicker([&c](QWidget *) { return c.path; });
        TWaterMark entry(QStringLiteral("Logo"), WatermarkKind::Image);
        TWatermarkList list;
        TfrmImage dialog;
        dialog.Open(&entry, true, &list);
        child<QPushButton>(&dialog, "btnBrowse")->click();
        // A refused file leaves no picture and Ok disabled. It also brings one warning: the
        // indexed string with %s replaced by the path.
        EXPECT_TRUE(dialog.WorkingCopy().ImageSteam.isEmpty()) << c.path.toStdString();
        EXPECT_FALSE(child<QPushButton>(&dialog, "btnOk")->isEnabled()) << c.path.toStdString();
        ASSERT_EQ(prompt.asked.size(), 1) << c.path.toStdString();
        EXPECT_EQ(prompt.asked[0].icon, QMessageBox::Warning);
        EXPECT_EQ(prompt.asked[0].text, QString(Strings[c.text]).replace("%s", c.path))
            << prompt.asked[0].text.toStdString();
    }
}

TEST_F(ImageEditor, APathTypedBeforeAUnitChangeIsKeptAndLoaded)
{
    const QString path = writePicture(QStringLiteral("typed.png"), QSize(144, 72), Qt::blue);
    TWaterMark entry(QStringLiteral("Logo"), WatermarkKind::Image);
    TWatermarkList list;
    TfrmImage dialog;
    dialog.Open(&entry, true, &list);
    auto *image = child<QLineEdit>(&dialog, "edtImage");
    // Half typed, the path names nothing yet: it stays as typed.
    image->setText(path.left(path.size() - 2));
    // Changing the unit must neither treat the half-typed path as a picture nor rewrite it.
    child<QComboBox>(&dialog, "cbUnit")->setCurrentIndex(2);
    EXPECT_EQ(image->text(), path.left(path.size() - 2));
    // With the full path typed, clicking the percentage box loads the picture, 144 pixels wide.
    // The width field then shows 144 without decimals.
    image->setText(path);
    child<QCheckBox>(&dialog, "cbPercentage")->click();
    EXPECT_FALSE(dialog.WorkingCopy().ImageSteam.isEmpty());
    EXPECT_EQ(dialog.WorkingCopy().imagewidth, 144);
    EXPECT_EQ(child<QLineEdit>(&dialog, "edtWidth")->text(), QStringLiteral("144"));
}

TEST_F(ImageEditor, TheNameFieldIsSelectedWhenItGetsTheFocusAndTheOpacityBarIsUsable)
{
    TWaterMark entry(Strings[73], WatermarkKind::Image);
    TWatermarkList list;
    TfrmImage dialog;
    dialog.Open(&entry, true, &list);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *name = child<QLineEdit>(&dialog, "edtName");
    // Focus starts elsewhere, so the click below is what moves it into the name field.
    child<QLineEdit>(&dialog, "edtImage")->setFocus();
    // By a click as by any other way.
    QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, QPoint(name->width() - 4, name->height() / 2));
    // The click lands near the right end, yet the field must end up focused with all its text
    // selected. Up to 2 seconds are allowed for this.
    ASSERT_TRUE(QTest::qWaitFor([name] { return name->hasFocus() && name->hasSelectedText(); }, 2000));
    // Typing replaces the selection, so the field holds just Logo rather than Strings[73] followed
    // by Logo.
    QTest::keyClicks(name, "Logo");
    EXPECT_EQ(name->text(), QStringLiteral("Logo"));
    // 256 values need room: at least half a pixel for each.
    EXPECT_GE(child<QSlider>(&dialog, "tbOpacity")->width(), 128);
}
