#include "bookbuilder.h"

#include "booklayout.h"
#include "figureimages.h"
#include "floatingblocks.h"
#include "inlinecollector.h"
#include "linktargets.h"
#include "listcontinuation.h"
#include "listlabels.h"
#include "structureroles.h"

#include <QRegularExpression>

#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace {

using book::Block;
using book::Inline;
using book::TextStyle;

class Builder : public InlineSource
{
public:
    Builder(const StructureTree &tree, const DocumentContent &content, const std::map<int, LinkTarget> &linkTargets, BookImages &images)
        : tree(tree), content(content), images(images), linkTargets(linkTargets), starts(tree.nodes.size()),
          anchorOfNode(tree.nodes.size(), -1), noteOfNode(tree.nodes.size(), -1)
    {
    }

    book::Book build();

    // What the inline text takes from the book.
    const StructureTree &structureTree() const override { return tree; }
    const DocumentContent &documentContent() const override { return content; }
    std::optional<Inline> linkOf(int node) const override;
    std::optional<Inline> noteReferenceOf(int node) const override;
    int inlineImageOf(int node) override;
    int startPagesUpTo(int page) override;

private:
    // Preparation: where elements start, which elements are notes, where links lead.
    Position startOf(int node);
    std::optional<Position> firstContentPosition(int node);
    void numberNotes();
    void resolveLinks();
    int nodeAt(int page, double y);
    int enclosingNote(int node) const;

    // Blocks.
    void buildBlock(int node, std::vector<Block> &out);
    void buildContainer(int node, std::vector<Block> &out, Block::Kind paragraphKind, QString *label = nullptr);
    Block buildList(int node);
    Block buildTable(int node);
    void buildTableRows(int node, bool headerSection, Block &table);
    void buildFigure(int node, std::vector<Block> &out);
    void buildNote(int node);
    void markEndnotes();
    void finishBlocks(std::vector<Block> &blocks);
    std::vector<Inline> inlinesOf(int node);
    QString plainText(int node) const;
    QString markedText(const StructureContent &content) const;
    QString markedLabel(int item) const;
    bool hasTextOutside(int node, Role skipped) const;
    void collectDrawings(int node, int page, std::vector<ImageDraw> &draws, QRectF &drawn, bool &text) const;
    std::optional<ImageDraw> singleImageOf(int figure);
    QRectF areaOf(int node, int page);
    QRectF boxOnPage(int node, int page) const;
    bool isShapeText(int node) const;
    size_t shapeRun(const std::vector<StructureKid> &kids, size_t from) const;
    void buildDrawing(const std::vector<int> &shapes, std::vector<Block> &out, int frame = -1);
    bool isLabelledDrawing(int figure) const;
    void findTextFrames();
    bool insideTextFrame(int page, const QRectF &area) const;
    bool hasOwnContent(int node) const;

    const StructureTree &tree;
    const DocumentContent &content;
    BookImages &images;
    book::Book result;
    const std::map<int, LinkTarget> &linkTargets; // link element -> where it leads
    std::vector<std::optional<std::optional<Position>>> starts;
    std::vector<int> anchorOfNode;
    std::vector<int> noteOfNode;
    std::map<int, int> linkNotes;          // link element -> note it refers to
    std::map<int, int> linkAnchors;        // link element -> anchor inside the book
    std::map<int, QString> referenceMarks; // note -> the text of its first reference
    std::vector<std::vector<std::pair<float, int>>> anchorablesByPage;
    std::vector<std::pair<int, QRectF>> textFrames; // page and area of each frame or shape holding text
    int lastPage = -1;        // the last printed page whose start is marked
    bool trackPages = true;   // off while notes are built: they sit at the page's foot
};

std::optional<Inline> Builder::linkOf(int node) const
{
    Inline open;
    if (const auto note = linkNotes.find(node); note != linkNotes.end()) {
        open.kind = Inline::Kind::NoteRef;
        open.note = note->second;
        return open;
    }
    const auto target = linkTargets.find(node);
    if (target == linkTargets.end())
        return std::nullopt;
    open.kind = Inline::Kind::Link;
    if (target->second.inside()) {
        const auto anchor = linkAnchors.find(node);
        open.target = anchor == linkAnchors.end() ? -1 : anchor->second;
    } else {
        open.url = target->second.url;
    }
    if (open.target < 0 && open.url.isEmpty())
        return std::nullopt;
    return open;
}

std::optional<Inline> Builder::noteReferenceOf(int node) const
{
    const int note = noteOfNode[size_t(node)];
    if (note < 0)
        return std::nullopt;
    Inline reference;
    reference.kind = Inline::Kind::NoteRef;
    reference.note = note;
    reference.text = result.notes[size_t(note)].label;
    if (reference.text.isEmpty())
        reference.text = QString::number(note + 1);
    return reference;
}

int Builder::startPagesUpTo(int page)
{
    if (!trackPages || page <= lastPage)
        return page + 1;
    const int from = lastPage + 1;
    lastPage = page;
    return from;
}

