#pragma once

#include "base/settings/publishedproperties.h"
#include "base/watermark/watermarklink.h"
#include "base/watermark/watermarktypes.h"

#include <QString>

// A picture stamp. ImageSteam holds the whole picture file as Base64; empty means no
// picture. Its published properties, in this order, are the setting elements of an
// "IamgeWM" entry in the list file.
class ImageWatermark final : public TComponent, public TWatermarkLink {
    ORVALIS_PUBLISHED
public:
    ImageWatermark();

    // Every setting of the source, MarkGuid and PreViewImgSteam included, but not wmSelected.
    void CopyFrom(const ImageWatermark &source);

    // Reads the whole picture file and keeps its bytes as Base64 in ImageSteam; the file is
    // not decoded here. False, leaving ImageSteam as it was, when the file cannot be read.
    bool LoadImageFile(const QString &path);
    // The picture file's bytes.
    QByteArray ImageBytes() const;

    TWmUnit Unitofwm{};
    bool percentage{};
    QString ImageSteam;
    QString PreViewImgSteam;
    Twmlayout Layout{};
    bool Istile{};
    qint32 imagewidth{};
    qint32 imageheight{};
    bool IsBackground{};
    qint32 Opacity{};
    qint32 Rotation{};
    TwmPosition position{};
    double marTop{};
    double marLeft{};
    double marRight{};
    double marBottom{};
    bool PageNo{};
    QString pagerange;
    bool pageonlyeven{};
    bool pageonlyodd{};
    // LinkAdd ... LinkOpenNew come from TWatermarkLink.
    bool TransEnable{};
    TColor TransColor{};
    bool GifType{};
    QString MarkGuid;
    bool wmSelected{};
};
