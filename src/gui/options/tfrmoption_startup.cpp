// The Start-Up and Timeout pages: small pages whose values live in SecuritySet (loaded and
// saved with the Page Setting page), plus the auto-run entry.
#include "gui/dialogs/userprompt.h"
#include "gui/options/leavewatcher.h"
#include "gui/options/optionwidgets.h"
#include "gui/options/tfrmoption.h"
#include "gui/options/updown.h"
#include "lang/languagestrings.h"
#include "platform/programfile.h"
#include "settings/autorun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace optionwidgets;

QWidget *TfrmOption::buildStartUpPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_autoRun = Check(page, "chkAutoRun", QStringLiteral("&Run Orvalis automatically when I log on"));
    layout->addWidget(m_autoRun);
    auto *group = Group(page, "grpStartUpMode", QStringLiteral("Show at start-up"));
    auto *groupLayout = new QVBoxLayout(group);
    m_startWizard = Radio(group, "rbStartWizard", QStringLiteral("The &wizard page"));
    m_startBatch = Radio(group, "rbStartBatch", QStringLiteral("&Batch mode"));
    m_startHotDirectory =
        Radio(group, "rbStartHotDirectory", QStringLiteral("&Hot directory mode, with monitoring started"));
    m_startWizard->setChecked(true);
    for (QRadioButton *radio : {m_startWizard, m_startBatch, m_startHotDirectory})
        groupLayout->addWidget(radio);
    layout->addWidget(group);
    layout->addStretch();
    connect(m_autoRun, &QCheckBox::clicked, this, [this] { m_startUpTouched = true; });
    return page;
}

void TfrmOption::saveStartUpEntry()
{
    QString error;
    const bool done = SetAutoRun(m_autoRun->isChecked(), platform::ProgramFile(QStringLiteral("orvalis")), &error);
    if (done && m_startUpTouched && currentPage() == PageStartUp)
        UserPrompt::current().inform(this, Strings[130], Strings[154]);
    else if (!done && m_startUpTouched)
        UserPrompt::current().ask(this, QMessageBox::Critical, Strings[130], Strings[155], QMessageBox::Ok, QMessageBox::Ok);
    m_startUpTouched = false;
}

QWidget *TfrmOption::buildTimeoutPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    m_timeout = Edit(page, "edtTimeout");
    m_timeout->setMaximumWidth(70);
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
    TLeaveWatcher::install(m_timeout, [this] { leaveTimeout(); });
    return page;
}

void TfrmOption::leaveTimeout()
{
    bool ok = false;
    const int value = m_timeout->text().toInt(&ok);
    const int held = ok ? std::clamp(value, 60, 3600) : 60;
    m_timeoutUpDown->setPosition(held);
    m_timeout->setText(QString::number(held));
}
