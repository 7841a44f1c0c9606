#pragma once

#include "bookmodel.h"
#include "pagecontent.h"
#include "structuretree.h"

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

// Whether a structure tree carries the document: it exists, and the marked content it
// refers to holds (nearly) all the text the pages draw outside the page furniture. A
// document that draws no text but its furniture (nothing, pictures, running headers) is
// carried by any tree: its book holds what the tree finds, and no header.
struct StructureCoverage {
    int taggedCharacters = 0;
    int pageCharacters = 0; // outside the page furniture
    QString problem; // empty when the tree is usable
};
StructureCoverage CheckStructure(const StructureTree &tree, const DocumentContent &content);

// What a book holds, for the converter's one line about the path it took.
struct BookCounts {
    int headings = 0;
    int paragraphs = 0;
    int lists = 0;
    int tables = 0;
    int figures = 0;
    int notes = 0;
    static BookCounts Of(const book::Book &book);
    int textBlocks() const { return headings + paragraphs + lists + tables + figures; }
    QString summary() const;
};

// A stable identifier: the same title, authors and text give the same "urn:uuid:...".
QString BookIdentifier(const book::Book &book);
