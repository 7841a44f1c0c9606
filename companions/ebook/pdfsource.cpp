/*
 * Opens a PDF through poppler and reads the metadata a book takes from it: the information
 * dictionary, the catalog's language and page labels. Open first checks the file's header and end
 * marker, then that poppler loaded it and that it has pages, and gives back a one-line reason at
 * the first failure. PdfText decodes PDF text strings and is shared with the page reading.
 */
#include "pdfsource.h"

#include "poppleropen.h"

#include <QFile>
#include <QRegularExpression>

#include <poppler/DateInfo.h>
#include <poppler/PDFDoc.h>
#include <poppler/PDFDocEncoding.h>
#include <poppler/goo/GooString.h>

namespace {

// A PDF starts with its header within the first KB and ends with "%%EOF"; a file cut off
// while it was copied misses the end marker.
QString ShapeProblem(const QString &path)
{
    // An empty result means the file looks complete; any other result is the reason given to the
    // caller.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "the PDF cannot be read: " + file.errorString();
    const qint64 size = file.size();
    const QByteArray head = file.read(1024);
    if (!head.contains("%PDF-"))
        return QStringLiteral("the file is not a PDF");
    // A file shorter than 2048 bytes is searched from its start.
    file.seek(std::max<qint64>(0, size - 2048));
    if (!file.read(2048).contains("%%EOF"))
        return QStringLiteral("the PDF is incomplete (it ends before its end-of-file marker)");
    return {};
}

} // namespace

// UTF-16 is read as big-endian pairs after its mark; an odd trailing byte is dropped and surrogate
// pairs pass through as two units. Bytes FE FF 00 41 give "A".
QString PdfText(const GooString *text)
{
    if (!text)
        return {};
    const std::string &bytes = text->toStr();
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF) {
        QString result;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            result += QChar(ushort(uchar(bytes[i]) << 8 | uchar(bytes[i + 1])));
        return result;
    }
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB && uchar(bytes[2]) == 0xBF)
        return QString::fromUtf8(bytes.data() + 3, qsizetype(bytes.size() - 3));
    // Without either mark, each byte goes through the PDFDocEncoding table; bytes that map to zero
    // are left out.
    QString result;
    for (const char c : bytes) {
        const Unicode u = pdfDocEncoding[uchar(c)];
        if (u)
            result += QString::fromUcs4(reinterpret_cast<const char32_t *>(&u), 1);
    }
    return result;
}

QString PdfText(const Object &object)
{
    if (object.isString())
        return PdfText(object.getString());
    // Name bytes are taken as UTF-8.
    if (object.isName())
        return QString::fromUtf8(object.getName());
    return {};
}

PdfSource::PdfSource(std::unique_ptr<PDFDoc> document) : doc(std::move(document)) { }

PdfSource::~PdfSource() = default;

// reason must point to a string; it is left empty on success.
std::unique_ptr<PdfSource> PdfSource::Open(const QString &path, QString *reason)
{
    InitQuietPoppler();
    *reason = ShapeProblem(path);
    if (!reason->isEmpty())
        return {};
    // The path is encoded the way the local file system expects.
    auto document = std::make_unique<PDFDoc>(std::make_unique<GooString>(QFile::encodeName(path).toStdString()));
    if (!document->isOk()) {
        *reason = PdfOpenFailure(document->getErrorCode());
        return {};
    }
    if (document->getNumPages() <= 0) {
        *reason = QStringLiteral("the PDF has no pages");
        return {};
    }
    return std::unique_ptr<PdfSource>(new PdfSource(std::move(document)));
}

int PdfSource::pageCount() const
{
    return doc->getNumPages();
}

// A missing entry gives an empty string; simplified collapses runs of whitespace to single blanks.
QString PdfSource::info(const char *key) const
{
    const std::unique_ptr<GooString> value = doc->getDocInfoStringEntry(key);
    return PdfText(value.get()).simplified();
}

QStringList PdfSource::keywords() const
{
    static const QRegularExpression separators("[,;]");
    QStringList result;
    // Blank pieces are dropped: "a, b;;c" gives a, b and c.
    for (const QString &keyword : info("Keywords").split(separators)) {
        if (!keyword.trimmed().isEmpty())
            result << keyword.trimmed();
    }
    return result;
}

QString PdfSource::language() const
{
    const Object catalog = doc->getXRef()->getCatalog();
    if (!catalog.isDict())
        return {};
    return PdfText(catalog.dictLookup("Lang")).trimmed();
}

QDateTime PdfSource::modified() const
{
    // A date that fails to parse or gives an invalid date falls through to the next key.
    for (const char *key : {"ModDate", "CreationDate"}) {
        const std::unique_ptr<GooString> value = doc->getDocInfoStringEntry(key);
        if (!value)
            continue;
        int year, month, day, hour, minute, second, tzHours, tzMinutes;
        char tz;
        if (!parseDateString(value.get(), &year, &month, &day, &hour, &minute, &second, &tz, &tzHours, &tzMinutes))
            continue;
        QDateTime time(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
        if (!time.isValid())
            continue;
        // The local time is brought to UTC: 12:00 with '+' and 01:00 becomes 11:00; any other
        // sign, such as 'Z', leaves it as is.
        const int offset = (tzHours * 60 + tzMinutes) * 60;
        if (tz == '+')
            time = time.addSecs(-offset);
        else if (tz == '-')
            time = time.addSecs(offset);
        return time;
    }
    return {};
}

QString PdfSource::pageLabel(int index) const
{
    GooString label;
    if (doc->getCatalog()->indexToLabel(index, &label)) {
        const QString text = PdfText(&label).simplified();
        if (!text.isEmpty())
            return text;
    }
    // Without a usable label, index 0 shows as "1".
    return QString::number(index + 1);
}
