/*
 * Connects the timeout up-down control, with the edit as its buddy, to SecuritySet's hTimeout. The
 * edit accepts digits only. Leaving it passes its number to the up-down control, or the control's
 * minimum when the text is not a number.
 */
#include "gui/options/pages/timeoutpage.h"

#include "gui/options/digitsonly.h"
#include "gui/options/leavewatcher.h"
#include "ui_timeoutpage.h"

TTimeoutPage::TTimeoutPage(const QLabel *charNotAllowed, QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TTimeoutPage>())
{
    ui->setupUi(this);
    ui->udTimeout->setBuddy(ui->edtTimeout);
    m_bindings.add(ui->udTimeout, &TSecuritySet::hTimeout);
    KeepDigitsOnly(ui->edtTimeout, charNotAllowed);
    TLeaveWatcher::install(ui->edtTimeout, [this] { leaveTimeout(); });
}

TTimeoutPage::~TTimeoutPage() = default;

void TTimeoutPage::load()
{
    if (SecuritySet)
        m_bindings.load(*SecuritySet);
}

bool TTimeoutPage::save(QStringList &)
{
    if (SecuritySet)
        m_bindings.save(*SecuritySet);
    return true;
}

void TTimeoutPage::leaveTimeout()
{
    bool ok = false;
    // Example: an empty edit fails toInt, so the up-down control is set to its minimum.
    const int value = ui->edtTimeout->text().toInt(&ok);
    // Held within the range; the edit follows.
    ui->udTimeout->setPosition(ok ? value : ui->udTimeout->minimum());
}
