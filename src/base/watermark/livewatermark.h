#pragma once

#include "base/settings/publishedproperties.h"
#include "base/watermark/watermarktypes.h"

#include <QString>

// A date/time stamp with a frame. Nothing here creates, edits or draws one: entries of
// this kind ("DynamicWM") are read from the list file, shown and written back unchanged.
class TliveWatermark final : public TComponent {
    ORVALIS_PUBLISHED
public:
    TliveWatermark();

    QString PreviewImgStream;
    QString LiveFormat;
    qint32 LiveposX{};
    qint32 LiveposY{};
    bool LiveBorder{};
    TColor BorderColor{};
    qint32 BorderWidth{};
    qint32 BorderStyle{};
    bool NeedFillColor{};
    TColor BorderFillColor{};
    qint32 LiveFont{};
    qint32 LiveFontSize{};
    TColor LiveFontColor{};
    TwmPosition Position{};
    bool PageNo{};
    QString pagerange;
    bool pageonlyeven{};
    bool pageonlyodd{};
    TWmUnit Unitofwm{};
    bool percentage{};
    double marTop{};
    double marLeft{};
    double marRight{};
    double marBottom{};
    qint32 Opacity{};
    bool IsBackGround{};
    QString MarkGuid;
    bool wmSelected{};
};
