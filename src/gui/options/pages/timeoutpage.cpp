#include "gui/options/pages/timeoutpage.h"

#include "gui/options/digitsonly.h"
#include "gui/options/leavewatcher.h"
#include "settings/securityset.h"
#include "ui_timeoutpage.h"

TTimeoutPage::TTimeoutPage(const QLabel *charNotAllowed, QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TTimeoutPage>())
{
    ui->setupUi(this);
    ui->udTimeout->setBuddy(ui->edtTimeout);
    KeepDigitsOnly(ui->edtTimeout, charNotAllowed);
    TLeaveWatcher::install(ui->edtTimeout, [this] { leaveTimeout(); });
}

TTimeoutPage::~TTimeoutPage() = default;

void TTimeoutPage::load()
{
    if (SecuritySet)
        ui->udTimeout->setPosition(SecuritySet->hTimeout);
}

bool TTimeoutPage::save(QStringList &)
{
    if (SecuritySet)
        SecuritySet->hTimeout = ui->udTimeout->position();
    return true;
}

void TTimeoutPage::leaveTimeout()
{
    bool ok = false;
    const int value = ui->edtTimeout->text().toInt(&ok);
    const int held = ok ? std::clamp(value, ui->udTimeout->minimum(), ui->udTimeout->maximum()) : ui->udTimeout->minimum();
    ui->udTimeout->setPosition(held);
    ui->edtTimeout->setText(QString::number(held));
}
