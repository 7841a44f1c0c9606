/*
 * Renders both watermark editors to PNG files with sample settings, and checks that the grabs are
 * written. The fixture's folder() picks and creates the output folder; save() shows a dialog, lets
 * pending events run, grabs it and saves the result. One text test also counts strongly red pixels
 * in the preview to show the stamp is drawn. The image test draws a logo, loads it through the
 * image picker and also saves the preview alone.
 */
#include "editorfixture.h"
#include "gui/watermark/tfrmimage.h"
#include "gui/watermark/tfrmtextset.h"
#include "testenv.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarklist.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>

// Pictures of both editors with a stamp on the preview page, for people to look at. They go
// to $ORVALIS_WATERMARK_RENDERS, or to "watermark-renders" in the build folder.
class EditorRenders : public EditorTest {
protected:
    static QString folder()
    {
        QString dir = qEnvironmentVariable("ORVALIS_WATERMARK_RENDERS");
        if (dir.isEmpty())
            dir = QStringLiteral(ORVALIS_PROGRAM_DIR "/../watermark-renders");
        // The folder is created on each call, so the first save needs no setup.
        QDir().mkpath(dir);
        return QDir(dir).absolutePath();
    }

    static void save(QWidget &dialog, const QString &name)
    {
        dialog.show();
        // Pending events run first so layout and painting are done before the grab.
        QCoreApplication::processEvents();
        const QString path = folder() + QLatin1Char('/') + name;
        ASSERT_TRUE(dialog.grab().save(path)) << path.toStdString();
        // A saved picture of 10,000 bytes or less fails the test.
        EXPECT_GT(QFileInfo(path).size(), 10000);
    }
};

TEST_F(EditorRenders, TextEditorWithARotatedShadowedStamp)
{
    TWaterMark entry(QStringLiteral("Confidential"), WatermarkKind::Text);
    TextWatermark &wm = *entry.TextWM;
    wm.Text = QStringLiteral("CONFIDENTIAL © %Author%");
    wm.fontname = QStringLiteral("DejaVu Sans");
    wm.StandardFont = -1;
    wm.fontsize = 40;
    wm.fontstyle = fsBold;
    wm.fontcolor = 0x0000C0;
    wm.Rotation = 45;
    wm.Opacity = 160;
    wm.Shadowuse = true;
    wm.marTop = wm.marLeft = wm.marRight = wm.marBottom = 0.1;
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, false, &list);
    save(dialog, QStringLiteral("text-editor-rotated.png"));
    const QImage shown = dialog.PreviewPicture();
    // Counts preview pixels whose red channel exceeds blue by more than 60. More than 300 of them
    // shows that the stamp's colour reached the preview.
    int reddish = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            reddish += qRed(shown.pixel(x, y)) > qBlue(shown.pixel(x, y)) + 60 ? 1 : 0;
    EXPECT_GT(reddish, 300);
}

TEST_F(EditorRenders, TextEditorWithTiles)
{
    TWaterMark entry(QStringLiteral("Draft"), WatermarkKind::Text);
    TextWatermark &wm = *entry.TextWM;
    wm.Text = QStringLiteral("DRAFT");
    wm.IsTile = true;
    wm.Tilew = 40;
    wm.Tileh = 60;
    wm.Rotation = 30;
    wm.Opacity = 120;
    TWatermarkList list;
    TfrmTextSet dialog;
    dialog.Open(&entry, false, &list);
    save(dialog, QStringLiteral("text-editor-tiles.png"));
}

TEST_F(EditorRenders, ImageEditorWithALogo)
{
    QImage logo(240, 160, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 90, 170));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(20, 20, 120, 120));
        painter.setBrush(QColor(230, 120, 0));
        painter.drawRect(QRect(110, 50, 110, 80));
    }
    const QString path = TestEnvironment::root() + QStringLiteral("/logo.png");
    ASSERT_TRUE(logo.save(path));
    // Browse asks this picker instead of showing a file dialog, so the click below loads the logo.
    // The picker is cleared right after.
    TfrmImage::SetImagePicker([path](QWidget *) { return path; });

    TWaterMark entry(QStringLiteral("Logo"), WatermarkKind::Image);
    entry.ImageWM->Rotation = 20;
    entry.ImageWM->Opacity = 200;
    entry.ImageWM->position = WM_RT;
    entry.ImageWM->marTop = entry.ImageWM->marRight = 0.05;
    TWatermarkList list;
    TfrmImage dialog;
    dialog.Open(&entry, true, &list);
    dialog.findChild<QPushButton *>(QStringLiteral("btnBrowse"))->click();
    TfrmImage::SetImagePicker({});
    save(dialog, QStringLiteral("image-editor-logo.png"));
    dialog.PreviewPicture().save(folder() + QStringLiteral("/image-preview-logo.png"));
}
