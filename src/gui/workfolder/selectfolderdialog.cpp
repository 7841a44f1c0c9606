/*
 * Builds the work folder dialog. The language is applied to the form, the combo list is rebuilt
 * from the fixed drives, and each show selects the first entry and displays its folder. OK closes
 * the dialog only when the folder could be created; Cancel rejects.
 */
#include "gui/workfolder/selectfolderdialog.h"

#include "gui/dialogs/userprompt.h"
#include "gui/lang/applylanguage.h"
#include "base/lang/languagefile.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "gui/util/centeronscreen.h"
#include "base/platform/drivemap.h"
#include "base/workfolder/workfolder.h"
#include "ui_selectfolderdialog.h"

#include <QComboBox>
#include <QPushButton>

TfrmSelectFolder::TfrmSelectFolder(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmSelectFolder>())
{
    ui->setupUi(this);
    // The public pointers mirror the form's widgets under the names the language file addresses.
    cmbDir = ui->cmbDir;
    Labeldir = ui->Labeldir;
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label3 = ui->Label3;
    btnok = ui->btnok;
    BitBtn2 = ui->BitBtn2;
    if (!LanguageFile.isEmpty())
        ApplyLanguage(this, LanguageFile);
    // The entries are the drives mapped to a folder here, whatever list the language file
    // gives: an entry must lead to the drive it names. The language's first entry, when it
    // names C:, gives the wording ("Drive C:").
    QString wording = QStringLiteral("Drive C:");
    if (cmbDir->count() > 0 && cmbDir->itemText(0).contains(QLatin1String("C:")))
        wording = cmbDir->itemText(0);
    cmbDir->clear();
    m_drives = platform::DriveMap::fixedDrives();
    for (const QChar letter : m_drives)
        cmbDir->addItem(QString(wording).replace(QLatin1String("C:"), QString(letter) + QLatin1Char(':')));

    connect(cmbDir, &QComboBox::currentIndexChanged, this, &TfrmSelectFolder::cmbDirChange);
    connect(btnok, &QPushButton::clicked, this, &TfrmSelectFolder::btnokClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmSelectFolder::BitBtn2Click);
}

TfrmSelectFolder::~TfrmSelectFolder() = default;

QString TfrmSelectFolder::FolderForIndex(int index) const
{
    if (m_drives.isEmpty())
        return QString();
    // No selection (index -1) falls back to the first drive's folder.
    return WorkFolderOnDrive(index >= 0 && index < m_drives.size() ? m_drives.at(index) : m_drives.first());
}

QString TfrmSelectFolder::selectedFolder() const
{
    return FolderForIndex(cmbDir->currentIndex());
}

void TfrmSelectFolder::showEvent(QShowEvent *event)
{
    cmbDir->setCurrentIndex(0);
    // This is called directly because setCurrentIndex(0) emits no change when entry 0 is already
    // current, and the label must still show the folder.
    cmbDirChange();
    QDialog::showEvent(event);
    CenterOnScreen(this);
}

void TfrmSelectFolder::cmbDirChange()
{
    Labeldir->setText(selectedFolder());
}

void TfrmSelectFolder::btnokClick()
{
    if (CreateWorkFolder(selectedFolder())) {
        accept();
        return;
    }
    UserPrompt::current().ask(this, QMessageBox::Information, Strings[MessageCaptionText], Strings[FolderNotCreatedText],
                              QMessageBox::Ok, QMessageBox::Ok);
}

void TfrmSelectFolder::BitBtn2Click()
{
    reject();
}
