/*
 * Keeps an integer position inside a range capped to 16 bits and mirrors it into an attached line
 * edit. The arrow buttons call step, which goes through setPosition to clamp, rewrite the edit and
 * signal. Typed text comes back through followEdit, which clamps and signals but leaves the edit's
 * text as typed. Set the range before setBuddy, because the buddy is given the position current at
 * that moment.
 */
#include "gui/options/updown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Auto-repeat makes a held arrow emit clicked repeatedly, one step each time. No focus keeps
    // the keyboard in the edit.
    for (QToolButton *button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, 11);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    setFixedWidth(16);
}

void TUpDown::setMinimum(int minimum)
{
    m_minimum = std::max(minimum, -32768);
    m_maximum = std::max(m_maximum, m_minimum);
    // Before an edit is attached the position starts at the bottom of the range.
    m_position = m_edit ? std::clamp(m_position, m_minimum, m_maximum) : m_minimum;
}

void TUpDown::setMaximum(int maximum)
{
    // The maximum never drops below the minimum: with minimum 10, setMaximum(5) gives 10.
    m_maximum = std::max(std::min(maximum, 32767), m_minimum);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
}

void TUpDown::setBuddy(QLineEdit *edit)
{
    m_edit = edit;
    connect(edit, &QLineEdit::textChanged, this, &TUpDown::followEdit);
    edit->setText(QString::number(m_position));
}

void TUpDown::setPosition(int value)
{
    const int held = std::clamp(value, m_minimum, m_maximum);
    const bool changed = held != m_position;
    m_position = held;
    if (m_edit && m_edit->text() != QString::number(held))
        m_edit->setText(QString::number(held));
    if (changed)
        Q_EMIT positionChanged(held);
}

void TUpDown::step(int direction)
{
    setPosition(m_position + direction * m_increment);
}

void TUpDown::followEdit(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return;
    const int held = std::clamp(value, m_minimum, m_maximum);
    // Typing 500 with maximum 100 moves the position to 100, while the edit still shows 500.
    if (held != m_position) {
        m_position = held;
        Q_EMIT positionChanged(held);
    }
}
