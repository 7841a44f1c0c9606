/*
 * Builds the watermark editors' previews: a white page of fixed size with an optional background
 * picture, the stamp drawn on it with its margin outline, and the result scaled to the preview
 * control. DrawOnPicture's result is ignored, so a stamp that cannot be drawn leaves the plain
 * page.
 */
#include "render/watermark/previewpage.h"

#include "base/platform/programfile.h"
#include "render/watermark/imagewatermarkdrawing.h"
#include "render/watermark/textwatermarkdrawing.h"

#include <QPainter>

QImage LoadPreviewPage(const QString &file, const QSize &size)
{
    // The white base supplies the parts the background does not cover; the background is drawn
    // unscaled from the top left and the painter clips what lies outside.
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QImage background(file);
    if (!background.isNull()) {
        QPainter painter(&page);
        painter.drawImage(0, 0, background);
    }
    return page;
}

QImage LoadPreviewPage(const QSize &size)
{
    // The background file is looked up in the program folder.
    return LoadPreviewPage(platform::ProgramFile(QString::fromLatin1(PreviewBackgroundFile)), size);
}

QImage FitPictureToControl(const QImage &picture, const QSize &controlSize)
{
    // The aspect is not kept: a 585 x 841 page shrinks by about 0.515 across but 0.472 down into
    // 301 x 397.
    return picture.scaled(controlSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage TextWatermarkPreview(const TextWatermark &watermark, const QSize &controlSize)
{
    QImage page = LoadPreviewPage(TextPreviewPageSize);
    DrawOnPicture(watermark, page, true);
    return FitPictureToControl(page, controlSize);
}

QImage ImageWatermarkPreview(const ImageWatermark &watermark, const QSize &controlSize)
{
    QImage page = LoadPreviewPage(ImagePreviewPageSize);
    DrawOnPicture(watermark, page, true);
    return FitPictureToControl(page, controlSize);
}
