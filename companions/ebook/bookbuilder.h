#pragma once

#include "bookmodel.h"
#include "linktargets.h"
#include "pagecontent.h"
#include "structuretree.h"

#include <QString>

#include <map>

class BookImages;

// Turns a usable structure tree and the pages' marked content into the book: elements in
// the tree's order become headings, paragraphs, lists, tables, figures and notes; links
// and note references point where the PDF's link annotations lead (`linkTargets`, by link
// element); a page break marks where each printed page starts.
book::Book BuildBook(const StructureTree &tree, const DocumentContent &content, const std::map<int, LinkTarget> &linkTargets,
                     BookImages &images);
