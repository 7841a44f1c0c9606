// The Security page: whether the document is protected, its two passwords and what the
// permissions password allows. Passwords are masked unless the user asks to see them.
#include "gui/options/optionwidgets.h"
#include "gui/options/tfrmoption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace optionwidgets;

QWidget *TfrmOption::buildSecurityPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // Master switch: when it is unchecked, applySecurityRule disables every other security control
    // on the page.
    m_addSecurity = Check(page, "chkSecurity", QStringLiteral("Adding &Security"));
    layout->addWidget(m_addSecurity);

    auto *open = new QGridLayout;
    m_openPasswordCheck = Check(page, "chkOpenPassword", QStringLiteral("&Require a password to open the document"));
    m_openPassword = Edit(page, "edtOpenPassword");
    // Both password edits start masked. The Show passwords box switches them together.
    m_openPassword->setEchoMode(QLineEdit::Password);
    m_openPasswordLabel = Label(page, "lblOpenPassword", QStringLiteral("&Document open password:"), m_openPassword);
    open->addWidget(m_openPasswordCheck, 0, 0, 1, 2);
    open->addWidget(m_openPasswordLabel, 1, 0);
    open->addWidget(m_openPassword, 1, 1);
    open->setColumnStretch(1, 1);
    layout->addLayout(open);

    auto *permissions = Group(page, "grpPermissions", QStringLiteral("Permissions "));
    auto *grid = new QGridLayout(permissions);
    m_permissionCheck = Check(permissions, "chkPermission", QStringLiteral("&Use a password to restrict permissions"));
    m_permissionPassword = Edit(permissions, "edtPermissionPassword");
    m_permissionPassword->setEchoMode(QLineEdit::Password);
    m_permissionPasswordLabel =
        Label(permissions, "lblPermissionPassword", QStringLiteral("&Permissions Password: "), m_permissionPassword);
    // List positions are what saveSecurityPage stores in PrintAllow and ChangesAllow, so
    // reordering these items changes the meaning of stored values.
    m_printAllowed = List(permissions, "cmbPrintAllowed", {"None", "Low Resolution", "High Resolution"});
    m_printAllowedLabel = Label(permissions, "lblPrintAllowed", QStringLiteral("Print A&llowed:"), m_printAllowed);
    m_changesAllowed = List(permissions, "cmbChangesAllowed",
                            {"None", "Inserting, Deleting and rotating pages",
                             "Filling in form fields and signing existing signature fields",
                             "Commenting, filling in form fields and signing existing signature fields", "Any"});
    m_changesAllowedLabel = Label(permissions, "lblChangesAllowed", QStringLiteral("Chan&ges Allowed:"), m_changesAllowed);
    m_copyContent = Check(permissions, "chkCopyContent", QStringLiteral("&Enable copying of content"));
    grid->addWidget(m_permissionCheck, 0, 0, 1, 2);
    grid->addWidget(m_permissionPasswordLabel, 1, 0);
    grid->addWidget(m_permissionPassword, 1, 1);
    grid->addWidget(m_printAllowedLabel, 2, 0);
    grid->addWidget(m_printAllowed, 2, 1);
    grid->addWidget(m_changesAllowedLabel, 3, 0);
    grid->addWidget(m_changesAllowed, 3, 1);
    grid->addWidget(m_copyContent, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(permissions);

    m_showPasswords = Check(page, "chkShowPasswords", QStringLiteral("Sho&w passwords"));
    // One handler sets the same echo mode on both edits, so after any toggle they are always both
    // masked or both shown.
    connect(m_showPasswords, &QCheckBox::toggled, this, [this](bool shown) {
        const auto mode = shown ? QLineEdit::Normal : QLineEdit::Password;
        m_openPassword->setEchoMode(mode);
        m_permissionPassword->setEchoMode(mode);
    });
    layout->addWidget(m_showPasswords);
    layout->addStretch();

    // Connected to clicked rather than toggled, so the setChecked calls in loadSecurityPage do not
    // fire it. loadSecurityPage calls applySecurityRule itself once all values are set.
    for (QCheckBox *check : {m_addSecurity, m_openPasswordCheck, m_permissionCheck})
        connect(check, &QCheckBox::clicked, this, &TfrmOption::applySecurityRule);
    return page;
}

// Enabled states follow two levels of checkboxes. For example, with security on, the open password
// off and permissions on, the open label and edit are disabled and all seven permission controls
// are enabled. Only enabled states change; checks, texts and selections are kept, so switching
// security off and on restores the earlier choices.
void TfrmOption::applySecurityRule()
{
    const bool security = m_addSecurity->isChecked();
    m_openPasswordCheck->setEnabled(security);
    m_permissionCheck->setEnabled(security);
    const bool open = security && m_openPasswordCheck->isChecked();
    m_openPasswordLabel->setEnabled(open);
    m_openPassword->setEnabled(open);
    const bool permissions = security && m_permissionCheck->isChecked();
    // The casts give the initializer list one element type, because the members are of different
    // widget classes.
    for (QWidget *control : {static_cast<QWidget *>(m_permissionPasswordLabel), static_cast<QWidget *>(m_permissionPassword),
                             static_cast<QWidget *>(m_printAllowedLabel), static_cast<QWidget *>(m_printAllowed),
                             static_cast<QWidget *>(m_changesAllowedLabel), static_cast<QWidget *>(m_changesAllowed),
                             static_cast<QWidget *>(m_copyContent)})
        control->setEnabled(permissions);
}

void TfrmOption::loadSecurityPage()
{
    m_security = LoadDocumentSecurity();
    // All values are set first and the rule is applied last, so the enabled states match the
    // loaded values.
    m_addSecurity->setChecked(m_security.Security);
    m_openPasswordCheck->setChecked(m_security.OpenDocument);
    m_openPassword->setText(m_security.OpenPassword);
    m_permissionCheck->setChecked(m_security.Permission);
    m_permissionPassword->setText(m_security.PermissionPassword);
    // The stored values are positions in the lists built in buildSecurityPage.
    SelectPosition(m_printAllowed, m_security.PrintAllow);
    SelectPosition(m_changesAllowed, m_security.ChangesAllow);
    m_copyContent->setChecked(m_security.CopyContent);
    applySecurityRule();
}

bool TfrmOption::saveSecurityPage(QStringList &failures)
{
    // Values are read whatever their enabled state, so a disabled password field still saves its
    // text.
    m_security.Security = m_addSecurity->isChecked();
    m_security.OpenDocument = m_openPasswordCheck->isChecked();
    m_security.OpenPassword = m_openPassword->text();
    m_security.Permission = m_permissionCheck->isChecked();
    m_security.PermissionPassword = m_permissionPassword->text();
    m_security.PrintAllow = m_printAllowed->currentIndex();
    m_security.ChangesAllow = m_changesAllowed->currentIndex();
    m_security.CopyContent = m_copyContent->isChecked();
    QString error;
    // Only the document security is written here; unlike the Properties page, no history or
    // settings save follows.
    if (SaveDocumentSecurity(m_security, &error))
        return true;
    failures << error;
    return false;
}
