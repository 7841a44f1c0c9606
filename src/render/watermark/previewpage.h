#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class TextWatermark;
class ImageWatermark;

// The page pictures the two watermark editors draw on (pixels = points of the page) and
// the preview control they are shown in.
inline constexpr QSize TextPreviewPageSize{585, 841};
inline constexpr QSize ImagePreviewPageSize{595, 841};
inline constexpr QSize PreviewControlSize{301, 397};
inline constexpr const char *PreviewBackgroundFile = "Background.bmp";

// The page picture: the file's pixels from the top left, cut where the file is larger and
// white where it is smaller, missing or unreadable.
QImage LoadPreviewPage(const QString &file, const QSize &size);
// The same from "Background.bmp" in the program folder.
QImage LoadPreviewPage(const QSize &size);

// TWatermarkFile.FitPictureToControl: the picture resampled smoothly to the control's size.
QImage FitPictureToControl(const QImage &picture, const QSize &controlSize = PreviewControlSize);

// One preview as the editors show it: the page, the stamp drawn with its margin outline,
// fitted to the preview control. Without a drawable picture the page stays plain.
QImage TextWatermarkPreview(const TextWatermark &watermark, const QSize &controlSize = PreviewControlSize);
QImage ImageWatermarkPreview(const ImageWatermark &watermark, const QSize &controlSize = PreviewControlSize);
