/*
 * Builds the list row for a document path and formats its fields. MakeDocumentRow resolves the
 * path, first literally and then as a wildcard pattern for the first match in its folder. It then
 * fills the sub-items in rowfield order from the file's size and modified time. The type code and
 * icon both come from the upper-cased extension of the found file's name. The formatting helpers
 * are also usable on their own.
 */
#include "base/batch/documentrow.h"

#include "base/batch/filemask.h"
#include "base/util/filetime.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

QString UpperExtension(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts, so "a.tar.gz" gives ".GZ"; a name without a dot gives an empty
    // string, which matches none of the extension checks.
    return dot < 0 ? QString() : fileName.mid(dot).toUpper();
}

// The first file in the pattern's folder whose name matches its last part.
QFileInfo FirstPatternMatch(const QString &pattern)
{
    const QFileInfo patternInfo(pattern);
    const QString mask = patternInfo.fileName();
    // Only the last path part is taken as a mask; a pattern whose wildcards sit only in the folder
    // part finds nothing here.
    if (!ContainsWildcard(mask))
        return {};
    QDir folder(patternInfo.path());
    // Sorted by name so that "first" is the same on every call; hidden and system files can match
    // too.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (MatchesMask(entry.fileName(), mask))
            return entry;
    }
    return {};
}

} // namespace

QString SizeText(qint64 bytes)
{
    // Integer division and then plus one: 0 bytes gives 1 KB, 1023 bytes 1 KB, 1024 bytes 2 KB,
    // 2048 bytes 3 KB.
    const qint64 kibibytes = bytes / 1024;
    return QLocale().toString(kibibytes + 1) + QStringLiteral(" KB");
}

QString ModifiedText(const QDateTime &local)
{
    const QLocale locale;
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(local.time(), QLocale::LongFormat);
}

double DayCountOf(const QDateTime &local)
{
    // Day 0 is 30 December 1899, so 1 January 1900 at 06:00 gives 2 days plus 21600000 / 86400000
    // = 0.25, that is 2.25.
    static const QDate epoch(1899, 12, 30);
    const double days = static_cast<double>(epoch.daysTo(local.date()));
    const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
    return days + fraction;
}

QString DayCountText(const QDateTime &local)
{
    // Fifteen significant digits in the locale's number format, so the decimal separator follows
    // the locale.
    return QLocale().toString(DayCountOf(local), 'g', 15);
}

QString TypeCodeFor(const QString &fileName)
{
    static const QStringList pictures = {QStringLiteral(".BMP"), QStringLiteral(".GIF"), QStringLiteral(".JPG"),
                                         QStringLiteral(".JPEG"), QStringLiteral(".TIF"), QStringLiteral(".TIFF"),
                                         QStringLiteral(".PNG"), QStringLiteral(".WMF"), QStringLiteral(".EMF")};
    const QString ext = UpperExtension(fileName);
    // The extension is compared upper-cased, so ".jpg" and ".Jpg" both give "1".
    if (pictures.contains(ext))
        return QStringLiteral("1");
    if (ext == QLatin1String(".PDF"))
        return QStringLiteral("2");
    return QStringLiteral("3");
}

int IconForDocument(const QString &fileName, int other)
{
    const QString ext = UpperExtension(fileName);
    if (ext == QLatin1String(".DOC") || ext == QLatin1String(".DOCX") || ext == QLatin1String(".RTF"))
        return rowicon::WordDocument;
    if (ext == QLatin1String(".DOT"))
        return rowicon::WordTemplate;
    if (ext == QLatin1String(".TXT"))
        return rowicon::TextDocument;
    if (ext == QLatin1String(".WRI"))
        return rowicon::WriteDocument;
    // Returned for any other extension, including a name with no dot.
    return other;
}

std::optional<TDocumentRow> MakeDocumentRow(const QString &path, const QString &addedStatus)
{
    // A path of only spaces counts as blank and gives no row.
    if (path.trimmed().isEmpty())
        return std::nullopt;
    QFileInfo info(path);
    // A literal file wins even if its name holds "*" or "?"; the pattern is tried only when no
    // such file exists.
    if (!info.exists() && ContainsWildcard(path))
        info = FirstPatternMatch(path);
    // A pattern with no match gives an empty file info that does not exist, so it ends here too.
    if (!info.exists() || info.isDir())
        return std::nullopt;

    const QDateTime modified = util::FileTimeToLocal(info.lastModified());
    TDocumentRow row;
    row.caption = info.fileName();
    // Eleven entries in rowfield order, indexes 0 to 10, which is AddedCount; field 3 keeps the
    // path as given, even a pattern, not the matched file.
    row.subItems = QStringList{addedStatus,
                               SizeText(info.size()),
                               ModifiedText(modified),
                               path,
                               QString::number(info.size()),
                               DayCountText(modified),
                               QString(),
                               QString(),
                               TypeCodeFor(row.caption),
                               QString(),
                               QStringLiteral("0")};
    // Decided by the found file's name; extensions outside the Word, template, text and Write
    // kinds fall back to the Word icon.
    row.icon = IconForDocument(row.caption, rowicon::WordDocument);
    return row;
}
