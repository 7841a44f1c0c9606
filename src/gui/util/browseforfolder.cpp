/*
 * Asks for a folder through a replaceable picker held in one process-wide std::function slot. The
 * slot is empty by default, and BrowseForFolder falls back to Qt's directory dialog while it is
 * empty.
 */
#include "gui/util/browseforfolder.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

FolderPicker &installedPicker()
{
    // A function-local static is created on first use, so the slot exists before any caller reads
    // or replaces it.
    static FolderPicker picker;
    return picker;
}

QString showFolderDialog(QWidget *parent, const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly);
}

} // namespace

QString BrowseStartFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

bool BrowseForFolder(QWidget *parent, const QString &title, QString &folder)
{
    folder = BrowseStartFolder(folder);
    const FolderPicker &picker = installedPicker();
    const QString chosen = picker ? picker(parent, title, folder) : showFolderDialog(parent, title, folder);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

FolderPicker SetFolderPicker(FolderPicker picker)
{
    FolderPicker previous = std::move(installedPicker());
    installedPicker() = std::move(picker);
    return previous;
}