int Builder::inlineImageOf(int node)
{
    const std::optional<ImageDraw> image = singleImageOf(node);
    return image ? images.take(image->object, result) : -1;
}

std::optional<Position> Builder::firstContentPosition(int node)
{
    auto &memo = starts[size_t(node)];
    if (memo)
        return *memo;
    std::optional<Position> found;
    for (const StructureKid &kid : tree.nodes[size_t(node)].kids) {
        if (kid.node >= 0) {
            found = firstContentPosition(kid.node);
        } else if (const MarkedContent *marked = content.find(kid.content)) {
            for (const TextPiece &piece : marked->pieces) {
                if (HasVisibleText(piece.text)) {
                    found = Position{piece.page, piece.baseline - piece.size};
                    break;
                }
            }
            if (!found && !marked->images.empty())
                found = Position{kid.content.page, float(marked->images.front().box.top())};
            if (!found && marked->drawn.isValid())
                found = Position{kid.content.page, float(marked->drawn.top())};
        }
        if (found)
            break;
    }
    memo = found;
    return found;
}

Position Builder::startOf(int node)
{
    const std::optional<Position> position = firstContentPosition(node);
    if (position)
        return *position;
    return {tree.nodes[size_t(node)].page, 0};
}

void Builder::numberNotes()
{
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        if (RoleOf(tree.nodes[i].type) == Role::Note) {
            noteOfNode[i] = int(result.notes.size());
            result.notes.emplace_back();
        }
    }
}

int Builder::enclosingNote(int node) const
{
    for (int n = node; n >= 0; n = tree.nodes[size_t(n)].parent) {
        if (noteOfNode[size_t(n)] >= 0)
            return noteOfNode[size_t(n)];
    }
    return -1;
}

// The element a link destination lands on: the nearest one starting at or just below the
// destination's top on its page, else the first on a later page.
int Builder::nodeAt(int page, double y)
{
    // A destination may point a little below the top of its element's first line (points).
    constexpr double kLandingSlack = 4;
    // Elements starting within this many points of each other start together: the outer one wins.
    constexpr float kSameTopSlack = 0.5f;
    if (anchorablesByPage.empty()) {
        anchorablesByPage.resize(content.pages.size());
        for (size_t i = 0; i < tree.nodes.size(); ++i) {
            const Role role = RoleOf(tree.nodes[i].type);
            if (role == Role::Grouping || role == Role::Inline || role == Role::Skip || role == Role::Label
                || role == Role::TableSection || role == Role::TableRow || role == Role::TableCell)
                continue;
            const std::optional<Position> start = firstContentPosition(int(i));
            if (start && start->page < int(anchorablesByPage.size()))
                anchorablesByPage[size_t(start->page)].emplace_back(start->top, int(i));
        }
    }
    for (int p = page; p < int(anchorablesByPage.size()); ++p) {
        int best = -1;
        float bestTop = 0;
        for (const auto &[top, node] : anchorablesByPage[size_t(p)]) {
            if (p == page && top < y - kLandingSlack)
                continue;
            if (best < 0 || top < bestTop - kSameTopSlack) {
                best = node;
                bestTop = top;
            }
        }
        if (best >= 0)
            return best;
    }
    return -1;
}

void Builder::resolveLinks()
{
    for (const auto &[node, target] : linkTargets) {
        if (!target.inside())
            continue;
        const int landing = nodeAt(target.page, target.y);
        if (landing < 0)
            continue;
        const int note = enclosingNote(landing);
        if (note >= 0 && enclosingNote(node) != note) {
            linkNotes[node] = note;
            if (!referenceMarks.count(note))
                referenceMarks[note] = plainText(node);
        } else {
            int &anchor = anchorOfNode[size_t(landing)];
            if (anchor < 0)
                anchor = result.anchorCount++;
            linkAnchors[node] = anchor;
        }
    }
}

QString Builder::plainText(int node) const
{
    QString text;
    for (const StructureKid &kid : tree.nodes[size_t(node)].kids)
        text += kid.node >= 0 ? plainText(kid.node) : markedText(kid.content);
    return text.simplified();
}

QString Builder::markedText(const StructureContent &c) const
{
    QString text;
    if (const MarkedContent *marked = content.find(c)) {
        for (const TextPiece &piece : marked->pieces)
            text += piece.text;
    }
    return text;
}

// A list item's label when the PDF draws it as marked content of its own at the start of the
// item's first paragraph (LibreOffice does, without a Lbl element), even where no blank
// separates it from the text ("1.1Head").
QString Builder::markedLabel(int item) const
{
    int paragraph = item;
    while (RoleOf(tree.nodes[size_t(paragraph)].type) != Role::Paragraph) {
        const auto first = std::find_if(tree.nodes[size_t(paragraph)].kids.begin(), tree.nodes[size_t(paragraph)].kids.end(),
                                        [](const StructureKid &kid) { return kid.node >= 0; });
        if (first == tree.nodes[size_t(paragraph)].kids.end())
            return {};
        paragraph = first->node;
    }
    const std::vector<StructureKid> &kids = tree.nodes[size_t(paragraph)].kids;
    if (kids.size() < 2 || kids.front().node >= 0)
        return {};
    const QString label = markedText(kids.front().content).trimmed();
    return ParseListLabel(label).kind == ListLabel::Kind::None ? QString() : label;
}

