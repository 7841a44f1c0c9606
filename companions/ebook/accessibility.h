#pragma once

#include "booklayout.h"
#include "bookmodel.h"

#include <QString>

// What a book offers readers who use screen readers, braille or read-aloud, as its package
// declares it. Only what holds for the book is declared.
struct AccessibilityFacts {
    bool structured = false;  // headings, lists, tables and reading order come from the document's structure
    int headings = 0;
    int tables = 0;
    int tablesWithHeaders = 0;
    int images = 0;
    int imagesWithoutText = 0; // neither alternate text nor a caption naming them
    bool pageList = false;
    QString pageSource;        // the printed document the page list follows
};

AccessibilityFacts AccessibilityFactsOf(const book::Book &book, const BookLayout &layout);

// The alternate text of a picture the document gives no description: it says so, where an
// empty one would pass the picture off as decoration.
QString UndescribedPictureText();

// The package's <meta>/<dc:source> lines: schema.org access modes, features, hazards and a
// summary; the conformance claim only for a structured book whose every image has a text.
QString AccessibilityMetadata(const AccessibilityFacts &facts);
