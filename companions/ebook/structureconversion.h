#pragma once

#include "bookmodel.h"

#include <QDeadlineTimer>
#include <QString>

class PdfSource;

// The structure path's look at a PDF: whether its structure tree carries the document and,
// when it does, the book built from it (its images already in the work folder).
struct StructureReading {
    enum class Outcome { Usable, Unusable, OutOfTime };
    Outcome outcome = Outcome::Unusable;
    QString reason; // what the book holds, or why the tree does not serve
    QString language; // the document's language as the tree's elements name it
    book::Book book;
};
StructureReading ReadStructuredBook(PdfSource &pdf, const QString &workFolder, const QDeadlineTimer &deadline);

// A stable identifier: the same title, authors and text give the same "urn:uuid:...".
QString BookIdentifier(const book::Book &book);