bool Builder::hasTextOutside(int node, Role skipped) const
{
    for (const StructureKid &kid : tree.nodes[size_t(node)].kids) {
        if (kid.node >= 0) {
            if (RoleOf(tree.nodes[size_t(kid.node)].type) != skipped && hasTextOutside(kid.node, skipped))
                return true;
        } else if (const MarkedContent *marked = content.find(kid.content)) {
            for (const TextPiece &piece : marked->pieces) {
                if (HasVisibleText(piece.text))
                    return true;
            }
        }
    }
    return false;
}

void Builder::collectDrawings(int node, int page, std::vector<ImageDraw> &draws, QRectF &drawn, bool &text) const
{
    for (const StructureKid &kid : tree.nodes[size_t(node)].kids) {
        if (kid.node >= 0) {
            if (RoleOf(tree.nodes[size_t(kid.node)].type) != Role::Caption)
                collectDrawings(kid.node, page, draws, drawn, text);
            continue;
        }
        if (kid.content.page != page)
            continue;
        if (const MarkedContent *marked = content.find(kid.content)) {
            draws.insert(draws.end(), marked->images.begin(), marked->images.end());
            drawn |= marked->drawn;
            for (const TextPiece &piece : marked->pieces)
                text = text || HasVisibleText(piece.text);
        }
    }
}

bool Builder::hasOwnContent(int node) const
{
    const std::vector<StructureKid> &kids = tree.nodes[size_t(node)].kids;
    return std::any_of(kids.begin(), kids.end(), [](const StructureKid &kid) {
        return kid.node < 0 && kid.content.kind == StructureContent::Kind::MarkedContent;
    });
}

// How far (points) a frame's outline may stand outside the box the PDF gives the frame.
constexpr double kFrameTolerance = 2;
// How much of a frame's box its outline covers.
constexpr double kOutlineCover = 0.8;

// A frame's or shape's box with its outline, which is stroked a little outside it.
QRectF WithOutline(const QRectF &box)
{
    return box.adjusted(-kFrameTolerance, -kFrameTolerance, kFrameTolerance, kFrameTolerance);
}

// Most text a shape of a drawing carries: a word or a short name, not a paragraph.
constexpr int kShapeTextLimit = 40;

// Whether an element is a shape with a short text of its own: a frame (a Div drawing its own
// outline, or one the PDF gives a box) holding one short paragraph.
bool Builder::isShapeText(int node) const
{
    const StructureNode &n = tree.nodes[size_t(node)];
    if (n.type != "Div" || (n.bbox.isNull() && !hasOwnContent(node)))
        return false;
    int paragraphs = 0;
    for (const StructureKid &kid : n.kids) {
        if (kid.node >= 0 && RoleOf(tree.nodes[size_t(kid.node)].type) != Role::Paragraph)
            return false;
        paragraphs += kid.node >= 0;
    }
    const QString text = plainText(node);
    return paragraphs == 1 && !text.isEmpty() && text.size() <= kShapeTextLimit;
}

// How many kids from `from` on are shapes with short texts on one page.
size_t Builder::shapeRun(const std::vector<StructureKid> &kids, size_t from) const
{
    size_t end = from;
    while (end < kids.size() && kids[end].node >= 0 && isShapeText(kids[end].node)
           && tree.nodes[size_t(kids[end].node)].page == tree.nodes[size_t(kids[from].node)].page)
        ++end;
    return end - from;
}

// Where an element is drawn on `page`: its box as the PDF gives it, and all its marked content.
QRectF Builder::areaOf(int node, int page)
{
    std::vector<ImageDraw> draws;
    QRectF drawn;
    bool text = false;
    collectDrawings(node, page, draws, drawn, text);
    return drawn | boxOnPage(node, page);
}

// The box the PDF gives an element, in the coordinates of page `page`; null when it gives none.
QRectF Builder::boxOnPage(int node, int page) const
{
    const StructureNode &n = tree.nodes[size_t(node)];
    if (n.bbox.isNull() || page < 0 || page >= int(content.pages.size()))
        return {};
    const PageContent &pageContent = content.pages[size_t(page)];
    return QRectF(pageContent.toPage(n.bbox.left(), n.bbox.top()), pageContent.toPage(n.bbox.right(), n.bbox.bottom())).normalized();
}

