#include "documentinfo.h"

#include "settings/documentoptions.h"

namespace {

QByteArray hexText(const QString &text)
{
    QByteArray utf16 = "\xFE\xFF";
    for (QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

} // namespace

DocumentInfo LoadDocumentInfo()
{
    const TDocumentProperties properties = LoadDocumentProperties();
    return {properties.Title, properties.Subject, properties.Author, properties.Keywords};
}

QByteArray DocumentInfoPdfmark(const DocumentInfo &info)
{
    QByteArray mark = "[";
    const std::pair<const char *, const QString *> entries[] = {
        {"Title", &info.title}, {"Subject", &info.subject}, {"Author", &info.author}, {"Keywords", &info.keywords}};
    for (const auto &[key, value] : entries) {
        if (!value->isEmpty())
            mark += " /" + QByteArray(key) + ' ' + hexText(*value);
    }
    return mark + " /DOCINFO pdfmark\n";
}
