#pragma once

#include "base/settings/publishedproperties.h"
#include "base/watermark/watermarklink.h"
#include "base/watermark/watermarktypes.h"

#include <QString>

// A line, box or circle stamp. Nothing here creates, edits or draws one: entries of this
// kind ("ShapeWM") are read from the list file, shown and written back unchanged.
class ShapeWatermark final : public TComponent, public TWatermarkLink {
    ORVALIS_PUBLISHED
public:
    ShapeWatermark();

    QString PreViewImgSteam;
    TshapeType Shapetype{};
    qint32 ShapeWidth{};
    qint32 ShapeHeight{};
    bool IsTitle{};
    Twmlayout Layout{};
    qint32 Opacity{};
    qint32 Rotation{};
    bool IsBackground{};
    TwmPosition position{};
    bool percentage{};
    double marTop{};
    double marLeft{};
    double marRight{};
    double marBottom{};
    TWmUnit Unitofwm{};
    TColor FillColor{};
    bool Fill{};
    TColor LineColor{};
    qint32 LineWeight{};
    TDashStyle lineDashStyle{};
    double ArcRadius{};
    bool pageno{};
    QString pagerange;
    bool pageonlyeven{};
    bool pageonlyodd{};
    // LinkAdd ... LinkOpenNew come from TWatermarkLink.
    QString MarkGuid;
    bool wmSelected{};
};