// Shapes whose texts are only words (a diagram's labels) are one drawing: the page area they
// cover becomes a picture, named by the PDF's description or else by its words. A `frame`
// (a chart: a figure drawing its own lines around its labels) adds its area and description.
void Builder::buildDrawing(const std::vector<int> &shapes, std::vector<Block> &out, int frame)
{
    const Position start = startOf(frame >= 0 ? frame : shapes.front());
    std::vector<std::pair<QRectF, QString>> parts;
    QRectF area = frame >= 0 ? areaOf(frame, start.page) : QRectF();
    QString alt = frame >= 0 ? tree.nodes[size_t(frame)].alt : QString();
    for (const int shape : shapes) {
        const QRectF part = areaOf(shape, start.page);
        parts.emplace_back(part, plainText(shape));
        area |= part;
        if (alt.isEmpty())
            alt = tree.nodes[size_t(shape)].alt;
    }
    std::stable_sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) { return a.first.top() < b.first.top(); });
    if (alt.isEmpty()) {
        QStringList words;
        for (const auto &part : parts)
            words << part.second;
        alt = QStringLiteral("Drawing: ") + words.join(QStringLiteral(", "));
    }
    const int image = area.isValid() ? images.render(start.page, WithOutline(area), result) : -1;
    if (image < 0) {
        if (frame >= 0) {
            buildContainer(frame, out, Block::Kind::Paragraph);
            return;
        }
        for (const int shape : shapes)
            buildContainer(shape, out, Block::Kind::Paragraph);
        return;
    }
    Block figure;
    figure.kind = Block::Kind::Figure;
    figure.image = image;
    figure.alt = alt;
    figure.page = start.page;
    figure.top = float(area.top());
    figure.floating = true;
    out.push_back(std::move(figure));
}

// Fewest labels that make a figure of words a chart rather than a framed paragraph.
constexpr int kLeastChartLabels = 3;

// Whether a figure draws lines of its own around short texts only (a chart's titles, axes
// and legend): the labels belong to the picture, not to the text.
bool Builder::isLabelledDrawing(int figure) const
{
    const StructureNode &n = tree.nodes[size_t(figure)];
    if (!hasOwnContent(figure))
        return false;
    int labels = 0;
    for (const StructureKid &kid : n.kids) {
        if (kid.node < 0)
            continue;
        if (RoleOf(tree.nodes[size_t(kid.node)].type) != Role::Paragraph || plainText(kid.node).size() > kShapeTextLimit)
            return false;
        ++labels;
    }
    return labels >= kLeastChartLabels;
}

// Frames, text boxes and shapes that hold text: their text is kept (as paragraphs or with its
// drawing), so the outlines the PDF tags as figures of their own (Word's shapes come so) are no
// pictures of their own.
void Builder::findTextFrames()
{
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const StructureNode &n = tree.nodes[i];
        if (n.type != "Div" || (n.bbox.isNull() && !hasOwnContent(int(i))) || !hasTextOutside(int(i), Role::Skip))
            continue;
        const int page = startOf(int(i)).page;
        textFrames.emplace_back(page, areaOf(int(i), page));
    }
}

// Whether `area` is the outline of a frame holding text: it fills the frame's box, no more and
// not much less (a drawing inside a text box is a picture of its own).
bool Builder::insideTextFrame(int page, const QRectF &area) const
{
    return area.isValid() && std::any_of(textFrames.begin(), textFrames.end(), [&](const std::pair<int, QRectF> &frame) {
        const QRectF box = frame.second;
        return frame.first == page && WithOutline(box).contains(area)
            && area.width() * area.height() >= kOutlineCover * box.width() * box.height();
    });
}

// The image a figure's marked content draws when it draws exactly one of its own, which the
// book can take whole and set in a line of text.
std::optional<ImageDraw> Builder::singleImageOf(int figure)
{
    std::vector<ImageDraw> draws;
    QRectF drawn;
    bool text = false;
    collectDrawings(figure, startOf(figure).page, draws, drawn, text);
    if (draws.size() != 1 || draws[0].stencil || draws[0].object == Ref::INVALID())
        return std::nullopt;
    return draws[0];
}

std::vector<Inline> Builder::inlinesOf(int node)
{
    InlineCollector collector(*this);
    collector.addNode(node, {});
    return collector.take();
}

// Whether every visible text of the inlines has the style; such a style is the block's
// own (a heading's bold face), not an emphasis.
template<typename Get>
bool AllStyled(const std::vector<Inline> &inlines, Get get)
{
    for (const Inline &item : inlines) {
        if (item.kind == Inline::Kind::Text && HasVisibleText(item.text) && !get(item.style))
            return false;
        if (!AllStyled(item.children, get))
            return false;
    }
    return true;
}

template<typename Set>
void ClearStyle(std::vector<Inline> &inlines, Set set)
{
    for (Inline &item : inlines) {
        set(item.style);
        ClearStyle(item.children, set);
    }
}

void DropBlockStyle(std::vector<Inline> &inlines)
{
    if (AllStyled(inlines, [](const TextStyle &s) { return s.bold; }))
        ClearStyle(inlines, [](TextStyle &s) { s.bold = false; });
    if (AllStyled(inlines, [](const TextStyle &s) { return s.italic; }))
        ClearStyle(inlines, [](TextStyle &s) { s.italic = false; });
}

