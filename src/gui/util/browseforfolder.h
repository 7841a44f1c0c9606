#pragma once

#include <QString>

#include <functional>

class QWidget;

// The folder the picker starts in: the given folder when it exists as a folder, otherwise
// empty (a folder deleted meanwhile is not preselected).
QString BrowseStartFolder(const QString &folder);

// Asks for a folder. A folder that no longer exists is cleared first; on a choice folder
// becomes the chosen one and the answer is true; on cancel folder keeps its (possibly
// cleared) value and the answer is false. The picker is modal and shows folders only.
bool BrowseForFolder(QWidget *parent, const QString &title, QString &folder);

// The picker itself: parent, title, start folder -> chosen folder, empty on cancel.
using FolderPicker = std::function<QString(QWidget *parent, const QString &title, const QString &startFolder)>;

// Puts another picker in place of the folder dialog (tests); an empty one restores the
// dialog. Answers the one in place before (empty for the dialog).
FolderPicker SetFolderPicker(FolderPicker picker);
