#pragma once

#include "gui/watermark/twatermarkeditor.h"
#include "base/watermark/textwatermark.h"

#include <functional>
#include <memory>

namespace Ui {
class TfrmTextSet;
}

// The text watermark editor. It edits a working copy of the entry's TextWatermark, shows
// every change in the preview and writes the copy back into the entry only on OK.
class TfrmTextSet : public TWatermarkEditor {
    Q_OBJECT
public:
    explicit TfrmTextSet(QWidget *parent = nullptr);
    ~TfrmTextSet() override;

    // What the Watermark page calls: opens the editor modally for the entry (name preset
    // from entry.Name). True after OK, when entry.Name and entry.TextWM hold the result.
    // In add mode the name must be free in list (letter case ignored).
    static bool EditWatermark(QWidget *parent, TWaterMark &entry, bool addMode, const TWatermarkList &list,
                              const QString &caption = QString(), const QString &heading = QString());

    const TextWatermark &WorkingCopy() const { return *m_work; }

    // The colour dialog; tests put their own answer here (an invalid colour is Cancel).
    using ColorPicker = std::function<QColor(QWidget *parent, const QColor &initial)>;
    static void SetColorPicker(ColorPicker picker);

    void LoadControls() override;
    void ApplyControls() override;
    void TimerStaTimer() override;
    void UpdateEnabling();
    void BuildFontList();

protected:
    void loadEntry(const TWaterMark *entry) override;
    void storeUnitMode(TWmUnit unit, bool percent) override;
    void storeInto(TWaterMark *entry) override;
    void opened() override;
    void done(int result) override;

private:
    void connectControls();
    void bColorClick();
    void cmbmacroChange(int index);
    void setSwatch(TColor color);

    std::unique_ptr<Ui::TfrmTextSet> ui;
    std::unique_ptr<TextWatermark> m_work;
    TColor m_swatchColor = 0;
    QTimer *PreviewTimer;
};
