/*
 * Defines TextWatermark's published-property table, its constructor and CopyFrom. The table lists
 * the stamp's own settings, then the link settings from linkProperties, then the date/time
 * methods, MarkGuid and wmSelected. The table is a static built on first use with TComponent's
 * table as its parent, and each new instance takes its defaults from it. CopyFrom goes through
 * Tmyrtti, which copies properties by their table names. A property added to the table is
 * therefore copied without any change to CopyFrom.
 */
#include "base/watermark/textwatermark.h"

#include "base/watermark/markguid.h"
#include "base/watermark/myrtti.h"

const published::Table &TextWatermark::staticProperties()
{
    using P = TextWatermark;
    using published::field;
    using namespace WatermarkColors;
    // Default values given here are what applyPublishedDefaults writes into a new stamp, for
    // example a 24-point font, opacity 255 and 5 by 5 tiles.
    static const published::Table table("TextWatermark", &TComponent::staticProperties(), joinProperties({
        {
            field("TextList", &P::TextList, false),
            field("Text", &P::Text, QStringLiteral("vell watermark")),
            field("PreViewImgStream", &P::PreViewImgStream, QString()),
            field("Unitofwm", &P::Unitofwm, wmu_inch),
            field("Percentage", &P::Percentage, true),
            field("StandardFont", &P::StandardFont, 4),
            field("fontname", &P::fontname, QStringLiteral("Tahoma")),
            field("fontcolor", &P::fontcolor, Blue),
            field("fontsize", &P::fontsize, 24),
            field("fontstyle", &P::fontstyle, TFontStyles()),
            field("highlight", &P::highlight, false),
            field("highlightColor", &P::highlightColor, White),
            field("IsBackground", &P::IsBackground, false),
            field("Opacity", &P::Opacity, 255),
            field("Rotation", &P::Rotation, 0),
            field("Layout", &P::Layout, wm_fit),
            field("IsTile", &P::IsTile, false),
            field("Tilew", &P::Tilew, 5),
            field("Tileh", &P::Tileh, 5),
            field("Position", &P::Position, WM_MM),
            field("marTop", &P::marTop, 0.0),
            field("marLeft", &P::marLeft, 0.0),
            field("marRight", &P::marRight, 0.0),
            field("marBottom", &P::marBottom, 0.0),
            field("Embed", &P::Embed, true),
            field("Shadowuse", &P::Shadowuse, false),
            field("Shadowopacity", &P::Shadowopacity, 100),
            field("shadowangle", &P::shadowangle, 30),
            field("shadowdistance", &P::shadowdistance, 10.0),
            field("shadowColor", &P::shadowColor, Gray),
            field("PageNo", &P::PageNo, false),
            field("PageRange", &P::PageRange, QString()),
            field("PageOnlyEven", &P::PageOnlyEven, false),
            field("PageOnlyOdd", &P::PageOnlyOdd, false),
        },
        linkProperties<P>(),
        {
            field("DTDateMethod", &P::DTDateMethod, dm_syslong),
            field("DTDateFormat", &P::DTDateFormat, QString()),
            field("DTTimeMethod", &P::DTTimeMethod, tm_systime),
            field("DtTimeFormat", &P::DtTimeFormat, QString()),
            field("MarkGuid", &P::MarkGuid, QString()), // a fresh GUID, made by the constructor
            field("wmSelected", &P::wmSelected, false),
        },
    }));
    return table;
}

TextWatermark::TextWatermark()
{
    // The defaults come first because MarkGuid's default is an empty string; the fresh GUID set
    // afterwards is what remains.
    applyPublishedDefaults();
    MarkGuid = NewMarkGuid();
}

void TextWatermark::CopyFrom(const TextWatermark &source)
{
    // CopyPublishedValues already leaves Name and Tag alone, and this list adds the two entries
    // named here. They are matched by table name, so renaming either property in the table
    // requires renaming it here too, or it would start being copied.
    Tmyrtti::CopyPublishedValues(source, *this,
                                 {QStringLiteral("wmSelected"), QStringLiteral("PreViewImgStream")});
}
