/*
 * Reads qpdf's JSON v2 reports of a PDF's trailer and selected objects, and builds the object sets
 * that "qpdf --update-from-json" takes. Every report passes through readReport, which splits it
 * into a header and an objects map. objectValue and trailerOf then look inside the "value" member
 * that wraps each object. The selectors turn a trailer reference such as "13 0 R" into "13,0" for
 * a second qpdf run, and that run's report feeds the Info and catalog functions.
 * DocumentInfoObjects and UntaggedCatalogObjects return objects keyed as qpdf keys them, ready to
 * be merged and wrapped by QpdfUpdate.
 */
#include "documentinfo.h"

#include "base/settings/documentoptions.h"
#include "base/watermark/textmacros.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// qpdf's JSON v2 report: {"qpdf": [header, {"<object key>": {"value": ...}}]}.
struct QpdfReport {
    // Set only when "qpdf" is an array of exactly two objects; otherwise header and objects stay
    // empty, so every lookup below yields nothing instead of failing.
    bool valid = false;
    QJsonObject header;
    QJsonObject objects;
};

QpdfReport readReport(const QByteArray &bytes)
{
    QpdfReport report;
    // Text that is not JSON, or has no "qpdf" array, gives an empty array and so an invalid
    // report.
    const QJsonArray parts = QJsonDocument::fromJson(bytes).object().value(QLatin1String("qpdf")).toArray();
    if (parts.size() != 2 || !parts.at(0).isObject() || !parts.at(1).isObject())
        return report;
    report.valid = true;
    report.header = parts.at(0).toObject();
    report.objects = parts.at(1).toObject();
    return report;
}

QJsonValue objectValue(const QpdfReport &report, const QString &key)
{
    // A missing key or a non-object entry gives an undefined value, which callers treat as no
    // object.
    return report.objects.value(key).toObject().value(QLatin1String("value"));
}

QJsonObject trailerOf(const QpdfReport &report)
{
    return objectValue(report, QStringLiteral("trailer")).toObject();
}

const QRegularExpression &referencePattern()
{
    // The whole string must be a reference: an object number of up to ten digits without a leading
    // zero, then a generation of up to five digits.
    static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{0,9}) ([0-9]{1,5}) R$"));
    return pattern;
}

// The object a trailer entry refers to ("/Info", "/Root") as --json-object selects it.
QString objectSelector(const QByteArray &trailerReport, const char *entry)
{
    const QpdfReport report = readReport(trailerReport);
    const QRegularExpressionMatch match =
        referencePattern().match(trailerOf(report).value(QLatin1String(entry)).toString());
    // "13 0 R" gives "13,0"; a direct dictionary or any other value gives an empty selector.
    return match.hasMatch() ? match.captured(1) + QLatin1Char(',') + match.captured(2) : QString();
}

// The dictionary a trailer entry refers to, and its key in qpdf's JSON ("obj:13 0 R"); an
// empty key when the entry is no reference or the object is not reported as a dictionary.
QJsonObject referencedDictionary(const QJsonObject &trailer, const char *entry, const QByteArray &objectsReport,
                                 QString *key)
{
    // Cleared first so that every early return leaves the key empty, which callers read as "no
    // referenced dictionary".
    key->clear();
    const QString reference = trailer.value(QLatin1String(entry)).toString();
    if (!referencePattern().match(reference).hasMatch())
        return {};
    // qpdf names each reported object "obj:" plus its reference, as in "obj:13 0 R".
    const QJsonValue value = objectValue(readReport(objectsReport), QLatin1String("obj:") + reference);
    if (!value.isObject())
        return {};
    *key = QLatin1String("obj:") + reference;
    return value.toObject();
}

// The Info dictionary: the referenced object, or one held in the trailer itself.
QJsonObject infoEntries(const QJsonObject &trailer, const QByteArray &objectsReport, QString *key)
{
    const QJsonObject referenced = referencedDictionary(trailer, "/Info", objectsReport, key);
    // A set key means the reference resolved. Otherwise /Info may be a dictionary held in the
    // trailer itself, or absent, which gives an empty object.
    if (!key->isEmpty())
        return referenced;
    return trailer.value(QLatin1String("/Info")).toObject();
}

// A PDF string as qpdf's JSON gives it: "u:" text, or "b:" hexadecimal bytes (UTF-16 or
// UTF-8 with their byte order marks, otherwise single bytes).
QString pdfText(const QJsonValue &value)
{
    const QString text = value.toString();
    if (text.startsWith(QLatin1String("u:")))
        return text.mid(2);
    if (!text.startsWith(QLatin1String("b:")))
        return {};
    const QByteArray bytes = QByteArray::fromHex(text.mid(2).toLatin1());
    // "b:feff0041" gives the bytes FE FF 00 41, which decode after the mark as UTF-16BE "A".
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Bytes without either mark are read one byte per character.
    return QString::fromLatin1(bytes);
}

} // namespace

DocumentInfo LoadDocumentInfo()
{
    const TDocumentProperties properties = LoadDocumentProperties();
    return {properties.Title, properties.Subject, properties.Author, properties.Keywords};
}

