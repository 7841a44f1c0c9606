#pragma once

#include "watermark/textwatermark.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class QFrame;
class TWatermarkKeyFilter;
class TPositionButtons;
class TWatermarkList;
class TWatermarkPreviewFrame;
class TWaterMark;

// The text watermark editor. It edits a working copy of the entry's TextWatermark, shows
// every change in the preview and writes the copy back into the entry only on OK.
class TfrmTextSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTextSet(QWidget *parent = nullptr);
    ~TfrmTextSet() override;

    // What the Watermark page calls: opens the editor modally for the entry (name preset
    // from entry.Name). True after OK, when entry.Name and entry.TextWM hold the result.
    // In add mode the name must be free in list (letter case ignored).
    static bool EditWatermark(QWidget *parent, TWaterMark &entry, bool addMode, const TWatermarkList &list,
                              const QString &caption = QString());

    // The steps of EditWatermark before the modal loop: entry, mode, name field, working
    // copy, controls (FormShow). Tests drive the dialog from here.
    void Open(TWaterMark *entry, bool addMode, const TWatermarkList *list);

    // 1 after a successful OK, 0 otherwise.
    int Tag = 0;

    const TextWatermark &WorkingCopy() const { return *m_work; }
    QImage PreviewPicture() const;

    // The colour dialog; tests put their own answer here (an invalid colour is Cancel).
    using ColorPicker = std::function<QColor(QWidget *parent, const QColor &initial)>;
    static void SetColorPicker(ColorPicker picker);

    void LoadControls();
    void ApplyControls();
    void ChangeUnitMode();
    void UpdateEnabling();
    void BuildFontList();
    void TimerStaTimer();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void btnokClick();
    void bCancelClick();
    void bColorClick();
    void cmbmacroChange(int index);
    void setSwatch(TColor color);
    void marginChanged(QLineEdit *edit);
    void clampMargin(QLineEdit *edit);
    void updateKeyFilters();
    bool percentMode() const;
    TWmUnit unitMode() const;

    TWaterMark *m_entry = nullptr;
    const TWatermarkList *m_list = nullptr;
    bool m_addMode = false;
    bool m_ready = false;
    std::unique_ptr<TextWatermark> m_work;
    TColor m_swatchColor = 0;

    QLineEdit *edttextname;
    QLineEdit *edttext;
    QComboBox *cmbmacro;
    QComboBox *cbFont;
    QCheckBox *cbEmbed;
    QLabel *lblSize;
    QLineEdit *edtsize;
    QSpinBox *updsize;
    QCheckBox *cbBold;
    QCheckBox *cbItalic;
    QCheckBox *cbUnderLine;
    QFrame *Shapecolor;
    QPushButton *bColor;
    QComboBox *cbLayout;
    QCheckBox *cbBackground;
    QCheckBox *cbTile;
    QLabel *lblOffX;
    QLabel *lblOffY;
    QLineEdit *edttitlex;
    QSpinBox *upx;
    QLineEdit *edttitley;
    QSpinBox *upy;
    TPositionButtons *positions;
    QCheckBox *cbPercentage;
    QLineEdit *edttop;
    QLineEdit *edtleft;
    QLineEdit *edtright;
    QLineEdit *edtbottom;
    QSpinBox *uptop;
    QSpinBox *upleft;
    QSpinBox *upright;
    QSpinBox *upbottom;
    QSlider *tOpacity;
    QLineEdit *edtRotation;
    QSpinBox *udRotation;
    QComboBox *cbunit;
    QPushButton *btnok;
    QPushButton *bCancel;
    QTimer *TimerSta;
    QTimer *PreviewTimer;
    TWatermarkPreviewFrame *preview;
    TWatermarkKeyFilter *marginKeys;
    TWatermarkKeyFilter *gapKeys;
};
