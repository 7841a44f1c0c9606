/*
 * Defines the published property table of the date and time stamp: one flat list of names, order
 * and defaults, with no link properties. The table is built once, on first use, as a
 * function-local static. The constructor applies these defaults to every field and then gives the
 * stamp a new GUID. The class only carries these values, so the table alone decides what is read
 * from an entry and written back.
 */
#include "base/watermark/livewatermark.h"

#include "base/watermark/markguid.h"

namespace {
// The value is 218 × 65536 + 180 × 256 + 192, with red in the lowest byte.
constexpr TColor FrameColor = 14333120; // red 192, green 180, blue 218
}

const published::Table &TliveWatermark::staticProperties()
{
    using P = TliveWatermark;
    using published::field;
    // The names are spelled as they appear in the file entry; Position and IsBackGround differ in
    // case from the picture stamp's position and IsBackground.
    static const published::Table table("TliveWatermark", &TComponent::staticProperties(), {
        field("PreviewImgStream", &P::PreviewImgStream, QString()),
        field("LiveFormat", &P::LiveFormat, QStringLiteral("print at:{mm-dd-yy}")),
        field("LiveposX", &P::LiveposX, 0),
        field("LiveposY", &P::LiveposY, 0),
        field("LiveBorder", &P::LiveBorder, true),
        field("BorderColor", &P::BorderColor, FrameColor),
        field("BorderWidth", &P::BorderWidth, 1),
        field("BorderStyle", &P::BorderStyle, 0),
        field("NeedFillColor", &P::NeedFillColor, true),
        field("BorderFillColor", &P::BorderFillColor, FrameColor),
        field("LiveFont", &P::LiveFont, 0),
        field("LiveFontSize", &P::LiveFontSize, 24),
        field("LiveFontColor", &P::LiveFontColor, WatermarkColors::Blue),
        field("Position", &P::Position, WM_MM),
        field("PageNo", &P::PageNo, false),
        field("pagerange", &P::pagerange, QString()),
        field("pageonlyeven", &P::pageonlyeven, false),
        field("pageonlyodd", &P::pageonlyodd, false),
        field("Unitofwm", &P::Unitofwm, wmu_inch),
        field("percentage", &P::percentage, true),
        field("marTop", &P::marTop, 0.0),
        field("marLeft", &P::marLeft, 0.0),
        field("marRight", &P::marRight, 0.0),
        field("marBottom", &P::marBottom, 0.0),
        field("Opacity", &P::Opacity, 255),
        field("IsBackGround", &P::IsBackGround, false),
        field("MarkGuid", &P::MarkGuid, QString()), // a fresh GUID, made by the constructor
        field("wmSelected", &P::wmSelected, false),
    });
    return table;
}

TliveWatermark::TliveWatermark()
{
    applyPublishedDefaults();
    // The defaults give MarkGuid an empty value, so the GUID is assigned only after they are
    // applied.
    MarkGuid = NewMarkGuid();
}
