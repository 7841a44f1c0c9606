#pragma once

#include "base/watermark/watermarktypes.h"

#include <QGroupBox>

#include <memory>

class QButtonGroup;
class QToolButton;

namespace Ui {
class TPositionButtons;
}

// "Position in margins": nine grouped buttons btnLT ... btnRB, one pressed at a time.
class TPositionButtons : public QGroupBox {
    Q_OBJECT
public:
    explicit TPositionButtons(QWidget *parent = nullptr);
    ~TPositionButtons() override;
    // The pressed button's position, -1 when none is pressed.
    int Position() const;
    // A value outside the nine leaves no button pressed.
    void SetPosition(int position);
    void SetButtonsEnabled(bool enabled);
    QToolButton *Button(TwmPosition position) const;

Q_SIGNALS:
    void positionClicked();

private:
    std::unique_ptr<Ui::TPositionButtons> ui;
    QButtonGroup *m_group;
};
