/*
 * Decides whether a file can become a picture stamp from its file size and image header alone,
 * with the cheapest checks first.
 */
#include "render/watermark/picturecheck.h"

#include <QFileInfo>
#include <QImageReader>

PictureCheck CheckWatermarkPicture(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return PictureCheck::NotAPicture;
    // The byte limit is checked before any reader opens the file.
    if (info.size() > PictureFileBytesLimit)
        return PictureCheck::TooLarge;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return PictureCheck::NotAPicture;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return PictureCheck::NotAPicture;
    // The product is taken in 64 bits: 50000 x 50000 is 2.5 billion, beyond an int.
    if (qint64(size.width()) * size.height() > PicturePixelsLimit)
        return PictureCheck::TooLarge;
    return PictureCheck::Fits;
}
