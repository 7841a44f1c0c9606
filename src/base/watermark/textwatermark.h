#pragma once

#include "base/settings/publishedproperties.h"
#include "base/watermark/watermarklink.h"
#include "base/watermark/watermarktypes.h"

#include <QString>

// A text stamp. Its published properties, in this order, are also the setting elements of
// a "TextWM" entry in the list file. Lengths are points; a margin strictly between 0 and 1
// is a fraction of the page's width or height.
class TextWatermark final : public TComponent, public TWatermarkLink {
    ORVALIS_PUBLISHED
public:
    TextWatermark();

    // Every setting of the source, MarkGuid included, but neither wmSelected nor
    // PreViewImgStream: the editors' working copy keeps the identity of what it edits.
    void CopyFrom(const TextWatermark &source);

    bool TextList{};
    QString Text;
    QString PreViewImgStream;
    TWmUnit Unitofwm{};
    bool Percentage{};
    qint32 StandardFont{}; // 0..13 a standard font, anything else the TrueType fontname
    QString fontname;
    TColor fontcolor{};
    qint32 fontsize{};
    TFontStyles fontstyle;
    bool highlight{};
    TColor highlightColor{};
    bool IsBackground{};
    qint32 Opacity{};
    qint32 Rotation{};
    Twmlayout Layout{};
    bool IsTile{};
    qint32 Tilew{};
    qint32 Tileh{};
    TwmPosition Position{};
    double marTop{};
    double marLeft{};
    double marRight{};
    double marBottom{};
    bool Embed{};
    bool Shadowuse{};
    qint32 Shadowopacity{};
    qint32 shadowangle{};
    double shadowdistance{};
    TColor shadowColor{};
    bool PageNo{};
    QString PageRange;
    bool PageOnlyEven{};
    bool PageOnlyOdd{};
    // LinkAdd ... LinkOpenNew come from TWatermarkLink.
    TDateMethod DTDateMethod{};
    QString DTDateFormat;
    TTimeMethod DTTimeMethod{};
    QString DtTimeFormat;
    QString MarkGuid;
    bool wmSelected{};
};
