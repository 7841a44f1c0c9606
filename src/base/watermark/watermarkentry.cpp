/*
 * Maps watermark kinds to their list-file element names and back, and gives each TWaterMark
 * ownership of the one settings object of its kind. Settings() picks that object with the same
 * switch on Kind used by the constructor. Adding a kind therefore needs a case in both switches
 * and a row in KindElements.
 */
#include "base/watermark/watermarkentry.h"

#include "base/watermark/imagewatermark.h"
#include "base/watermark/livewatermark.h"
#include "base/watermark/pdfwatermark.h"
#include "base/watermark/shapewatermark.h"
#include "base/watermark/textwatermark.h"

namespace {
struct KindElement {
    int kind;
    const char *element;
};
// Element names are compared with exact letter case and are also the names written, so each string
// must stay exactly as spelled here.
constexpr KindElement KindElements[] = {
    {WatermarkKind::Text, "TextWM"},     {WatermarkKind::Image, "IamgeWM"},
    {WatermarkKind::Shape, "ShapeWM"},   {WatermarkKind::PdfPage, "PDFWM"},
    {WatermarkKind::Live, "DynamicWM"},
};
} // namespace

TWaterMark::TWaterMark(const QString &name, int kind)
    : Kind(kind)
    , Name(name)
{
    // An unknown kind leaves every pointer empty, and Settings() then returns nullptr.
    switch (kind) {
    case WatermarkKind::Text: TextWM = std::make_unique<TextWatermark>(); break;
    case WatermarkKind::Image: ImageWM = std::make_unique<ImageWatermark>(); break;
    case WatermarkKind::Shape: ShapeWM = std::make_unique<ShapeWatermark>(); break;
    case WatermarkKind::PdfPage: PdfWM = std::make_unique<PdfWatermark>(); break;
    case WatermarkKind::Live: LiveWM = std::make_unique<TliveWatermark>(); break;
    default: break;
    }
}

TWaterMark::~TWaterMark() = default;

TComponent *TWaterMark::Settings() const
{
    switch (Kind) {
    case WatermarkKind::Text: return TextWM.get();
    case WatermarkKind::Image: return ImageWM.get();
    case WatermarkKind::Shape: return ShapeWM.get();
    case WatermarkKind::PdfPage: return PdfWM.get();
    case WatermarkKind::Live: return LiveWM.get();
    default: return nullptr;
    }
}

QString TWaterMark::ElementName(int kind)
{
    // ElementName gives an empty string, and KindOfElement gives -1, for any value not in the
    // table.
    for (const KindElement &k : KindElements)
        if (k.kind == kind)
            return QString::fromLatin1(k.element);
    return QString();
}

int TWaterMark::KindOfElement(const QString &elementName)
{
    for (const KindElement &k : KindElements)
        if (elementName == QLatin1String(k.element))
            return k.kind;
    return -1;
}
