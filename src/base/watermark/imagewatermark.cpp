/*
 * Defines the published property table of the picture stamp: the names, order and defaults of its
 * settings. The table is built once, on first use, as a function-local static. The constructor
 * fills every field from those defaults and then assigns a new GUID. CopyFrom copies through the
 * same table, and LoadImageFile and ImageBytes convert between the picture file's bytes and the
 * Base64 text kept in ImageSteam.
 */
#include "base/watermark/imagewatermark.h"

#include "base/watermark/base64stream.h"
#include "base/watermark/markguid.h"
#include "base/watermark/myrtti.h"

#include "base/platform/regularfile.h"

#include <QFile>

const published::Table &ImageWatermark::staticProperties()
{
    using P = ImageWatermark;
    using published::field;
    // The three parts are joined in the order written, with the link properties between
    // pageonlyodd and TransEnable, as in the class's member list. This order is the order of the
    // settings in the list file entry.
    static const published::Table table("ImageWatermark", &TComponent::staticProperties(), joinProperties({
        {
            field("Unitofwm", &P::Unitofwm, wmu_inch),
            field("percentage", &P::percentage, true),
            field("ImageSteam", &P::ImageSteam, QString()),
            field("PreViewImgSteam", &P::PreViewImgSteam, QString()),
            field("Layout", &P::Layout, wm_origin),
            field("Istile", &P::Istile, false),
            field("imagewidth", &P::imagewidth, 0),
            field("imageheight", &P::imageheight, 0),
            field("IsBackground", &P::IsBackground, false),
            field("Opacity", &P::Opacity, 255),
            field("Rotation", &P::Rotation, 0),
            field("position", &P::position, WM_MM),
            field("marTop", &P::marTop, 0.0),
            field("marLeft", &P::marLeft, 0.0),
            field("marRight", &P::marRight, 0.0),
            field("marBottom", &P::marBottom, 0.0),
            field("PageNo", &P::PageNo, false),
            field("pagerange", &P::pagerange, QString()),
            field("pageonlyeven", &P::pageonlyeven, false),
            field("pageonlyodd", &P::pageonlyodd, false),
        },
        linkProperties<P>(),
        {
            field("TransEnable", &P::TransEnable, false),
            field("TransColor", &P::TransColor, WatermarkColors::White),
            field("GifType", &P::GifType, false),
            field("MarkGuid", &P::MarkGuid, QString()), // a fresh GUID, made by the constructor
            field("wmSelected", &P::wmSelected, false),
        },
    }));
    return table;
}

ImageWatermark::ImageWatermark()
{
    applyPublishedDefaults();
    // The table's default for MarkGuid is empty, so the GUID must be set after the defaults are
    // applied, or they would wipe it.
    MarkGuid = NewMarkGuid();
}

void ImageWatermark::CopyFrom(const ImageWatermark &source)
{
    // CopyPublishedValues also always skips Name and Tag, so the copy keeps those of its own
    // besides wmSelected.
    Tmyrtti::CopyPublishedValues(source, *this, {QStringLiteral("wmSelected")});
}

bool ImageWatermark::LoadImageFile(const QString &path)
{
    QFile file(path);
    // A picture the user named may be a FIFO or device: never one that holds the load for good.
    QString unreadable;
    // The reason for failure is not passed on; the caller only sees false.
    if (!platform::OpenRegularFile(file, &unreadable))
        return false;
    const QByteArray bytes = file.readAll();
    // A read error returns before ImageSteam is assigned, so a partly read file never replaces the
    // stored picture.
    if (file.error() != QFileDevice::NoError)
        return false;
    ImageSteam = StreamToBase64(bytes);
    return true;
}

QByteArray ImageWatermark::ImageBytes() const
{
    // Decoding skips characters outside the Base64 alphabet, so an empty or damaged ImageSteam can
    // give empty or shortened bytes.
    return Base64ToStream(ImageSteam);
}
