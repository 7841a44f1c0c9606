#pragma once

#include <QRectF>
#include <QString>

#include <poppler/Object.h>

#include <vector>

class PDFDoc;

// One piece of content an element owns: a marked-content sequence of a page (MCID) or an
// object such as a link annotation (OBJR).
struct StructureContent {
    enum class Kind { MarkedContent, Object };
    Kind kind = Kind::MarkedContent;
    int page = -1; // 0-based; -1 when the PDF does not say
    int mcid = -1;
    Ref object = Ref::INVALID();
};

// A child of an element: another element (node >= 0) or content.
struct StructureKid {
    int node = -1;
    StructureContent content;
};

// An element of the PDF's logical structure, its type resolved to a standard structure
// type ("P", "H2", "Figure", ...) through the role map. Standard type names keep their own
// meaning even when the role map lists them: LibreOffice writes a paragraph style named
// "Figure" into the role map as a P.
struct StructureNode {
    QString type;
    QString alt;
    QString actualText;
    QString lang;
    int page = -1;
    int parent = -1;
    // Attributes the book uses.
    int rowSpan = 1;
    int colSpan = 1;
    QString scope;
    QString listNumbering;
    double baselineShift = 0;
    double startIndent = 0; // how far a paragraph is set in from the text's edge
    QRectF bbox; // in the page's PDF coordinates; null when not given
    std::vector<StructureKid> kids;
};

// The structure tree of a tagged PDF, read once into plain nodes.
struct StructureTree {
    std::vector<StructureNode> nodes;
    std::vector<int> roots;
    bool present = false; // the PDF has a StructTreeRoot at all

    bool empty() const { return nodes.empty(); }
    // The document's language as its elements name it: the outermost element's own, else
    // the one most elements name; empty when none does.
    QString language() const;
    // Reads the tree; a cycle or a malformed entry is skipped, never followed.
    static StructureTree Read(PDFDoc &document);
};

// Whether a name is one of the standard structure types of PDF 1.7 and 2.0.
bool IsStandardStructureType(const QString &type);
