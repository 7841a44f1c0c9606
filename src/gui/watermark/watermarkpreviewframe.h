#pragma once

#include "base/watermark/watermarktypes.h"

#include <QFrame>
#include <QGroupBox>

class QButtonGroup;
class QLabel;
class QToolButton;

// The preview frame on the right of both watermark editors: a grey-blue back, a black
// shadow and the white page picture that every preview replaces.
class TWatermarkPreviewFrame : public QFrame {
    Q_OBJECT
public:
    explicit TWatermarkPreviewFrame(QWidget *parent = nullptr);
    // Shows a preview already fitted to the control (301 x 397).
    void ShowPicture(const QImage &picture);
    QImage Picture() const;

private:
    QLabel *m_preview;
};

// "Position in margins": nine grouped buttons btnLT ... btnRB, one pressed at a time.
class TPositionButtons : public QGroupBox {
    Q_OBJECT
public:
    explicit TPositionButtons(QWidget *parent = nullptr);
    // The pressed button's position, -1 when none is pressed.
    int Position() const;
    // A value outside the nine leaves no button pressed.
    void SetPosition(int position);
    void SetButtonsEnabled(bool enabled);
    QToolButton *Button(TwmPosition position) const;

Q_SIGNALS:
    void positionClicked();

private:
    QButtonGroup *m_group;
};
