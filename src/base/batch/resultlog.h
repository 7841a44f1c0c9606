#pragma once

#include "base/batch/documentrow.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// "Time,Status,Input File,Output File" and one line per row that took part in a run, with
// CR LF after every line. Quoted fields (a file name ending in .csv, any letter case) have
// every double quote inside doubled; the header is never quoted.
QByteArray ResultLogText(const QList<TDocumentRow> &rows, bool quoted);
bool QuoteResultLogFor(const QString &fileName);
// Writes the whole file, replacing it atomically; false with "cannot write <file>: <reason>"
// when it cannot be written.
bool SaveResultLog(const QString &fileName, const QList<TDocumentRow> &rows, QString *error = nullptr);

// The list file: one full path per line, CR LF after every line.
QByteArray ListFileText(const QStringList &paths);
bool WriteListFile(const QString &fileName, const QStringList &paths, QString *error = nullptr);
// The lines of a list file (CR LF or LF); false with the reason when it cannot be read.
bool ReadListFile(const QString &fileName, QStringList *paths, QString *error = nullptr);
