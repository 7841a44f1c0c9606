#pragma once

#include <QString>

#include <memory>

class TComponent;
class TextWatermark;
class ImageWatermark;
class ShapeWatermark;
class PdfWatermark;
class TliveWatermark;

// Kind numbers of list entries; 2 is not used.
namespace WatermarkKind {
constexpr int Text = 0;
constexpr int Image = 1;
constexpr int Shape = 3;
constexpr int PdfPage = 4;
constexpr int Live = 5;
} // namespace WatermarkKind

// One entry of the watermark list: a user-chosen name and the settings object of its kind,
// which the entry creates with its defaults and destroys with itself. Only the reference
// of the entry's own kind is set.
class TWaterMark {
public:
    TWaterMark(const QString &name, int kind);
    ~TWaterMark();
    TWaterMark(const TWaterMark &) = delete;
    TWaterMark &operator=(const TWaterMark &) = delete;

    int Kind;
    QString Name;
    std::unique_ptr<TextWatermark> TextWM;
    std::unique_ptr<ImageWatermark> ImageWM;
    std::unique_ptr<ShapeWatermark> ShapeWM;
    std::unique_ptr<PdfWatermark> PdfWM;
    std::unique_ptr<TliveWatermark> LiveWM;

    // The settings object of the entry's kind; null for a kind number without one.
    TComponent *Settings() const;

    // The list file's element name for a kind ("TextWM", "IamgeWM", "ShapeWM", "PDFWM",
    // "DynamicWM"); empty for any other kind number.
    static QString ElementName(int kind);
    // The kind an element name stands for (letter case counts); -1 for any other name.
    static int KindOfElement(const QString &elementName);
};