void Builder::buildBlock(int node, std::vector<Block> &out)
{
    const size_t before = out.size();
    const StructureNode &n = tree.nodes[size_t(node)];
    switch (RoleOf(n.type)) {
    case Role::Skip:
        return;
    case Role::Heading: {
        Block heading;
        heading.kind = Block::Kind::Heading;
        const QString digit = n.type.mid(1);
        heading.level = n.type.size() == 2 && digit[0].isDigit() ? digit.toInt() : 1;
        if (n.type == "H") {
            // A generic heading takes its level from how deep its section lies.
            int depth = 0;
            for (int p = n.parent; p >= 0; p = tree.nodes[size_t(p)].parent)
                depth += tree.nodes[size_t(p)].type == "Sect";
            heading.level = std::clamp(depth, 1, 6);
        }
        InlineCollector collector(*this);
        collector.addNode(node, {});
        if (!collector.empty()) {
            const int level = heading.level;
            heading = collector.takeBlock(Block::Kind::Heading, node);
            heading.level = level;
            DropBlockStyle(heading.inlines);
            out.push_back(std::move(heading));
        }
        break;
    }
    case Role::Paragraph:
        buildContainer(node, out, Block::Kind::Paragraph);
        break;
    case Role::Caption:
        buildContainer(node, out, Block::Kind::Caption);
        break;
    case Role::Inline: {
        InlineCollector collector(*this);
        collector.addNode(node, {});
        if (!collector.empty())
            out.push_back(collector.takeBlock(Block::Kind::Paragraph, node));
        break;
    }
    case Role::List: {
        Block list = buildList(node);
        if (!list.children.empty())
            out.push_back(std::move(list));
        break;
    }
    case Role::Table: {
        Block table = buildTable(node);
        if (!table.children.empty())
            out.push_back(std::move(table));
        break;
    }
    case Role::Figure:
        buildFigure(node, out);
        break;
    case Role::Note: {
        Block note;
        note.kind = Block::Kind::Note;
        note.note = noteOfNode[size_t(node)];
        const Position start = startOf(node);
        note.page = start.page;
        note.top = start.top;
        out.push_back(note);
        break;
    }
    case Role::Quote: {
        Block quote;
        quote.kind = Block::Kind::Quote;
        buildContainer(node, quote.children, Block::Kind::Paragraph);
        finishBlocks(quote.children);
        if (!quote.children.empty()) {
            quote.page = quote.children.front().page;
            quote.top = quote.children.front().top;
            out.push_back(std::move(quote));
        }
        break;
    }
    case Role::Grouping:
        buildContainer(node, out, Block::Kind::Paragraph);
        // A frame or text box draws its own border: its text floats like a picture.
        if (n.type == "Div" && hasOwnContent(node)) {
            for (size_t i = before; i < out.size(); ++i)
                out[i].floating = true;
        }
        break;
    case Role::ListItem:
    case Role::Label:
    case Role::TableSection:
    case Role::TableRow:
    case Role::TableCell:
        buildContainer(node, out, Block::Kind::Paragraph);
        break;
    }
    if (anchorOfNode[size_t(node)] >= 0 && out.size() > before && out[before].anchor < 0)
        out[before].anchor = anchorOfNode[size_t(node)];
}

// Consecutive inline content of an element becomes one paragraph; block elements among its
// children become blocks of their own in between.
void Builder::buildContainer(int node, std::vector<Block> &out, Block::Kind paragraphKind, QString *label)
{
    const StructureNode &n = tree.nodes[size_t(node)];
    const bool paragraphLike = paragraphKind == Block::Kind::Caption || RoleOf(n.type) == Role::Paragraph;
    // A paragraph holding nothing but a picture is the picture.
    const bool figuresInline = paragraphLike && hasTextOutside(node, Role::Figure);
    auto collector = std::make_unique<InlineCollector>(*this);
    std::vector<Block> following;
    auto flush = [&] {
        if (!collector->empty()) {
            Block paragraph = collector->takeBlock(paragraphKind, node);
            paragraph.indent = n.startIndent;
            if (paragraphKind == Block::Kind::Caption)
                DropBlockStyle(paragraph.inlines);
            out.push_back(std::move(paragraph));
        }
        collector = std::make_unique<InlineCollector>(*this);
    };
    if (!n.actualText.isEmpty()) {
        collector->addNode(node, {});
        flush();
        return;
    }
    for (size_t k = 0; k < n.kids.size(); ++k) {
        const StructureKid &kid = n.kids[k];
        if (kid.node < 0) {
            collector->addContent(kid.content, {});
            continue;
        }
        if (const size_t shapes = shapeRun(n.kids, k); shapes >= 2) {
            flush();
            std::vector<int> run;
            for (size_t i = k; i < k + shapes; ++i)
                run.push_back(n.kids[i].node);
            buildDrawing(run, paragraphLike ? following : out);
            k += shapes - 1;
            continue;
        }
        const Role role = RoleOf(tree.nodes[size_t(kid.node)].type);
        if (role == Role::Label && label) {
            *label = plainText(kid.node);
        } else if (role == Role::Figure && figuresInline && !singleImageOf(kid.node)) {
            // A picture in the text that is no single image of its own follows its paragraph.
            buildFigure(kid.node, following);
        } else if (role == Role::Inline || (role == Role::Figure && figuresInline) || (role == Role::Note && paragraphLike)) {
            collector->addNode(kid.node, {});
        } else {
            flush();
            buildBlock(kid.node, out);
        }
    }
    flush();
    for (Block &figure : following)
        out.push_back(std::move(figure));
}

