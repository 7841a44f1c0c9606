/*
 * Writes and reads a file of one status line per item. Writing joins "1" or "0" lines ended by CR
 * LF and passes the bytes to the platform's folder-write helper. Reading loads the whole file,
 * splits it into lines at any kind of line end, rejects it when the line count differs from the
 * expected one, and maps each trimmed line to a state.
 */
#include "base/watermark/checkstatusfile.h"

#include "base/platform/atomicfile.h"

#include <QStringList>

namespace {

// Lines end at CR, LF or CR LF; a last line without an end still counts, an end after
// the last line adds none.
QStringList textLines(const QString &text)
{
    QString normalised = text;
    // CR LF must become LF before lone CRs are replaced, or each pair would end two lines and
    // double the count.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = normalised.split(u'\n');
    // split always returns at least one item, so last() is valid. "1\r\n0\r\n" splits into "1",
    // "0", "", and the trailing "" is dropped; an empty file gives zero lines.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

bool WriteCheckStatusFile(const QString &path, const QList<bool> &checked, QString *error)
{
    QByteArray bytes;
    for (bool on : checked)
        bytes += on ? "1\r\n" : "0\r\n";
    return platform::writeFileInFolder(path, bytes, error);
}

std::optional<QList<std::optional<bool>>> ReadCheckStatusFile(const QString &path, int itemCount)
{
    QByteArray bytes;
    if (platform::readWholeFile(path, bytes) != platform::FileReadResult::Read)
        return std::nullopt;
    const QStringList lines = textLines(QString::fromUtf8(bytes));
    // A file written for a list of another length is refused as a whole, never partly applied.
    if (lines.size() != itemCount)
        return std::nullopt;
    QList<std::optional<bool>> states;
    for (const QString &line : lines) {
        const QString state = line.trimmed();
        if (state == QLatin1String("1"))
            states.append(true);
        else if (state == QLatin1String("0"))
            states.append(false);
        else
            states.append(std::nullopt);
    }
    return states;
}
