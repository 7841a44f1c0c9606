/*
 * Connects the auto-run switch, its start-mode radio buttons and the book folder edit to the
 * global SecuritySet through m_bindings; load and save skip this when SecuritySet is null. The
 * log-on entry is written separately by writeAutoRunEntry, which reads the checkbox directly. It
 * reports its outcome only if the user clicked the switch since the last load or write.
 */
#include "gui/options/pages/startuppage.h"

#include "gui/dialogs/userprompt.h"
#include "gui/util/browseforfolder.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/platform/programfile.h"
#include "base/printerapp/printedjob.h"
#include "base/settings/autorun.h"
#include "ui_startuppage.h"

TStartUpPage::TStartUpPage(QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TStartUpPage>())
{
    ui->setupUi(this);
    m_bindings.add(ui->chkAutoRun, &TSecuritySet::hAutoRun);
    m_bindings.add({ui->rbStartWizard, ui->rbStartBatch, ui->rbStartHotDirectory}, &TSecuritySet::hAutoRuntype);
    // Only a user click marks the switch as touched; setting it during load does not.
    connect(ui->chkAutoRun, &QCheckBox::clicked, this, [this] { m_touched = true; });
    m_bindings.add(ui->edtPrinterBookDir, &TSecuritySet::hPrinterBookDir);
    // An empty edit shows the default folder as a hint, and browsing also starts there.
    ui->edtPrinterBookDir->setPlaceholderText(printerapp::DefaultBookFolder());
    connect(ui->btnPrinterBookDir, &QPushButton::clicked, this, [this] {
        QString folder = ui->edtPrinterBookDir->text().trimmed();
        if (folder.isEmpty())
            folder = printerapp::DefaultBookFolder();
        // The edit changes only when the folder dialog is confirmed.
        if (BrowseForFolder(window(), ui->grpPrinter->title(), folder))
            ui->edtPrinterBookDir->setText(folder);
    });
}

TStartUpPage::~TStartUpPage() = default;

void TStartUpPage::load()
{
    if (!SecuritySet)
        return;
    m_bindings.load(*SecuritySet);
    // Cleared after loading, so a freshly loaded page reports nothing unless the switch is
    // clicked.
    m_touched = false;
}

bool TStartUpPage::save(QStringList &)
{
    if (SecuritySet)
        m_bindings.save(*SecuritySet);
    return true;
}

void TStartUpPage::writeAutoRunEntry(bool tellSuccess)
{
    QString error;
    const bool done = SetAutoRun(ui->chkAutoRun->isChecked(), platform::ProgramFile(QStringLiteral("orvalis")), &error);
    // Success is shown only when asked for, failure whenever the switch was touched; an untouched
    // switch is written silently.
    if (done && m_touched && tellSuccess)
        UserPrompt::current().inform(window(), Strings[MessageCaptionText], Strings[StartupSettingSavedText]);
    else if (!done && m_touched)
        UserPrompt::current().ask(window(), QMessageBox::Critical, Strings[MessageCaptionText],
                                  Strings[StartupSettingNotSavedText], QMessageBox::Ok, QMessageBox::Ok);
    // Reset so that a later call does not repeat the message.
    m_touched = false;
}