// Takes `count` characters (and the blanks after them) off the start of a block's text.
void RemoveLeadingText(std::vector<Inline> &inlines, qsizetype count)
{
    for (Inline &item : inlines) {
        if (item.kind == Inline::Kind::PageBreak)
            continue;
        if (item.kind != Inline::Kind::Text)
            return;
        const qsizetype taken = std::min(count, item.text.size());
        item.text.remove(0, taken);
        count -= taken;
        if (count == 0) {
            qsizetype blanks = 0;
            while (blanks < item.text.size() && item.text[blanks].isSpace())
                ++blanks;
            item.text.remove(0, blanks);
            if (!item.text.isEmpty())
                return;
        }
    }
}

QString LeadingText(const std::vector<Inline> &inlines)
{
    QString text;
    for (const Inline &item : inlines) {
        if (item.kind == Inline::Kind::PageBreak)
            continue;
        if (item.kind != Inline::Kind::Text)
            break;
        text += item.text;
    }
    return text;
}

// The first paragraph-like block of an item, where its label would be.
Block *FirstParagraph(std::vector<Block> &blocks)
{
    if (blocks.empty())
        return nullptr;
    Block &first = blocks.front();
    if (first.kind == Block::Kind::Paragraph || first.kind == Block::Kind::Heading)
        return &first;
    return nullptr;
}

Block Builder::buildList(int node)
{
    const StructureNode &n = tree.nodes[size_t(node)];
    Block list;
    list.kind = Block::Kind::List;
    const Position start = startOf(node);
    list.page = start.page;
    list.top = start.top;
    std::vector<QString> labels;
    std::vector<int> itemNodes;
    auto newItem = [&](int from) {
        Block item;
        item.kind = Block::Kind::ListItem;
        const Position p = startOf(from);
        item.page = p.page;
        item.top = p.top;
        list.children.push_back(std::move(item));
        labels.emplace_back();
        itemNodes.push_back(from);
    };
    for (const StructureKid &kid : n.kids) {
        if (kid.node < 0)
            continue;
        const Role role = RoleOf(tree.nodes[size_t(kid.node)].type);
        if (role == Role::ListItem) {
            newItem(kid.node);
            buildContainer(kid.node, list.children.back().children, Block::Kind::Paragraph, &labels.back());
        } else if (role == Role::Label) {
            newItem(kid.node);
            labels.back() = plainText(kid.node);
        } else {
            // A nested list, or a body without its item, belongs to the item before.
            const bool joinsPrevious = !list.children.empty() && (role == Role::List || list.children.back().children.empty());
            if (!joinsPrevious)
                newItem(kid.node);
            buildBlock(kid.node, list.children.back().children);
        }
    }
    for (Block &item : list.children)
        finishBlocks(item.children);
    const size_t itemCount = list.children.size();
    TakeLabelParagraphs(list.children, labels);
    if (list.children.size() != itemCount)
        itemNodes.assign(list.children.size(), -1); // items joined: their elements no longer match

    bool fromLabels = !labels.empty();
    for (const QString &label : labels)
        fromLabels = fromLabels && !label.isEmpty();
    std::vector<QString> leading;
    if (!fromLabels) {
        for (size_t i = 0; i < list.children.size(); ++i) {
            const Block *first = FirstParagraph(list.children[i].children);
            const QString text = first ? LeadingText(first->inlines) : QString();
            const QString marked = first && itemNodes[i] >= 0 ? markedLabel(itemNodes[i]) : QString();
            leading.push_back(!marked.isEmpty() && text.trimmed().startsWith(marked) ? marked : LeadingLabel(text));
        }
    }
    bool fromText = !leading.empty();
    for (const QString &label : leading)
        fromText = fromText && !label.isEmpty();
    const ListNumbering numbering = NumberListItems(fromLabels ? labels : fromText ? leading : std::vector<QString>(), n.listNumbering);
    if (fromText && numbering.labelled) {
        for (size_t i = 0; i < list.children.size(); ++i) {
            // The label follows whatever blanks the text starts with.
            std::vector<Inline> &inlines = FirstParagraph(list.children[i].children)->inlines;
            RemoveLeadingText(inlines, LeadingText(inlines).indexOf(leading[i]) + leading[i].size());
        }
    }
    list.ordered = numbering.ordered;
    list.numberType = numbering.type;
    list.start = numbering.start;
    for (size_t i = 0; i < list.children.size() && i < numbering.values.size(); ++i)
        list.children[i].value = numbering.values[i];
    // Items left without any content are dropped.
    std::erase_if(list.children, [](const Block &item) { return item.children.empty(); });
    return list;
}

