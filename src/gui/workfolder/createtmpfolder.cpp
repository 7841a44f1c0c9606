#include "gui/workfolder/createtmpfolder.h"

#include "gui/dialogs/userprompt.h"
#include "lang/languagestrings.h"
#include "workfolder/exchangefiles.h"
#include "gui/workfolder/selectfolderdialog.h"

namespace {

constexpr int FolderNotCreatedText = 105;
constexpr int MessageCaptionText = 130;

} // namespace

bool CreatetmpFolder(QWidget *parent)
{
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
