#pragma once

#include <QDeadlineTimer>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include "glyphrun.h"
#include "linejoin.h"
#include "structuretree.h"

#include <poppler/Object.h>

#include <unordered_map>
#include <vector>

class PDFDoc;

// What a font's name says about its face; poppler's own bold flag is not to be trusted.
struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool monospace = false;
    bool operator==(const FontStyle &) const = default;
};
FontStyle FontStyleFromName(const QString &fontName, bool fixedWidth);

// Text drawn on one baseline in one font, in page coordinates of 72 units an inch with y
// growing downwards.
struct TextPiece {
    QString text;
    FontStyle font;
    float size = 0;
    float left = 0;
    float right = 0;
    float baseline = 0;
    int page = 0;
    const void *face = nullptr; // the font drawn with, to tell two fonts of one style apart
    float spacing = 0;          // the gap its glyphs keep between each other (wide when letter-spaced)
    std::vector<Glyph> glyphs;  // while its page is read; `text` is then put in reading order
};

// An image drawn inside marked content: the image XObject (invalid for an inline image)
// and where it lands on the page.
struct ImageDraw {
    Ref object = Ref::INVALID();
    QRectF box;
    bool stencil = false;
};

// Everything drawn in one marked-content sequence.
struct MarkedContent {
    std::vector<TextPiece> pieces;
    std::vector<ImageDraw> images;
    QRectF drawn; // bounds of all its text, images and paths
};

struct PageContent {
    double ctm[6] = {1, 0, 0, 1, 0, 0}; // PDF user space to page coordinates
    std::unordered_map<int, MarkedContent> marked; // by MCID
    std::vector<ImageDraw> looseImages; // drawn as page furniture or outside marked content
    int artifactCharacters = 0; // page furniture
    int unmarkedCharacters = 0; // text in no marked-content sequence with an MCID

    QPointF toPage(double x, double y) const { return {ctm[0] * x + ctm[2] * y + ctm[4], ctm[1] * x + ctm[3] * y + ctm[5]}; }
    const MarkedContent *find(int mcid) const
    {
        const auto it = marked.find(mcid);
        return it == marked.end() ? nullptr : &it->second;
    }
};

struct DocumentContent {
    std::vector<PageContent> pages;
    DocumentWords words; // as written inside lines, to judge hyphens at their ends

    // The marked content a structure element refers to; null when the PDF has no such page or sequence.
    const MarkedContent *find(const StructureContent &content) const
    {
        if (content.kind != StructureContent::Kind::MarkedContent || content.page < 0 || content.page >= int(pages.size()))
            return nullptr;
        return pages[size_t(content.page)].find(content.mcid);
    }
};

// Reads every page's content once, collecting the text, fonts, positions and images of
// each marked-content sequence. False when the deadline passed first.
bool ReadDocumentContent(PDFDoc &document, const QDeadlineTimer &deadline, DocumentContent *content);
