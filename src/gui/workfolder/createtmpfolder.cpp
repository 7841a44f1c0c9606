#include "gui/workfolder/createtmpfolder.h"

#include "gui/dialogs/userprompt.h"
#include "lang/languagestrings.h"
#include "workfolder/exchangefiles.h"
#include "gui/workfolder/selectfolderdialog.h"
#include "platform/drivemap.h"
#include "runlog/runlog.h"
#include "workfolder/workfolder.h"

namespace {

constexpr int FolderNotCreatedText = 105;
constexpr int MessageCaptionText = 130;

} // namespace

bool CreatetmpFolder(QWidget *parent)
{
    const QList<QChar> drives = platform::DriveMap::fixedDrives();
    if (drives.size() == 1) {
        const QString folder = WorkFolderOnDrive(drives.first());
        if (CreateWorkFolder(folder) && WriteExchangeFilesTo(folder)) {
            WriteRunLog(QStringLiteral("Orvalis0: work folder %1 created on drive %2:, the only drive")
                            .arg(folder, drives.first()));
            return true;
        }
        WriteRunLog(QStringLiteral("Orvalis0: work folder %1 could not be created").arg(folder));
    }
    TfrmSelectFolder dialog(parent);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (WriteExchangeFilesTo(dialog.selectedFolder()))
            return true;
        // The folder exists but its files cannot be written: let the user choose again.
        UserPrompt::current().ask(&dialog, QMessageBox::Information, Strings[MessageCaptionText],
                                  Strings[FolderNotCreatedText], QMessageBox::Ok, QMessageBox::Ok);
    }
}
