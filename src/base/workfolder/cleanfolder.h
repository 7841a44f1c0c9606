#pragma once

#include <QString>

// Deletes every file in a folder and, recursively, in its subfolders; the folders stay.
// A file that cannot be deleted is skipped. Symbolic links are removed as entries and
// never followed, so nothing outside the folder is touched. The folder's name is used as
// given (names differ by letter case here). Answers the number of files deleted.
int CleanFolder(const QString &folder);
