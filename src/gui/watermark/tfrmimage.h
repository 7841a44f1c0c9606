#pragma once

#include "watermark/imagewatermark.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class TWatermarkKeyFilter;
class TPositionButtons;
class TWatermarkList;
class TWatermarkPreviewFrame;
class TWaterMark;

// The image watermark editor. It edits a working copy of the entry's ImageWatermark, shows
// every change in the preview and writes the copy back into the entry only on OK.
class TfrmImage : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImage(QWidget *parent = nullptr);
    ~TfrmImage() override;

    // What the Watermark page calls: opens the editor modally for the entry (name preset
    // from entry.Name). True after OK, when entry.Name and entry.ImageWM hold the result.
    // In add mode the name must be free in list (letter case ignored).
    static bool EditWatermark(QWidget *parent, TWaterMark &entry, bool addMode, const TWatermarkList &list,
                              const QString &caption = QString());

    // The steps of EditWatermark before the modal loop (FormShow). Tests drive it from here.
    void Open(TWaterMark *entry, bool addMode, const TWatermarkList *list);

    int Tag = 0;

    const ImageWatermark &WorkingCopy() const { return *m_work; }
    QImage PreviewPicture() const;

    // The picture chooser; tests put their own answer here (empty is Cancel).
    using ImagePicker = std::function<QString(QWidget *parent)>;
    static void SetImagePicker(ImagePicker picker);

    void LoadControls();
    void ApplyControls();
    void ChangeUnitMode();
    void TimerStaTimer();

protected:
    void done(int result) override;

private:
    void buildControls();
    void connectControls();
    void btnBrowseClick();
    void btnOkClick();
    void clampMargin(QLineEdit *edit);
    bool percentMode() const;
    TWmUnit unitMode() const;

    TWaterMark *m_entry = nullptr;
    const TWatermarkList *m_list = nullptr;
    bool m_addMode = false;
    bool m_ready = false;
    std::unique_ptr<ImageWatermark> m_work;

    QLineEdit *edtName;
    QLineEdit *edtImage;
    QPushButton *btnBrowse;
    QLineEdit *edtWidth;
    QSpinBox *udWidth;
    QLineEdit *edtHeight;
    QSpinBox *udHeight;
    QCheckBox *cboxFit;
    QCheckBox *cboxStrecth;
    QSlider *tbOpacity;
    QLineEdit *edtRotation;
    QSpinBox *udRotation;
    QCheckBox *cboxBackground;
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
    QComboBox *cbUnit;
    QPushButton *btnOk;
    QPushButton *bCancel;
    QTimer *TimerSta;
    TWatermarkPreviewFrame *preview;
    TWatermarkKeyFilter *marginKeys;
    TWatermarkKeyFilter *sizeKeys;
};
