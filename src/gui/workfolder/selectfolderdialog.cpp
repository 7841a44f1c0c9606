#include "gui/workfolder/selectfolderdialog.h"

#include "gui/dialogs/userprompt.h"
#include "gui/lang/applylanguage.h"
#include "lang/languagefile.h"
#include "lang/languagestrings.h"
#include "gui/util/centeronscreen.h"
#include "platform/drivemap.h"
#include "workfolder/workfolder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int FolderNotCreatedText = 105;
constexpr int MessageCaptionText = 130;

} // namespace

TfrmSelectFolder::TfrmSelectFolder(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectFolder"));
    setWindowTitle(QStringLiteral("Select Temp Folder"));

    Label1 = new QLabel(QStringLiteral("System needs a local directory on computer for"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("temporary data processing"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Please select: "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    cmbDir = new QComboBox(this);
    cmbDir->setObjectName(QStringLiteral("cmbDir"));
    // Only drives that are folders here: a letter without a folder could never hold one.
    m_drives = platform::DriveMap::fixedDrives();
    for (const QChar letter : m_drives)
        cmbDir->addItem(QStringLiteral("Drive %1:").arg(letter));
    Labeldir = new QLabel(this);
    Labeldir->setObjectName(QStringLiteral("Labeldir"));
    Labeldir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnok = new QPushButton(QStringLiteral("OK"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *choice = new QHBoxLayout;
    choice->addWidget(Label3);
    choice->addWidget(cmbDir, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnok);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(choice);
    layout->addWidget(Labeldir);
    layout->addLayout(buttons);
    // A fixed border: the dialog keeps the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (!LanguageFile.isEmpty())
        ApplyLanguage(this, LanguageFile);

    connect(cmbDir, &QComboBox::currentIndexChanged, this, &TfrmSelectFolder::cmbDirChange);
    connect(btnok, &QPushButton::clicked, this, &TfrmSelectFolder::btnokClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmSelectFolder::BitBtn2Click);
}

QString TfrmSelectFolder::FolderForIndex(int index) const
{
    if (m_drives.isEmpty())
        return QString();
    return WorkFolderOnDrive(index >= 0 && index < m_drives.size() ? m_drives.at(index) : m_drives.first());
}

QString TfrmSelectFolder::selectedFolder() const
{
    return FolderForIndex(cmbDir->currentIndex());
}

void TfrmSelectFolder::showEvent(QShowEvent *event)
{
    cmbDir->setCurrentIndex(0);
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
