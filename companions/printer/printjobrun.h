#pragma once

#include "base/printer/printersidejob.h"

#include <QString>

// Turns a job PDF into "tmp.pdf" in the work folder: the job's pages only, the document
// information from the user's settings. The new file replaces the old one in one step;
// a failed or stopped run leaves nothing half-written.
bool RunPrintJob(const PrinterSideJob &job, QString *error);
