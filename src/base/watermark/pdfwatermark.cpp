/*
 * Builds the table of PdfWatermark's published properties, giving each one's name, member and
 * default, and provides a constructor that puts those defaults in place before the stamp gets its
 * own GUID. The table is a function-local static chained to TComponent's table. It is built once
 * on first use and shared by every instance.
 */
#include "base/watermark/pdfwatermark.h"

#include "base/watermark/markguid.h"

const published::Table &PdfWatermark::staticProperties()
{
    using P = PdfWatermark;
    using published::field;
    static const published::Table table("PdfWatermark", &TComponent::staticProperties(), {
        field("curPage", &P::curPage, 1),
        field("PreviewImgStream", &P::PreviewImgStream, QString()),
        field("percentage", &P::percentage, true),
        field("UnitOfWm", &P::UnitOfWm, wmu_inch),
        field("pdfsteam", &P::pdfsteam, QString()),
        field("Opacity", &P::Opacity, 255),
        field("allpage", &P::allpage, true),
        field("pdfpagerange", &P::pdfpagerange, QString()),
        field("IsBackground", &P::IsBackground, false),
        field("Layout", &P::Layout, wm_fit),
        field("pdfWidth", &P::pdfWidth, 0),
        field("pdfheight", &P::pdfheight, 0),
        field("position", &P::position, WM_MM),
        field("marTop", &P::marTop, 0.0),
        field("marLeft", &P::marLeft, 0.0),
        field("marRight", &P::marRight, 0.0),
        field("marBottom", &P::marBottom, 0.0),
        field("Pageno", &P::Pageno, false),
        field("pagerange", &P::pagerange, QString()),
        field("pageonlyeven", &P::pageonlyeven, false),
        field("pageonlyodd", &P::pageonlyodd, false),
        field("MarkGuid", &P::MarkGuid, QString()), // a fresh GUID, made by the constructor
        field("wmSelected", &P::wmSelected, false),
    });
    return table;
}

PdfWatermark::PdfWatermark()
{
    // The GUID is set after the defaults are applied, because the table's default for MarkGuid is
    // an empty string; in the other order the empty default would be what remains.
    applyPublishedDefaults();
    MarkGuid = NewMarkGuid();
}
