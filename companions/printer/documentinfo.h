#pragma once

#include <QByteArray>
#include <QString>

// The document information the printed PDF carries, from the user's "Properties" key.
struct DocumentInfo {
    QString title;
    QString subject;
    QString author;
    QString keywords;

    bool isEmpty() const { return title.isEmpty() && subject.isEmpty() && author.isEmpty() && keywords.isEmpty(); }
};

DocumentInfo LoadDocumentInfo();

// A PostScript pdfmark that sets the non-empty entries. Every text goes in as a hex string
// (UTF-16 with its byte-order mark), so no text can ever be read as PostScript code.
QByteArray DocumentInfoPdfmark(const DocumentInfo &info);
