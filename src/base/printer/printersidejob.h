#pragma once

#include "base/printer/pageselection.h"

#include <QString>
#include <QStringList>

// One print job for the printer side, handed over as its argument vector:
//   VellConvertToPDF --work-folder <dir> [--page-type 0|1|2] [--from N --to N]
//                    [--document <path>] <job.pdf>
// The pages it selects are taken from the job PDF; the document names the file the job
// was printed from, which the document information's macros may ask for.
struct PrinterSideJob : PageSelection {
    QString workFolder;
    QString documentPath;
    QString jobPdf;
};

// The arguments after the program name.
QStringList PrinterSideJobArguments(const PrinterSideJob &job);

// Reads the arguments after the program name; false with the reason when they are not a job.
bool ParsePrinterSideJob(const QStringList &arguments, PrinterSideJob &job, QString *error = nullptr);