void Builder::buildTableRows(int node, bool headerSection, Block &table)
{
    for (const StructureKid &kid : tree.nodes[size_t(node)].kids) {
        if (kid.node < 0)
            continue;
        const StructureNode &child = tree.nodes[size_t(kid.node)];
        const Role role = RoleOf(child.type);
        if (role == Role::TableSection) {
            buildTableRows(kid.node, child.type == "THead", table);
        } else if (role == Role::Caption) {
            table.caption = inlinesOf(kid.node);
            DropBlockStyle(table.caption);
        } else if (role == Role::TableRow) {
            Block row;
            row.kind = Block::Kind::TableRow;
            row.header = headerSection;
            for (const StructureKid &cellKid : child.kids) {
                if (cellKid.node < 0)
                    continue;
                const StructureNode &cellNode = tree.nodes[size_t(cellKid.node)];
                Block cell;
                cell.kind = Block::Kind::TableCell;
                cell.header = cellNode.type == "TH";
                cell.rowSpan = cellNode.rowSpan;
                cell.colSpan = cellNode.colSpan;
                cell.scope = cellNode.scope;
                if (RoleOf(cellNode.type) == Role::TableCell)
                    buildContainer(cellKid.node, cell.children, Block::Kind::Paragraph);
                else
                    buildBlock(cellKid.node, cell.children);
                finishBlocks(cell.children);
                if (cell.header && cell.children.size() == 1 && cell.children.front().kind == Block::Kind::Paragraph)
                    DropBlockStyle(cell.children.front().inlines);
                row.children.push_back(std::move(cell));
            }
            if (!row.children.empty())
                table.children.push_back(std::move(row));
        } else {
            // Content straight in a table, outside any row: a row of one cell.
            Block cell;
            cell.kind = Block::Kind::TableCell;
            buildBlock(kid.node, cell.children);
            if (cell.children.empty())
                continue;
            Block row;
            row.kind = Block::Kind::TableRow;
            row.children.push_back(std::move(cell));
            table.children.push_back(std::move(row));
        }
    }
}

Block Builder::buildTable(int node)
{
    Block table;
    table.kind = Block::Kind::Table;
    const Position start = startOf(node);
    table.page = start.page;
    table.top = start.top;
    buildTableRows(node, false, table);
    return table;
}

void Builder::buildFigure(int node, std::vector<Block> &out)
{
    const StructureNode &n = tree.nodes[size_t(node)];
    const Position start = startOf(node);
    std::vector<ImageDraw> draws;
    QRectF drawn;
    bool text = false;
    collectDrawings(node, start.page, draws, drawn, text);
    std::vector<Inline> caption;
    for (const StructureKid &kid : n.kids) {
        if (kid.node >= 0 && RoleOf(tree.nodes[size_t(kid.node)].type) == Role::Caption && caption.empty()) {
            caption = inlinesOf(kid.node);
            DropBlockStyle(caption);
        }
    }
    const QString alt = !n.alt.isEmpty() ? n.alt : n.actualText.simplified();
    if (draws.empty() && text && isLabelledDrawing(node)) {
        std::vector<int> labels;
        for (const StructureKid &kid : n.kids) {
            if (kid.node >= 0)
                labels.push_back(kid.node);
        }
        buildDrawing(labels, out, node);
        return;
    }
    if (draws.empty() && text && alt.isEmpty()) {
        // Text tagged as a figure (a frame, or a paragraph style that shares the name) stays text.
        buildContainer(node, out, Block::Kind::Paragraph);
        return;
    }
    if (draws.empty() && !text && n.bbox.isNull()) {
        // A figure that only groups figures.
        for (const StructureKid &kid : n.kids) {
            if (kid.node >= 0 && RoleOf(tree.nodes[size_t(kid.node)].type) == Role::Figure)
                buildFigure(kid.node, out);
        }
        if (!caption.empty() && !out.empty() && out.back().kind == Block::Kind::Figure && out.back().caption.empty())
            out.back().caption = std::move(caption);
        return;
    }
    const std::optional<Position> drawnAt = firstContentPosition(node);
    const int page = drawnAt ? drawnAt->page : n.page;
    if (draws.empty() && !text && insideTextFrame(page, areaOf(node, page)))
        return; // the outline of a frame or shape whose text is kept
    QRectF area = drawn;
    if (const QRectF box = boxOnPage(node, page); !box.isNull()) {
        const PageContent &pageContent = content.pages[size_t(page)];
        area = box;
        if (draws.empty()) {
            // Its picture was drawn outside the marked content: the one that fills its box.
            for (const ImageDraw &loose : pageContent.looseImages) {
                const QRectF overlap = loose.box & area;
                if (overlap.width() * overlap.height() >= 0.8 * area.width() * area.height()
                    && overlap.width() * overlap.height() >= 0.8 * loose.box.width() * loose.box.height())
                    draws.push_back(loose);
            }
            drawn = area;
        }
    }
    int image = -1;
    if (draws.size() == 1 && !draws[0].stencil && draws[0].object != Ref::INVALID()) {
        const QRectF box = draws[0].box;
        const double covered = (box & drawn).width() * (box & drawn).height();
        if (covered >= 0.9 * drawn.width() * drawn.height())
            image = images.take(draws[0].object, result);
    }
    if (image < 0 && page >= 0 && area.isValid())
        image = images.render(page, area.adjusted(-1, -1, 1, 1), result);
    if (image < 0) {
        if (!caption.empty()) {
            Block orphan;
            orphan.kind = Block::Kind::Caption;
            orphan.inlines = std::move(caption);
            out.push_back(std::move(orphan));
        }
        return;
    }
    Block figure;
    figure.kind = Block::Kind::Figure;
    figure.image = image;
    figure.alt = alt;
    figure.caption = std::move(caption);
    figure.page = page;
    figure.top = drawnAt ? drawnAt->top : float(area.top());
    figure.floating = true;
    out.push_back(std::move(figure));
}

