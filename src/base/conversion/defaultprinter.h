#pragma once

#include "base/workfolder/guardedstring.h"

#include <QString>

// The default-printer switch: while the program runs, the virtual printer is the default
// printer ("[windows] device=" in the profile win.ini); at the end the earlier one comes
// back.

// The default-printer entry to put back at the end; empty while nothing was saved.
extern GuardedString SavedDefaultPrinter;

// Saves the current default printer's name (the virtual printer's own entry when there is
// none, or when it is the virtual printer already and nothing was saved before) and makes
// the virtual printer the default. False with the reason when win.ini cannot be written.
bool SetDefaultPrinter(QString *error = nullptr);

// Puts the saved default printer back: the virtual printer's entry unchanged, any other
// name followed by ", ,". Does nothing when nothing was saved, so no malformed entry is
// ever written.
bool RestoreDefaultPrinter(QString *error = nullptr);
