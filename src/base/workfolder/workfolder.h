#pragma once

#include "base/workfolder/guardedstring.h"

#include <QChar>
#include <QString>

// The work folder where the program and the virtual printer meet: "$VELL/tmp/" below the
// root of a drive of the drive map. Folders are answered with a trailing "/".

// The work folder in use, set whenever the exchange files are written fresh; empty until
// then. The run log lies there.
extern GuardedString WorkFolder;

// The work folder in drive terms, as the dialog offers it: "C:\$VELL\tmp\" for C.
QString WorkFolderDrivePath(QChar driveLetter);

// The work folder's place on one drive ("<root>/$VELL/tmp/"); empty when the letter is not
// a mapped drive.
QString WorkFolderOnDrive(QChar driveLetter);

// The writer's lookup: the last drive from A to Z that holds the work folder; empty when
// none does.
QString FindWorkFolder();

// True when any drive from A to Z holds the work folder.
bool WorkFolderExists();

// The readers' lookup: the first of the work folders on C, D, E and F that holds
// "config.dat"; empty when none does.
QString FindExchangeFolder();

// The one work folder a conversion uses for "Outputfile.dat", line 4 of "config.dat",
// "tmp.pdf" and "ProcessResult.dat": the readers' lookup. Empty, with the reason, when
// there is none, so that nothing falls back to the current folder.
QString ConversionWorkFolder(QString *error = nullptr);

// Creates a work folder and its missing parents, each new one private to the user (0700).
bool CreateWorkFolder(const QString &folder, QString *error = nullptr);
