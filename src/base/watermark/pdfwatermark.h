#pragma once

#include "base/settings/publishedproperties.h"
#include "base/watermark/watermarktypes.h"

#include <QString>

// A stamp made of a page of another PDF document. Nothing here creates, edits or draws
// one: entries of this kind ("PDFWM") are read from the list file, shown and written back
// unchanged.
class PdfWatermark final : public TComponent {
    ORVALIS_PUBLISHED
public:
    PdfWatermark();

    qint32 curPage{};
    QString PreviewImgStream;
    bool percentage{};
    TWmUnit UnitOfWm{};
    QString pdfsteam;
    qint32 Opacity{};
    bool allpage{};
    QString pdfpagerange;
    bool IsBackground{};
    Twmlayout Layout{};
    qint32 pdfWidth{};
    qint32 pdfheight{};
    TwmPosition position{};
    double marTop{};
    double marLeft{};
    double marRight{};
    double marBottom{};
    bool Pageno{};
    QString pagerange;
    bool pageonlyeven{};
    bool pageonlyodd{};
    QString MarkGuid;
    bool wmSelected{};
};
