// The Timeout page: its value lives in SecuritySet (loaded and saved with the Page Setting
// page).
#include "gui/options/leavewatcher.h"
#include "gui/options/optionwidgets.h"
#include "gui/options/tfrmoption.h"
#include "gui/options/updown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace optionwidgets;

QWidget *TfrmOption::buildTimeoutPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    m_timeout = Edit(page, "edtTimeout");
    m_timeout->setMaximumWidth(70);
    // The up-down holds 60..3600, and leaveTimeout applies the same bounds to the typed text.
    m_timeoutUpDown = new TUpDown(page, 60, 3600);
    m_timeoutUpDown->setObjectName(QStringLiteral("udTimeout"));
    m_timeoutUpDown->setBuddy(m_timeout);
    row->addWidget(Label(page, "lblTimeout", QStringLiteral("Time&out:"), m_timeout));
    row->addWidget(m_timeout);
    row->addWidget(m_timeoutUpDown);
    row->addWidget(Label(page, "lblSeconds", QStringLiteral("(Seconds)")));
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    connect(m_timeout, &QLineEdit::textChanged, this, [this](const QString &text) { keepDigitsOnly(m_timeout, text); });
    // Typing is only filtered by keepDigitsOnly. The range is enforced once the leave watcher
    // fires.
    TLeaveWatcher::install(m_timeout, [this] { leaveTimeout(); });
    return page;
}

void TfrmOption::leaveTimeout()
{
    bool ok = false;
    const int value = m_timeout->text().toInt(&ok);
    // Out-of-range values are clamped and non-numbers fall back to the minimum: "30" becomes 60,
    // "5000" becomes 3600, and an empty field becomes 60. The up-down and the text are then set to
    // the same value.
    const int held = ok ? std::clamp(value, 60, 3600) : 60;
    m_timeoutUpDown->setPosition(held);
    m_timeout->setText(QString::number(held));
}
