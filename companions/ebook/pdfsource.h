#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class GooString;
class PDFDoc;
class Object;

// A PDF opened with poppler for the structure path, with what the book takes from it
// besides the text: the document information, the language and the printed page labels.
class PdfSource
{
public:
    ~PdfSource();

    // The opened PDF; null with a one-line reason when it cannot be read (not a PDF,
    // truncated, damaged, encrypted without a password).
    static std::unique_ptr<PdfSource> Open(const QString &path, QString *reason);

    PDFDoc &document() const { return *doc; }
    int pageCount() const;

    QString title() const { return info("Title"); }
    QString author() const { return info("Author"); }
    QString subject() const { return info("Subject"); }
    // The Keywords entry split at commas and semicolons.
    QStringList keywords() const;
    // The catalog's /Lang ("en-GB"), empty when the PDF names none.
    QString language() const;
    // ModDate, else CreationDate; invalid when the PDF has neither.
    QDateTime modified() const;
    // The label a reader sees for page `index` (0-based): the PDF's page label, else the number.
    QString pageLabel(int index) const;

private:
    explicit PdfSource(std::unique_ptr<PDFDoc> document);
    QString info(const char *key) const;

    std::unique_ptr<PDFDoc> doc;
};

// A PDF text string (UTF-16 with its byte-order mark, UTF-8 with its mark, or PDFDocEncoding).
QString PdfText(const GooString *text);
// The same for a string or name object; empty for anything else.
QString PdfText(const Object &object);
