#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

// The book's metadata the caller did not give, for calibre's options.
struct CalibreMetadata {
    QString title;
    QString authors;
    QString language;
    QStringList tags; // the PDF's subject and keywords
};

// Converts with calibre's ebook-convert: the PDF's outline is dropped first (calibre would
// turn it into a "Document outline" section that repeats the headings inside the text, in
// markup that ePub checkers reject), and the metadata travels as options, since the
// outline-free copy has lost the document information. Options the caller gave win.
// Empty on success, else the reason.
QString ConvertWithCalibre(const QString &pdf, const QString &book, const QStringList &callerOptions, const CalibreMetadata &metadata,
                           const QString &workFolder, const QDeadlineTimer &deadline);
