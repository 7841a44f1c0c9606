#include "documentinfo.h"

#include "settings/documentoptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// qpdf's JSON v2 report: {"qpdf": [header, {"<object key>": {"value": ...}}]}.
struct QpdfReport {
    bool valid = false;
    QJsonObject header;
    QJsonObject objects;
};

QpdfReport readReport(const QByteArray &bytes)
{
    QpdfReport report;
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
    return report.objects.value(key).toObject().value(QLatin1String("value"));
}

QJsonObject trailerOf(const QpdfReport &report)
{
    return objectValue(report, QStringLiteral("trailer")).toObject();
}

const QRegularExpression &referencePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{0,9}) ([0-9]{1,5}) R$"));
    return pattern;
}

} // namespace

DocumentInfo LoadDocumentInfo()
{
    const TDocumentProperties properties = LoadDocumentProperties();
    return {properties.Title, properties.Subject, properties.Author, properties.Keywords};
}

QString InfoObjectSelector(const QByteArray &trailerReport)
{
    const QpdfReport report = readReport(trailerReport);
    const QRegularExpressionMatch match =
        referencePattern().match(trailerOf(report).value(QLatin1String("/Info")).toString());
    return match.hasMatch() ? match.captured(1) + QLatin1Char(',') + match.captured(2) : QString();
}

QByteArray DocumentInfoUpdate(const DocumentInfo &info, const QByteArray &trailerReport,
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
    QJsonObject entries;
    const QString reference = trailer.value(QLatin1String("/Info")).toString();
    if (referencePattern().match(reference).hasMatch()) {
        const QJsonValue existing = objectValue(readReport(infoReport), QLatin1String("obj:") + reference);
        if (existing.isObject()) {
            infoKey = QLatin1String("obj:") + reference;
            entries = existing.toObject();
        }
    } else if (trailer.value(QLatin1String("/Info")).isObject()) {
        entries = trailer.value(QLatin1String("/Info")).toObject();
    }

    const std::pair<const char *, const QString *> fields[] = {
        {"/Title", &info.title}, {"/Subject", &info.subject}, {"/Author", &info.author}, {"/Keywords", &info.keywords}};
    for (const auto &[key, value] : fields) {
        if (!value->isEmpty())
            entries.insert(QLatin1String(key), QLatin1String("u:") + *value);
    }

    QJsonObject objects;
    if (infoKey.isEmpty()) {
        const qint64 maxObjectId = trailerPart.header.value(QLatin1String("maxobjectid")).toInteger(-1);
        if (maxObjectId < 0) {
            if (error)
                *error = QStringLiteral("qpdf did not report the PDF's highest object number");
            return {};
        }
        const QString newReference = QStringLiteral("%1 0 R").arg(maxObjectId + 1);
        infoKey = QLatin1String("obj:") + newReference;
        // The trailer is written as given, so it keeps every entry it had.
        trailer.insert(QLatin1String("/Info"), newReference);
        objects.insert(QLatin1String("trailer"), QJsonObject{{QLatin1String("value"), trailer}});
    }
    objects.insert(infoKey, QJsonObject{{QLatin1String("value"), entries}});

    const QJsonObject update{
        {QLatin1String("qpdf"), QJsonArray{QJsonObject{{QLatin1String("jsonversion"), 2}}, objects}}};
    return QJsonDocument(update).toJson(QJsonDocument::Compact);
}
