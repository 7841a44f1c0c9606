/*
 * Writes and reads the batch's text files. The result log takes a line from each row that has a
 * result field, and it is quoted only when the target name ends in .csv. The list file holds one
 * UTF-8 path per line. Both are written through the atomic file writer.
 */
#include "base/batch/resultlog.h"
#include "base/platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray LineEnd("\r\n");

QByteArray Field(const QString &text, bool quoted)
{
    if (!quoted)
        return text.toUtf8();
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // For example, a"b becomes "a""b".
    return '"' + doubled.toUtf8() + '"';
}

} // namespace

bool QuoteResultLogFor(const QString &fileName)
{
    // For example, "report.CSV" gives true and "report.txt" false.
    return QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
        && fileName.contains(QLatin1Char('.'));
}

QByteArray ResultLogText(const QList<TDocumentRow> &rows, bool quoted)
{
    QByteArray text = "Time,Status,Input File,Output File" + LineEnd;
    for (const TDocumentRow &row : rows) {
        // Rows with only the eleven added sub-items never took part in a run and are left out; a
        // missing finish time gives an empty field.
        if (row.subItems.size() <= rowfield::OutputFile)
            continue;
        text += Field(row.subItem(rowfield::FinishTime), quoted) + ',' + Field(row.subItem(rowfield::Status), quoted)
            + ',' + Field(row.subItem(rowfield::FullPath), quoted) + ','
            + Field(row.subItem(rowfield::OutputFile), quoted) + LineEnd;
    }
    return text;
}

bool SaveResultLog(const QString &fileName, const QList<TDocumentRow> &rows, QString *error)
{
    // Whether fields are quoted follows from the target's name alone.
    return platform::writeFileAtomically(fileName, ResultLogText(rows, QuoteResultLogFor(fileName)), error,
                                         platform::FileAccess::Usual);
}

QByteArray ListFileText(const QStringList &paths)
{
    QByteArray text;
    for (const QString &path : paths)
        text += path.toUtf8() + LineEnd;
    return text;
}

bool WriteListFile(const QString &fileName, const QStringList &paths, QString *error)
{
    return platform::writeFileAtomically(fileName, ListFileText(paths), error, platform::FileAccess::Usual);
}

bool ReadListFile(const QString &fileName, QStringList *paths, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // Splitting on LF and then chopping a trailing CR reads both CR LF and LF files; an empty file
    // gives one empty line, which is removed below.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The line end after the last path makes no line of its own.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    *paths = lines;
    return true;
}
