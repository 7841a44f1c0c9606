#pragma once

#include "pagecontent.h"
#include "structuretree.h"

#include <QString>

#include <poppler/Object.h>

#include <map>

class PDFDoc;

// Where a link annotation leads: outside the document (url) or to a place on a page.
struct LinkTarget {
    QString url;
    int page = -1; // 0-based
    double y = 0;  // page coordinates, y downwards
    bool inside() const { return page >= 0; }
    bool valid() const { return inside() || !url.isEmpty(); }
};

// The target of the link annotation `annotation` (its /A action or /Dest); invalid for
// anything else (another kind of annotation, a remote file, a script).
LinkTarget ResolveLink(PDFDoc &document, const DocumentContent &content, Ref annotation);

// Where each link element of the tree (Link, Reference, Annot) leads: the target of the
// first of its annotations that leads anywhere. Keyed by element.
std::map<int, LinkTarget> ReadLinkTargets(PDFDoc &document, const StructureTree &tree, const DocumentContent &content);