void Builder::buildNote(int node)
{
    book::Note &note = result.notes[size_t(noteOfNode[size_t(node)])];
    const bool tracking = trackPages;
    trackPages = false;
    buildContainer(node, note.blocks, Block::Kind::Paragraph);
    trackPages = tracking;
    finishBlocks(note.blocks);
    // The printed mark ("1", "*") opens the note's text, often raised and set close to it;
    // the book shows it as the link back.
    Block *first = FirstParagraph(note.blocks);
    if (!first)
        return;
    static const QRegularExpression noteMark("^([0-9]{1,4}|[*\\x{2020}\\x{2021}\\x{00A7}\\x{00B6}]{1,3}|[a-z]|[ivxlc]{1,6})[.)]?$");
    const QString leading = LeadingText(first->inlines);
    const auto reference = referenceMarks.find(noteOfNode[size_t(node)]);
    QString mark = reference != referenceMarks.end() && leading.trimmed().startsWith(reference->second) ? reference->second : QString();
    for (const Inline &item : first->inlines) {
        if (!mark.isEmpty())
            break;
        if (item.kind == Inline::Kind::PageBreak)
            continue;
        if (item.kind == Inline::Kind::Text && item.style.position == TextStyle::Position::Super)
            mark = item.text.trimmed();
        break;
    }
    if (!noteMark.match(mark).hasMatch())
        mark = leading.trimmed().section(' ', 0, 0);
    if (mark.isEmpty() || mark.size() >= InlineText(first->inlines).size() || !noteMark.match(mark).hasMatch())
        return;
    note.label = mark;
    RemoveLeadingText(first->inlines, leading.indexOf(mark) + mark.size());
}

int LastTextPage(const std::vector<Block> &blocks)
{
    int last = -1;
    for (const Block &block : blocks) {
        if (block.kind != Block::Kind::Note)
            last = std::max({last, block.page, LastTextPage(block.children)});
    }
    return last;
}

// Endnotes are printed after the text, on pages of their own; footnotes at the foot of the
// pages that refer to them.
void Builder::markEndnotes()
{
    const int lastTextPage = LastTextPage(result.blocks);
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        if (noteOfNode[i] >= 0)
            result.notes[size_t(noteOfNode[i])].endnote = lastTextPage >= 0 && startOf(int(i)).page > lastTextPage;
    }
}

// Puts pictures and frames that the tree lists ahead of where they stand in their place, joins
// lists the PDF splits, and joins captions to their figures and tables.
void Builder::finishBlocks(std::vector<Block> &blocks)
{
    PlaceFloatingBlocks(blocks);
    JoinListContinuations(blocks);
    for (size_t i = 0; i < blocks.size(); ++i) {
        Block &block = blocks[i];
        if ((block.kind != Block::Kind::Figure && block.kind != Block::Kind::Table) || !block.caption.empty())
            continue;
        if (i + 1 < blocks.size() && blocks[i + 1].kind == Block::Kind::Caption) {
            block.caption = std::move(blocks[i + 1].inlines);
            blocks.erase(blocks.begin() + qsizetype(i + 1));
        } else if (i > 0 && blocks[i - 1].kind == Block::Kind::Caption) {
            block.caption = std::move(blocks[i - 1].inlines);
            blocks.erase(blocks.begin() + qsizetype(i - 1));
            --i;
        }
    }
}

book::Book Builder::build()
{
    numberNotes();
    resolveLinks();
    findTextFrames();
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        if (noteOfNode[i] >= 0)
            buildNote(int(i));
    }
    for (const int root : tree.roots)
        buildBlock(root, result.blocks);
    finishBlocks(result.blocks);
    markEndnotes();
    // Pages after the last text (blank, or pictures only) still get their marks.
    const int pages = int(content.pages.size());
    if (lastPage < pages - 1) {
        Block tail;
        for (int page = lastPage + 1; page < pages; ++page) {
            Inline marker;
            marker.kind = Inline::Kind::PageBreak;
            marker.page = page;
            tail.inlines.push_back(marker);
        }
        result.blocks.push_back(std::move(tail));
        lastPage = pages - 1;
    }
    return std::move(result);
}

} // namespace

book::Book BuildBook(const StructureTree &tree, const DocumentContent &content, const std::map<int, LinkTarget> &linkTargets,
                     BookImages &images)
{
    return Builder(tree, content, linkTargets, images).build();
}
