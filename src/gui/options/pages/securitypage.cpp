/*
 * Connects the Security page's checkboxes, password edits and permission combos to a
 * TDocumentSecurity record through m_bindings, which copies values between the controls and the
 * record. load reads the record, fills the controls and then sets the enabling. save reads the
 * controls back into the same record before writing it. Enabling cascades: the main switch governs
 * both sub-switches, and each sub-switch governs its own controls only while the main switch is
 * on.
 */
#include "gui/options/pages/securitypage.h"

#include "ui_securitypage.h"

TSecurityPage::TSecurityPage(QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TSecurityPage>())
{
    ui->setupUi(this);
    m_bindings.add(ui->chkSecurity, &TDocumentSecurity::Security);
    m_bindings.add(ui->chkOpenPassword, &TDocumentSecurity::OpenDocument);
    m_bindings.add(ui->edtOpenPassword, &TDocumentSecurity::OpenPassword);
    m_bindings.add(ui->chkPermission, &TDocumentSecurity::Permission);
    m_bindings.add(ui->edtPermissionPassword, &TDocumentSecurity::PermissionPassword);
    m_bindings.add(ui->cmbPrintAllowed, &TDocumentSecurity::PrintAllow);
    m_bindings.add(ui->cmbChangesAllowed, &TDocumentSecurity::ChangesAllow);
    m_bindings.add(ui->chkCopyContent, &TDocumentSecurity::CopyContent);

    // Switches both password edits between plain and masked echo together.
    connect(ui->chkShowPasswords, &QCheckBox::toggled, this, [this](bool shown) {
        const auto mode = shown ? QLineEdit::Normal : QLineEdit::Password;
        ui->edtOpenPassword->setEchoMode(mode);
        ui->edtPermissionPassword->setEchoMode(mode);
    });
    // clicked fires only on user action, so filling the checkboxes during load does not trigger
    // this; load calls applyEnabling itself.
    for (QCheckBox *check : {ui->chkSecurity, ui->chkOpenPassword, ui->chkPermission})
        connect(check, &QCheckBox::clicked, this, &TSecurityPage::applyEnabling);
}

TSecurityPage::~TSecurityPage() = default;

void TSecurityPage::applyEnabling()
{
    const bool security = ui->chkSecurity->isChecked();
    ui->chkOpenPassword->setEnabled(security);
    ui->chkPermission->setEnabled(security);
    // Example: with security off and chkOpenPassword checked, the open-password edit is still
    // disabled, because both must hold.
    const bool open = security && ui->chkOpenPassword->isChecked();
    ui->lblOpenPassword->setEnabled(open);
    ui->edtOpenPassword->setEnabled(open);
    const bool permissions = security && ui->chkPermission->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{ui->lblPermissionPassword, ui->edtPermissionPassword,
                                                             ui->lblPrintAllowed, ui->cmbPrintAllowed,
                                                             ui->lblChangesAllowed, ui->cmbChangesAllowed,
                                                             ui->chkCopyContent})
        control->setEnabled(permissions);
}

void TSecurityPage::load()
{
    m_security = LoadDocumentSecurity();
    m_bindings.load(m_security);
    applyEnabling();
}

bool TSecurityPage::save(QStringList &failures)
{
    // Writes into the loaded record, so any field without a bound control keeps its loaded value.
    m_bindings.save(m_security);
    QString error;
    if (SaveDocumentSecurity(m_security, &error))
        return true;
    failures << error;
    return false;
}
