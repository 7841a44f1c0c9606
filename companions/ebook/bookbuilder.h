#pragma once

#include "bookmodel.h"
#include "linktargets.h"
#include "pagecontent.h"
#include "structuretree.h"

#include <QString>

#include <map>

class BookImages;

// Whether a structure tree carries the document: it exists, and the marked content it
// refers to holds (nearly) all the text the pages draw outside the page furniture.
struct StructureCoverage {
    int taggedCharacters = 0;
    int pageCharacters = 0;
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
    QString summary() const;
};

// Turns a usable structure tree and the pages' marked content into the book: elements in
// the tree's order become headings, paragraphs, lists, tables, figures and notes; links
// and note references point where the PDF's link annotations lead (`linkTargets`, by link
// element); a page break marks where each printed page starts.
book::Book BuildBook(const StructureTree &tree, const DocumentContent &content, const std::map<int, LinkTarget> &linkTargets,
                     BookImages &images, BookCounts *counts);
