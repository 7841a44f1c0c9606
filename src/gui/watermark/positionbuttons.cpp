/*
 * Groups nine tool buttons in an exclusive QButtonGroup whose ids are the TwmPosition values, so
 * the checked id is the position itself and any click is passed on as positionClicked. SetPosition
 * and Button find buttons by the same id.
 */
#include "gui/watermark/positionbuttons.h"
#include "gui/util/enablecontrols.h"

#include "ui_positionbuttons.h"

#include <QButtonGroup>

TPositionButtons::TPositionButtons(QWidget *parent)
    : QGroupBox(parent)
    , ui(std::make_unique<Ui::TPositionButtons>())
    , m_group(new QButtonGroup(this))
{
    ui->setupUi(this);
    m_group->setExclusive(true);
    const std::pair<QToolButton *, TwmPosition> places[] = {
        {ui->btnLT, WM_LT}, {ui->btnMT, WM_MT}, {ui->btnRT, WM_RT}, {ui->btnLM, WM_LM}, {ui->btnMM, WM_MM},
        {ui->btnRM, WM_RM}, {ui->btnLB, WM_LB}, {ui->btnMB, WM_MB}, {ui->btnRB, WM_RB},
    };
    // The group id is the position value, which lets Position return checkedId unchanged and
    // SetPosition look a button up directly.
    for (const auto &[button, position] : places)
        m_group->addButton(button, position);
    connect(m_group, &QButtonGroup::idClicked, this, [this] { Q_EMIT positionClicked(); });
}

TPositionButtons::~TPositionButtons() = default;

int TPositionButtons::Position() const
{
    return m_group->checkedId();
}

void TPositionButtons::SetPosition(int position)
{
    if (QAbstractButton *button = m_group->button(position)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps its last checked button checked, so exclusivity is lifted while
    // every button is cleared and then restored.
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
}

void TPositionButtons::SetButtonsEnabled(bool enabled)
{
    const QList<QAbstractButton *> buttons = m_group->buttons();
    SetControlsEnabled(QList<QWidget *>(buttons.cbegin(), buttons.cend()), enabled);
}

QToolButton *TPositionButtons::Button(TwmPosition position) const
{
    return static_cast<QToolButton *>(m_group->button(position));
}
