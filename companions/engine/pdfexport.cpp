/*
 * Builds the JSON PDF export options, with each option an object holding its type and its value as
 * strings. PageRangeText folds page numbers into runs.
 */
#include "pdfexport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

QJsonObject property(const char *type, const QString &value)
{
    return {{"type", QString::fromLatin1(type)}, {"value", value}};
}

} // namespace

QByteArray PdfExportOptions(const QList<int> &pages)
{
    QJsonObject options{{"UseTaggedPDF", property("boolean", "true")},
                        {"ExportBookmarks", property("boolean", "true")}};
    if (!pages.isEmpty())
        options.insert("PageRange", property("string", PageRangeText(pages)));
    return QJsonDocument(options).toJson(QJsonDocument::Compact);
}

QString PageRangeText(const QList<int> &pages)
{
    QStringList runs;
    // For {1,2,3,9}, the run from 1 extends while each next page is one more, giving "1-3", and 9
    // stands alone: "1-3,9". Repeated pages are not one more, so {4,4} gives "4,4".
    for (qsizetype first = 0; first < pages.size();) {
        qsizetype last = first;
        while (last + 1 < pages.size() && pages.at(last + 1) == pages.at(last) + 1)
            ++last;
        runs << (last == first ? QString::number(pages.at(first))
                               : QStringLiteral("%1-%2").arg(pages.at(first)).arg(pages.at(last)));
        first = last + 1;
    }
    return runs.join(QLatin1Char(','));
}