DocumentInfo ExpandDocumentInfo(const DocumentInfo &settings, const DocumentInfo &job, const QString &documentPath)
{
    // The job PDF's own values fill the document macros; an empty path gives an empty file name.
    const DocumentMacroValues document{job.title, job.subject, job.author, job.keywords,
                                       documentPath.isEmpty() ? QString() : QFileInfo(documentPath).completeBaseName()};
    return {ExpandPropertyMacros(settings.title, document), ExpandPropertyMacros(settings.subject, document),
            ExpandPropertyMacros(settings.author, document), ExpandPropertyMacros(settings.keywords, document)};
}

QString InfoObjectSelector(const QByteArray &trailerReport)
{
    return objectSelector(trailerReport, "/Info");
}

QString CatalogObjectSelector(const QByteArray &trailerReport)
{
    return objectSelector(trailerReport, "/Root");
}

DocumentInfo ReportedDocumentInfo(const QByteArray &trailerReport, const QByteArray &objectsReport)
{
    QString key;
    // An unreadable trailer report gives an empty trailer, so all four fields come back empty.
    const QJsonObject entries = infoEntries(trailerOf(readReport(trailerReport)), objectsReport, &key);
    return {pdfText(entries.value(QLatin1String("/Title"))), pdfText(entries.value(QLatin1String("/Subject"))),
            pdfText(entries.value(QLatin1String("/Author"))), pdfText(entries.value(QLatin1String("/Keywords")))};
}

QJsonObject DocumentInfoObjects(const DocumentInfo &info, const QByteArray &trailerReport,
                                const QByteArray &infoReport, QString *error)
{
    const QpdfReport trailerPart = readReport(trailerReport);
    QJsonObject trailer = trailerOf(trailerPart);
    if (!trailerPart.valid || trailer.isEmpty()) {
        if (error)
            *error = QStringLiteral("qpdf did not report the PDF's trailer");
        return {};
    }

    // The existing Info object is updated in place; anything else (no Info, a broken
    // reference, a dictionary held in the trailer itself) gives way to a new object.
    QString infoKey;
    QJsonObject entries = infoEntries(trailer, infoReport, &infoKey);

    const std::pair<const char *, const QString *> fields[] = {
        {"/Title", &info.title}, {"/Subject", &info.subject}, {"/Author", &info.author}, {"/Keywords", &info.keywords}};
    for (const auto &[key, value] : fields) {
        // An empty setting leaves the PDF's existing entry untouched, so the document's own title
        // survives a blank title setting.
        if (!value->isEmpty())
            entries.insert(QLatin1String(key), QLatin1String("u:") + *value);
    }

    QJsonObject objects;
    if (infoKey.isEmpty()) {
        // toInteger(-1) yields -1 when the header lacks maxobjectid or it is not a number.
        const qint64 maxObjectId = trailerPart.header.value(QLatin1String("maxobjectid")).toInteger(-1);
        if (maxObjectId < 0) {
            if (error)
                *error = QStringLiteral("qpdf did not report the PDF's highest object number");
            return {};
        }
        // With maxobjectid 41 the new object is "42 0 R", keyed "obj:42 0 R", one past the highest
        // number so it meets no existing object.
        const QString newReference = QStringLiteral("%1 0 R").arg(maxObjectId + 1);
        infoKey = QLatin1String("obj:") + newReference;
        // The trailer is written as given, so it keeps every entry it had.
        trailer.insert(QLatin1String("/Info"), newReference);
        objects.insert(QLatin1String("trailer"), QJsonObject{{QLatin1String("value"), trailer}});
    }
    // When the Info object already existed, only it is in the update and the trailer is left out.
    objects.insert(infoKey, QJsonObject{{QLatin1String("value"), entries}});
    return objects;
}

bool IsTaggedPdf(const QByteArray &trailerReport, const QByteArray &objectsReport)
{
    QString key;
    const QJsonObject catalog = referencedDictionary(trailerOf(readReport(trailerReport)), "/Root", objectsReport, &key);
    // An unresolved /Root gives an empty catalog, which counts as untagged.
    return catalog.contains(QLatin1String("/StructTreeRoot")) || catalog.contains(QLatin1String("/MarkInfo"));
}

QJsonObject UntaggedCatalogObjects(const QByteArray &trailerReport, const QByteArray &objectsReport)
{
    QString key;
    QJsonObject catalog = referencedDictionary(trailerOf(readReport(trailerReport)), "/Root", objectsReport, &key);
    if (key.isEmpty())
        return {};
    // Every other catalog entry is kept, since the update replaces the object's whole value.
    catalog.remove(QLatin1String("/StructTreeRoot"));
    catalog.remove(QLatin1String("/MarkInfo"));
    return {{key, QJsonObject{{QLatin1String("value"), catalog}}}};
}

QByteArray QpdfUpdate(const QJsonObject &objects)
{
    // The first element is the header that tells qpdf the update is JSON version 2; the second
    // holds the merged objects.
    const QJsonObject update{
        {QLatin1String("qpdf"), QJsonArray{QJsonObject{{QLatin1String("jsonversion"), 2}}, objects}}};
    return QJsonDocument(update).toJson(QJsonDocument::Compact);
}
