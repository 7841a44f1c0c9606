#pragma once

#include "gui/watermark/twatermarkeditor.h"
#include "base/watermark/imagewatermark.h"

#include <functional>
#include <memory>

namespace Ui {
class TfrmImage;
}

// The image watermark editor. It edits a working copy of the entry's ImageWatermark, shows
// every change in the preview and writes the copy back into the entry only on OK.
class TfrmImage : public TWatermarkEditor {
    Q_OBJECT
public:
    explicit TfrmImage(QWidget *parent = nullptr);
    ~TfrmImage() override;

    // What the Watermark page calls: opens the editor modally for the entry (name preset
    // from entry.Name). True after OK, when entry.Name and entry.ImageWM hold the result.
    // In add mode the name must be free in list (letter case ignored).
    static bool EditWatermark(QWidget *parent, TWaterMark &entry, bool addMode, const TWatermarkList &list,
                              const QString &caption = QString(), const QString &heading = QString());

    const ImageWatermark &WorkingCopy() const { return *m_work; }

    // The picture chooser; tests put their own answer here (empty is Cancel).
    using ImagePicker = std::function<QString(QWidget *parent)>;
    static void SetImagePicker(ImagePicker picker);

    void LoadControls() override;
    void ApplyControls() override;
    void TimerStaTimer() override;

protected:
    void loadEntry(const TWaterMark *entry) override;
    void storeUnitMode(TWmUnit unit, bool percent) override;
    bool readyForOk() override;
    void storeInto(TWaterMark *entry) override;

private:
    void connectControls();
    void btnBrowseClick();

    std::unique_ptr<Ui::TfrmImage> ui;
    std::unique_ptr<ImageWatermark> m_work;
};
