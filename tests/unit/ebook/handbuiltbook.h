#pragma once

// A structure tree and the pages' marked content made by hand, so that the book building is
// tested without a PDF: elements with their types and attributes, marked content holding
// runs of text at given places, link targets known beforehand.

#include "bookbuilder.h"
#include "booklayout.h"
#include "figureimages.h"
#include "xhtmlwriter.h"

#include <QString>

#include <map>
#include <vector>

// A run of text on one baseline, as the page reading leaves it: `text` in reading order.
inline TextPiece TextRun(const QString &text, float left, float right, float baseline = 100, float size = 12, int page = 0)
{
    TextPiece piece;
    piece.text = text;
    piece.left = left;
    piece.right = right;
    piece.baseline = baseline;
    piece.size = size;
    piece.page = page;
    return piece;
}

class HandBuiltBook
{
public:
    explicit HandBuiltBook(int pages = 1)
    {
        tree.present = true;
        content.pages.resize(size_t(pages));
    }

    // A new element of `type` under `parent` (a root when -1); answers its index.
    int element(const QString &type, int parent = -1, const QString &lang = {})
    {
        StructureNode node;
        node.type = type;
        node.lang = lang;
        node.parent = parent;
        node.page = 0;
        tree.nodes.push_back(node);
        const int index = int(tree.nodes.size()) - 1;
        if (parent < 0)
            tree.roots.push_back(index);
        else
            tree.nodes[size_t(parent)].kids.push_back({index, {}});
        return index;
    }

    StructureNode &node(int index) { return tree.nodes[size_t(index)]; }

    // A marked-content sequence of the runs' page, owned by element `owner`.
    void mark(int owner, std::vector<TextPiece> runs)
    {
        const int page = runs.empty() ? 0 : runs.front().page;
        const int mcid = nextMcid++;
        MarkedContent &marked = content.pages[size_t(page)].marked[mcid];
        marked.pieces = std::move(runs);
        StructureKid kid;
        kid.content.page = page;
        kid.content.mcid = mcid;
        tree.nodes[size_t(owner)].kids.push_back(kid);
    }

    // Element `owner` (a Link) leads to `url`.
    void link(int owner, const QString &url) { links[owner].url = url; }

    // A marked-content sequence of lines and shapes only, over `area` of page `page`.
    void drawing(int owner, const QRectF &area, int page = 0)
    {
        const int mcid = nextMcid++;
        content.pages[size_t(page)].marked[mcid].drawn = area;
        StructureKid kid;
        kid.content.page = page;
        kid.content.mcid = mcid;
        tree.nodes[size_t(owner)].kids.push_back(kid);
    }

    book::Book build()
    {
        PaintedImages images;
        book::Book book = BuildBook(tree, content, links, images);
        renderedAreas = images.areas;
        for (size_t page = 1; page <= content.pages.size(); ++page)
            book.pageLabels << QString::number(page);
        return book;
    }

    // The XHTML of the book's first section, its language `language`.
    static QString Xhtml(book::Book book, const QString &language)
    {
        book.metadata.language = language;
        const BookLayout layout = LayOutBook(book);
        return QString::fromUtf8(SectionDocument(book, layout, 0));
    }

    StructureTree tree;
    DocumentContent content;
    std::map<int, LinkTarget> links;
    std::vector<QRectF> renderedAreas; // the page areas the last build drew as pictures

private:
    // Pictures in the document are not read; areas of pages are drawn, each a picture.
    struct PaintedImages : BookImages {
        int take(Ref, book::Book &) override { return -1; }
        int render(int, const QRectF &area, book::Book &) override
        {
            areas.push_back(area);
            return int(areas.size()) - 1;
        }
        std::vector<QRectF> areas;
    };
    int nextMcid = 0;
};

// All the text of inlines, links' included, as it stands.
inline QString FullText(const std::vector<book::Inline> &inlines)
{
    QString text;
    for (const book::Inline &item : inlines)
        text += item.text + FullText(item.children);
    return text;
}

// The text of the book's blocks, one line each, blanks collapsed; a page mark shows as nothing.
inline QStringList BlockTexts(const book::Book &book)
{
    QStringList texts;
    for (const book::Block &block : book.blocks) {
        const QString text = FullText(block.inlines).simplified();
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}
