/*
 * Runs a non-native Qt file dialog for one existing picture file, with name filters built from
 * every format QImageReader reads. A 200x200 preview is added to the dialog's grid and follows the
 * highlighted file. It is left blank for a file that fails CheckWatermarkPicture or does not
 * decode.
 */
#include "gui/watermark/imagefiledialog.h"

#include "render/watermark/picturecheck.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

QString ChooseImageFile(QWidget *parent)
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))),
                           QStringLiteral("All files (*)")});
    // The preview needs the dialog's own widgets.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *previewLabel = new QLabel(&dialog);
    previewLabel->setObjectName(QStringLiteral("imagePreview"));
    previewLabel->setFixedSize(200, 200);
    previewLabel->setAlignment(Qt::AlignCenter);
    previewLabel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(previewLabel, 1, grid->columnCount(), grid->rowCount() - 1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, previewLabel, [previewLabel](const QString &path) {
        // Nothing is decoded whole that the editor would refuse.
        if (CheckWatermarkPicture(path) != PictureCheck::Fits) {
            previewLabel->clear();
            return;
        }
        QImageReader reader(path);
        // Auto-transform applies the file's stored orientation before scaling.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            previewLabel->clear();
            return;
        }
        // Four pixels off each side's size leave room for the frame, so the image is at most
        // 196x196 with its aspect kept.
        previewLabel->setPixmap(QPixmap::fromImage(
            image.scaled(previewLabel->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
