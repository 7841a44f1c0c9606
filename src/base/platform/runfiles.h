#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What a process makes for one run and removes when it ends: a printed PDF's copy, the
// converter's work folder, a book still being written under a hidden name. Each process
// keeps a record of its files in "runs" in the user's temporary folder, named by its process
// id and start time, so that a later start removes what a process that was killed or
// crashed left behind, and never what a running one still uses. Safe from any thread.
namespace RunFiles {

// Records that this process made path (a file, or a folder that goes with what it holds).
// False when the record cannot be written; the path is then still removed by removeAll().
bool note(const QString &path);
// Removes path and its record line.
void remove(const QString &path);
// Drops path from the record without removing it (it became the user's, or is gone).
void forget(const QString &path);
// Removes everything this process noted, and its record.
void removeAll();

// Removes what ended processes left: every path in the record of a process that no longer
// runs, then that record. Records of running processes are kept whole. Answers the paths
// that were removed.
QStringList removeLeftovers();

// The folder of the records: <user temporary folder>/runs.
QString recordFolder();

} // namespace RunFiles

} // namespace platform
