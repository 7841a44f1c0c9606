#pragma once

#include <QString>
#include <QStringList>

// The printer side's processes this process started. Several Orvalis processes of one user
// (and a printer application) print at once; each ends only its own printer sides.

// Starts the printer side `program` with the job's arguments, hidden, and records it as this
// process's own. False when it could not be started; its process id in *pid when asked.
bool StartPrinterSide(const QString &program, const QStringList &arguments, qint64 *pid = nullptr);

// Ends the printer sides this process started that still run, together with the tool
// processes (qpdf) they started, and nothing else: another process's printer side, and an
// unrelated qpdf or Ghostscript of the user, keep running. The printer sides are asked to
// stop first (they then end their own children and leave no answer); whatever is still
// running after a short grace period is killed. Answers the number of processes that were
// found.
int EndPrinterHelpers();
