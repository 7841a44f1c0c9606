/*
 * Formats and appends the lines of the hot directory's daily log and builds its localized texts.
 * WriteLog stamps an entry with the current time and hands it to WriteLogAt. WriteLogAt, under one
 * process-wide mutex, creates the folder, opens the day's file for appending and writes the entry
 * from LogEntry. LogFilePath picks the file from the entry's own date, so each entry lands in the
 * file of its day. The Hotdir*Entry functions fill the LogLineText format from Strings through
 * FillText.
 */
#include "base/hotdir/tfilelogs.h"

#include "base/lang/filltext.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Serializes the appends from all threads, so two entries never interleave in a file.
QMutex LogMutex;

QString WithTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The system's long time format without the time zone, which a log line does not need.
QString LongTimeText(const QTime &time)
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // 't' is Qt's time-zone field; a format such as "HH:mm:ss t" becomes "HH:mm:ss " and is then
    // trimmed.
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(time, format.trimmed());
}

} // namespace

QString TFileLogs::LogFilePath(const QString &logFolder, const QDate &day)
{
    // Two-digit year, month and day, so each day gets its own file.
    return WithTrailingSlash(logFolder) + day.toString(QStringLiteral("yy_MM_dd")) + QStringLiteral(".log");
}

QByteArray TFileLogs::LogEntry(const QDateTime &when, const QString &text)
{
    const QString stamp = QLocale::system().toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + LongTimeText(when.time());
    QString entry = QStringLiteral("[%1]  %2").arg(stamp, text);
    // Example: for "abc\r\n" this is 4, not below 3, so no CR LF is added; for "abcd" it is 0,
    // below 2, so one is.
    const qsizetype firstReturn = text.indexOf(QLatin1Char('\r')) + 1; // counted from 1, 0 when none
    if (firstReturn < text.size() - 2)
        entry += QStringLiteral("\r\n");
    return entry.toUtf8();
}

bool TFileLogs::WriteLog(const QString &logFolder, const QString &text, QString *error)
{
    return WriteLogAt(QDateTime::currentDateTime(), logFolder, text, error);
}

bool TFileLogs::WriteLogAt(const QDateTime &when, const QString &logFolder, const QString &text, QString *error)
{
    QMutexLocker locker(&LogMutex);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(logFolder)) {
        if (error)
            *error = QStringLiteral("cannot create the log folder ") + logFolder;
        return false;
    }
    QFile file(LogFilePath(logFolder, when.date()));
    // Append mode creates a missing file and never truncates entries already written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray entry = LogEntry(when, text);
    if (file.write(entry) != entry.size()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString HotdirStartEntry()
{
    // FillText drops arguments beyond the format's placeholders, and placeholders without an
    // argument come out empty.
    return FillText(Strings[LogLineText],
                    {Strings[HotDirectoryLogSourceText], Strings[ServiceStartedLogText], QString(), QString()});
}

QString HotdirStopEntry()
{
    return FillText(Strings[LogLineText],
                    {Strings[HotDirectoryLogSourceText], Strings[ServiceStoppedLogText], QString(), QString()});
}

QString HotdirFileEntry(const QString &fileName)
{
    // The file name goes in as part of an argument, so a "%s" inside it shows as written.
    return FillText(Strings[LogLineText],
                    {Strings[HotDirectoryLogSourceText], Strings[ProcessedFileLogText] + fileName, QString(), QString(),
                     QString()});
}

QString HotdirFailedEntry(const QString &fileName, const QString &reason)
{
    // The reason is filled into the failure text first, and that text is then filled in as the
    // note.
    return HotdirNoteEntry(FillText(Strings[FailedFileLogText], {fileName, reason}));
}

QString HotdirNoteEntry(const QString &text)
{
    return FillText(Strings[LogLineText], {Strings[HotDirectoryLogSourceText], text});
}
