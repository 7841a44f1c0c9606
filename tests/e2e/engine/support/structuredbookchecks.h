#pragma once

#include "epubbook.h"

#include <QList>
#include <QStringList>

// What every book of the structure path keeps of its document, whichever way the document
// reached the converter. GoogleTest checks; a caller wraps each in ASSERT_NO_FATAL_FAILURE
// when what follows depends on it.

// The headings h1 to h6 are the expected ones at their levels, in order; the table of
// contents (a nav marked doc-toc) lists the same headings at the same depths, each entry
// leading to its heading element at that level.
void ExpectHeadingsAndContents(const EpubBook &book, const QList<EpubBook::Heading> &expected);

// Each paragraph is exactly one p of the book, whole, whatever page it crossed.
void ExpectEachParagraphOnce(const EpubBook &book, const QStringList &paragraphs);

// The note references are as many as the notes, in order; each (doc-noteref) leads to an
// aside marked footnote and doc-footnote that holds the note's text and whose first link is
// a doc-backlink to the reference.
void ExpectFootnotesLinkBothWays(const EpubBook &book, const QStringList &notes);

// None of the texts (the running header, the footer) appears in any document of the book,
// the navigation document included, not even inside other words.
void ExpectTextsNowhere(const EpubBook &book, const QStringList &texts);
