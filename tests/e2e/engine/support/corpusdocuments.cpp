/*
 * Lists the test corpus and works out, for each document, the words a conversion of it must keep.
 * CorpusDocuments builds the fixed list once. ExpectedCorpusWords then takes the words from a
 * reference text file, from the document's own Write bytes, or from its DOCX XML, as the entry's
 * Expected kind says. It passes them through NormalisedWords so they can be compared with rendered
 * output.
 */
#include "corpusdocuments.h"

#include "documenttext.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// A file that cannot be opened gives an empty array, so its expected words come out empty instead
// of raising an error here.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString CorpusDocument::testName() const
{
    // Each run of characters other than ASCII letters and digits becomes a single "_", so
    // "mammoth/utf8-bom.docx" gives "mammoth_utf8_bom_docx".
    static const QRegularExpression other("[^A-Za-z0-9]+");
    return QString(path).replace(other, "_");
}

const QList<CorpusDocument> &CorpusDocuments()
{
    using E = CorpusDocument::Expected;
    // Built once on the first call and shared after that. Several documents in different formats
    // point at the same reference .txt, and only the empty DOCX sets the empty flag.
    static const QList<CorpusDocument> documents{
        {"textract/doc/raw_text.doc", E::TextFile, "textract/doc/raw_text.txt"},
        {"textract/doc/standardized_text.doc", E::TextFile, "textract/txt/standardized_text.txt"},
        {"textract/docx/raw_text.docx", E::TextFile, "textract/docx/raw_text.txt"},
        {"textract/docx/paragraphs_and_tables.docx", E::TextFile, "textract/docx/paragraphs_and_tables.txt"},
        {"textract/docx/standardized_text.docx", E::TextFile, "textract/txt/standardized_text.txt"},
        {"textract/rtf/raw_text.rtf", E::TextFile, "textract/rtf/raw_text.txt"},
        {"textract/rtf/standardized_text.rtf", E::TextFile, "textract/txt/standardized_text.txt"},
        {"textract/txt/raw_text.txt", E::TextFile, "textract/txt/raw_text.txt"},
        {"textract/txt/standardized_text.txt", E::TextFile, "textract/txt/standardized_text.txt"},
        {"made/letter.wri", E::WriteFile, {}},
        {"mammoth/embedded-style-map.docx", E::DocxXml, {}},
        {"mammoth/empty.docx", E::DocxXml, {}, true},
        {"mammoth/external-picture.docx", E::DocxXml, {}},
        {"mammoth/footnote-hyperlink.docx", E::DocxXml, {}},
        {"mammoth/simple-list.docx", E::DocxXml, {}},
        {"mammoth/single-paragraph.docx", E::DocxXml, {}},
        {"mammoth/strict-format.docx", E::DocxXml, {}},
        {"mammoth/strikethrough.docx", E::DocxXml, {}},
        {"mammoth/tiny-picture-target-base-relative.docx", E::DocxXml, {}},
        {"mammoth/tiny-picture.docx", E::DocxXml, {}},
        {"mammoth/underline.docx", E::DocxXml, {}},
        {"mammoth/utf8-bom.docx", E::DocxXml, {}},
    };
    return documents;
}

QStringList ExpectedCorpusWords(const CorpusDocument &document, const QString &corpusFolder)
{
    const QString path = corpusFolder + "/" + document.path;
    switch (document.expected) {
    case CorpusDocument::Expected::TextFile:
        // The reference file is read as UTF-8, and textFile is taken relative to the corpus folder
        // just as path is.
        return NormalisedWords(QString::fromUtf8(fileBytes(corpusFolder + "/" + document.textFile)));
    case CorpusDocument::Expected::WriteFile:
        return NormalisedWords(WriteFileText(fileBytes(path)));
    case CorpusDocument::Expected::DocxXml:
        break;
    }
    return NormalisedWords(DocxText(path));
}
