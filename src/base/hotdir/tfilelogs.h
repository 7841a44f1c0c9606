#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The hot directory's daily log: one file a day in the log folder.
class TFileLogs {
public:
    // "<folder>/yy_MM_dd.log".
    static QString LogFilePath(const QString &logFolder, const QDate &day);
    // "[<short date> <long time>]  <text>", followed by CR LF unless the text already ends
    // in its first line break.
    static QByteArray LogEntry(const QDateTime &when, const QString &text);
    // Appends one entry to today's file, creating the folder and the file when missing.
    // Safe from any thread. False, with the reason, when the file cannot be written.
    static bool WriteLog(const QString &logFolder, const QString &text, QString *error = nullptr);
    static bool WriteLogAt(const QDateTime &when, const QString &logFolder, const QString &text,
                           QString *error = nullptr);
};

// The log texts: the service's start and stop, a processed file, a file that was not
// converted and why ("Failed: report.docx: the document could not be opened: ...").
QString HotdirStartEntry();
QString HotdirStopEntry();
QString HotdirFileEntry(const QString &fileName);
QString HotdirFailedEntry(const QString &fileName, const QString &reason);
// Any other line of the service's own.
QString HotdirNoteEntry(const QString &text);
