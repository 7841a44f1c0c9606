/*
 * Finds a place for the work folder. With exactly one fixed drive, it creates the folder and its
 * exchange files there at once. With zero or several drives, or after a failure, it either reports
 * why and gives up, or keeps showing the folder dialog until a folder takes the exchange files or
 * the user cancels. The dialog's OK already creates the folder, so only the exchange files are
 * written here.
 */
#include "gui/workfolder/createtmpfolder.h"

#include "gui/dialogs/userprompt.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/workfolder/exchangefiles.h"
#include "gui/workfolder/selectfolderdialog.h"
#include "base/platform/drivemap.h"
#include "base/runlog/runlog.h"
#include "base/workfolder/workfolder.h"

#include <cstdio>

bool CreatetmpFolder(QWidget *parent, bool mayAsk)
{
    const QList<QChar> drives = platform::DriveMap::fixedDrives();
    // This is the reason kept when there are zero or several drives; for example, 3 drives give "3
    // drives are mapped".
    QString why = QStringLiteral("%1 drives are mapped").arg(drives.size());
    if (drives.size() == 1) {
        const QString folder = WorkFolderOnDrive(drives.first());
        QString error;
        if (CreateWorkFolder(folder, &error) && WriteExchangeFilesTo(folder, &error)) {
            WriteRunLog(QStringLiteral("Orvalis0: work folder %1 created on drive %2:, the only drive")
                            .arg(folder, drives.first()));
            return true;
        }
        WriteRunLog(QStringLiteral("Orvalis0: work folder %1 could not be created").arg(folder));
        // A failure on the only drive falls through to asking, with the helper's error as the
        // reason when it gave one.
        why = error.isEmpty() ? folder + QStringLiteral(" could not be created") : error;
    }
    if (!mayAsk) {
        const QString reason =
            QStringLiteral("there is no work folder (%1), and no window can be seen to ask where to make one").arg(why);
        WriteRunLog(QStringLiteral("Orvalis0: ") + reason);
        std::fputs(QStringLiteral("orvalis: %1\n").arg(reason).toLocal8Bit().constData(), stderr);
        return false;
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
