#pragma once

#include <QString>
#include <QStringList>

// Which change records of the watched folder bring a document to convert.

// A Word lock file ("~$..."), or a name shorter than two characters (file name only).
bool IsWordTempFile(const QString &fileName);

// The full path a change record queues: the watched folder, "/", the record's name; empty
// when the record does not count (only added, modified and moved-in do), when the
// extension is not one of ".doc", ".docx", ".dot", ".wri", ".rtf", ".txt" (any case) or
// when the name is a Word lock file. The folder's letter case is kept.
QString HotdirArrivalPath(const QString &directory, int action, const QString &relativeName);

// Every document in the folder (and its subfolders when asked) that a change record would
// have queued, oldest modification first: what is read again when change records were lost.
QStringList HotdirScanFolder(const QString &directory, bool includeSubdirectories);

// True when the output folder is the input folder or lies inside it (paths compared as
// clean absolute paths, in their letter case).
bool OutputInsideInput(const QString &inputFolder, const QString &outputFolder);
