/*
 * Builds ShapeWatermark's published-property table and its constructor. The table is joined from
 * three lists in this order: the shape's own settings, the link settings supplied by
 * linkProperties for the TWatermarkLink base, and then MarkGuid and wmSelected. The table is a
 * function-local static built on the first call, with TComponent's table as its parent. Each
 * instance starts from these defaults and then receives a fresh GUID.
 */
#include "base/watermark/shapewatermark.h"

#include "base/watermark/markguid.h"

const published::Table &ShapeWatermark::staticProperties()
{
    using P = ShapeWatermark;
    using published::field;
    using namespace WatermarkColors;
    // Black and Blue are names from WatermarkColors. A property's name here is the text used to
    // find it, so renaming an entry changes which text names it.
    static const published::Table table("ShapeWatermark", &TComponent::staticProperties(), joinProperties({
        {
            field("PreViewImgSteam", &P::PreViewImgSteam, QString()),
            field("Shapetype", &P::Shapetype, st_circle),
            field("ShapeWidth", &P::ShapeWidth, 0),
            field("ShapeHeight", &P::ShapeHeight, 0),
            field("IsTitle", &P::IsTitle, false),
            field("Layout", &P::Layout, wm_fit),
            field("Opacity", &P::Opacity, 255),
            field("Rotation", &P::Rotation, 0),
            field("IsBackground", &P::IsBackground, false),
            field("position", &P::position, WM_MM),
            field("percentage", &P::percentage, true),
            field("marTop", &P::marTop, 0.0),
            field("marLeft", &P::marLeft, 0.0),
            field("marRight", &P::marRight, 0.0),
            field("marBottom", &P::marBottom, 0.0),
            field("Unitofwm", &P::Unitofwm, wmu_inch),
            field("FillColor", &P::FillColor, Black),
            field("Fill", &P::Fill, false),
            field("LineColor", &P::LineColor, Blue),
            field("LineWeight", &P::LineWeight, 2),
            field("lineDashStyle", &P::lineDashStyle, ds_line),
            field("ArcRadius", &P::ArcRadius, 5.0),
            field("pageno", &P::pageno, false),
            field("pagerange", &P::pagerange, QString()),
            field("pageonlyeven", &P::pageonlyeven, false),
            field("pageonlyodd", &P::pageonlyodd, false),
        },
        linkProperties<P>(),
        {
            field("MarkGuid", &P::MarkGuid, QString()), // a fresh GUID, made by the constructor
            field("wmSelected", &P::wmSelected, false),
        },
    }));
    return table;
}

ShapeWatermark::ShapeWatermark()
{
    // The defaults come first because MarkGuid's default is empty; setting the GUID last keeps it
    // from being reset.
    applyPublishedDefaults();
    MarkGuid = NewMarkGuid();
}
