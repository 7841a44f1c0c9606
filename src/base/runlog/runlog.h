#pragma once

#include <QDateTime>
#include <QString>

// The run log: one file a day in the work folder, "Korvena yyyy_MM_dd.log", one line per
// message, "yyyy-MM-dd hh:mm:ss: message" with CR LF. Before the exchange files name the
// work folder in use, the file lies in the work folder that exists; only without one in
// RunLogFallbackFolder().

// The folder the run log goes to now: the work folder in use, else the one that exists;
// empty when there is none yet.
QString RunLogFolder();

// Where lines go while there is no work folder at all: $XDG_DATA_HOME/Korvena/, made (private)
// when missing.
QString RunLogFallbackFolder();

// The folder the next line goes to: RunLogFolder(), or the fallback while that is empty.
QString RunLogWritingFolder();

// The day's file for a moment.
QString RunLogFilePath(const QString &workFolder, const QDateTime &when);
// The line for a moment, with its CR LF.
QByteArray RunLogLine(const QDateTime &when, const QString &message);

// Appends one line to the day's file. Safe from any thread and any process: the line is
// appended under an exclusive lock on the file, so concurrent lines never interleave or
// overwrite each other. Never fails towards the caller; a line that cannot be written is
// lost.
void WriteRunLog(const QString &message);
void WriteRunLogAt(const QDateTime &when, const QString &message);
