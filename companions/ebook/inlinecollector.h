#pragma once

#include "bookmodel.h"
#include "pagecontent.h"
#include "structureroles.h"
#include "structuretree.h"

#include <optional>
#include <vector>

// What the inline text of a block needs from the book being built.
class InlineSource
{
public:
    virtual ~InlineSource() = default;
    virtual const StructureTree &structureTree() const = 0;
    virtual const DocumentContent &documentContent() const = 0;
    // What link element `node` opens around its text (a link, or a reference to a note); none
    // when it leads nowhere the book knows.
    virtual std::optional<book::Inline> linkOf(int node) const = 0;
    // The reference standing where note `node` is in the text; none when it is no note.
    virtual std::optional<book::Inline> noteReferenceOf(int node) const = 0;
    // The picture of figure `node` as a book image inside a line; -1 when it has no single picture.
    virtual int inlineImageOf(int node) = 0;
    // Text on printed page `page` follows: answers the first page whose start is to be marked
    // before it (the pages up to `page` then count as marked), past `page` when none is.
    virtual int startPagesUpTo(int page) = 0;
};

// Collects the inline content of one block: text with its style and language, joined across
// lines, with links, note references and pictures.
class InlineCollector
{
public:
    explicit InlineCollector(InlineSource &source) : source(source) { }

    void addContent(const StructureContent &c, const book::TextStyle &style);
    void addNode(int node, book::TextStyle style);

    bool empty() const;
    Position start() const { return first; }
    std::vector<book::Inline> take();
    // The collected content as a block of `kind` that element `node` makes: where it starts,
    // its inlines, its language and direction.
    book::Block takeBlock(book::Block::Kind kind, int node);

private:
    // An inline item while a block is collected; links and note references open and close
    // around their content and are folded into the tree at the end.
    struct Flat {
        enum class Mark { Item, Open, Close };
        Mark mark = Mark::Item;
        book::Inline item;
    };

    struct Cursor {
        bool valid = false;
        int page = 0;
        float baseline = 0;
        float left = 0;
        float right = 0;
        float size = 0;
        float spacing = 0;
        bool rightToLeft = false;
        float lineBaseline = 0;
        float lineSize = 0;
    };

    book::Inline *lastText();
    void insertSeparator(const QString &separator, const book::TextStyle &style);
    void addReplacement(int node, const QString &text, const book::TextStyle &style);
    void addPiece(const TextPiece &piece, book::TextStyle style);
    void markPagesUpTo(int page);

    InlineSource &source;
    std::vector<Flat> flat;
    Cursor cursor;
    Position first;
};
