#pragma once

#include "base/watermark/watermarktypes.h"

#include <QDialog>
#include <QImage>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class TPositionButtons;
class TWaterMark;
class TWatermarkKeyFilter;
class TWatermarkList;
class TWatermarkPreviewFrame;

// What the text and the image watermark editors share: the entry they edit, the margins in
// their unit or in per cent, the position buttons, the preview and the timer that keeps the
// controls' enabling current, and the checks of OK in their order. Each editor keeps its
// own controls and how they map onto its watermark.
class TWatermarkEditor : public QDialog {
    Q_OBJECT
public:
    // The steps of EditWatermark before the modal loop (FormShow): entry, mode, name field,
    // working copy, controls. Tests drive the dialog from here.
    void Open(TWaterMark *entry, bool addMode, const TWatermarkList *list);

    // 1 after a successful OK, 0 otherwise.
    int Tag = 0;

    QImage PreviewPicture() const;
    // The heading above the fields: what the dialog does ("Add Text Watermark").
    void setHeading(const QString &text);
    QString heading() const;

    virtual void LoadControls() = 0;
    virtual void ApplyControls() = 0;
    virtual void TimerStaTimer() = 0;
    // A new unit or per cent: the fields show the stored values anew.
    void ChangeUnitMode();

protected:
    // The controls both forms declare; margins in the order top, left, bottom, right.
    struct SharedControls {
        QLineEdit *name;
        QCheckBox *percentage;
        QComboBox *unit;
        std::array<QLineEdit *, 4> margins;
        std::array<QSpinBox *, 4> marginUpDowns;
        QLineEdit *rotation;
        QSpinBox *rotationUpDown;
        // The length fields besides the margins (tile gaps, picture size) and their up-downs.
        std::array<QLineEdit *, 2> lengths;
        std::array<QSpinBox *, 2> lengthUpDowns;
        TPositionButtons *positions;
        TWatermarkPreviewFrame *preview;
        QPushButton *ok;
        QPushButton *cancel;
        QLabel *heading;
    };
    struct Margins {
        double top = 0, left = 0, bottom = 0, right = 0;
    };

    explicit TWatermarkEditor(QWidget *parent);
    // Wires the shared controls once the form is set up.
    void setUpShared(const SharedControls &controls);

    // Puts the entry's name and a copy of its watermark in the working copy.
    virtual void loadEntry(const TWaterMark *entry) = 0;
    // The working copy's unit and per cent.
    virtual void storeUnitMode(TWmUnit unit, bool percent) = 0;
    // What OK checks before the name (nothing unless the editor has more to check).
    virtual bool readyForOk() { return true; }
    // Writes the working copy into the entry (when there is one).
    virtual void storeInto(TWaterMark *entry) = 0;
    // After the controls were loaded on Open.
    virtual void opened() {}

    bool percentMode() const;
    TWmUnit unitMode() const;
    void showMargins(const Margins &margins);
    Margins readMargins() const;
    void warn(const QString &text);

    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Shows a dialog modally for the entry; true after OK.
    template <class Editor>
    static bool edit(QWidget *parent, TWaterMark &entry, bool addMode, const TWatermarkList &list,
                     const QString &caption, const QString &heading)
    {
        Editor dialog(parent);
        if (!caption.isEmpty())
            dialog.setWindowTitle(caption);
        if (!heading.isEmpty())
            dialog.setHeading(heading);
        dialog.Open(&entry, addMode, &list);
        dialog.exec();
        return dialog.Tag == 1;
    }

    bool m_ready = false;
    TWaterMark *m_entry = nullptr;
    SharedControls m_shared{};
    QTimer *TimerSta;

private:
    void okClick();
    void clampMargin(int side);

    const TWatermarkList *m_list = nullptr;
    bool m_addMode = false;
    TWatermarkKeyFilter *m_marginKeys;
    TWatermarkKeyFilter *m_lengthKeys;
};
