#include "inlinecollector.h"

#include "booklayout.h"
#include "wordgaps.h"

#include <QRegularExpression>

#include <cmath>

using book::Block;
using book::Inline;
using book::TextStyle;

namespace {

// Text whose baseline lies within this share of the font size of the text before is on the
// same line; raised and lowered text (superscripts, subscripts) stays well inside it.
constexpr float kSameLineShare = 0.6f;
// Text smaller than this share of its line's main size, set off its baseline, is raised or
// lowered (a superscript, a subscript) ...
constexpr float kSmallTextShare = 0.85f;
// ... when its baseline moves up by more than this share of the line's size ...
constexpr float kRaisedShare = 0.15f;
// ... or down by more than this one (subscripts drop less far than superscripts rise).
constexpr float kLoweredShare = 0.08f;

QString PlainText(const Inline &item)
{
    QString text = item.text;
    for (const Inline &child : item.children)
        text += PlainText(child);
    return text;
}

// A note reference shows its text; links and text keep theirs with blanks collapsed.
void FinishInlines(std::vector<Inline> &inlines)
{
    for (Inline &item : inlines) {
        if (item.kind == Inline::Kind::NoteRef && !item.children.empty()) {
            QString text;
            for (const Inline &child : item.children)
                text += PlainText(child);
            item.text = text.simplified();
            item.children.clear();
        }
        if (item.kind == Inline::Kind::Text) {
            static const QRegularExpression blanks("\\s{2,}");
            item.text.replace(QChar(0xAD), QString()).replace(blanks, QStringLiteral(" "));
        }
        FinishInlines(item.children);
    }
    // Note references whose text came out empty keep a number.
    for (Inline &item : inlines) {
        if (item.kind == Inline::Kind::NoteRef && item.text.isEmpty())
            item.text = QString::number(item.note + 1);
    }
}

bool SameDestination(const Inline &a, const Inline &b)
{
    return a.kind == Inline::Kind::Link && b.kind == Inline::Kind::Link && a.url == b.url && a.target == b.target;
}

// A link the word processor wrote in pieces, one for each line (or page) it runs over, is one
// link: the link before `into`'s end, when only blanks and page marks follow it, leads to
// the same place as `link` and takes those blanks and marks in.
Inline *ContinuedLink(std::vector<Inline> &into, const Inline &link)
{
    size_t i = into.size();
    while (i > 0 && ((into[i - 1].kind == Inline::Kind::Text && !HasVisibleText(into[i - 1].text)) || into[i - 1].kind == Inline::Kind::PageBreak))
        --i;
    if (i == 0 || !SameDestination(into[i - 1], link))
        return nullptr;
    Inline &continued = into[i - 1];
    for (size_t j = i; j < into.size(); ++j)
        continued.children.push_back(std::move(into[j]));
    into.erase(into.begin() + qsizetype(i), into.end());
    return &into.back();
}

// Whether all the visible text of the inlines is marked with one language, `language` once found.
bool CommonLanguage(const std::vector<Inline> &inlines, std::optional<QString> &language)
{
    for (const Inline &item : inlines) {
        if (item.kind == Inline::Kind::Text && HasVisibleText(item.text)) {
            if (!language)
                language = item.style.language;
            else if (*language != item.style.language)
                return false;
        }
        if (!CommonLanguage(item.children, language))
            return false;
    }
    return true;
}

void ClearLanguage(std::vector<Inline> &inlines, const QString &language)
{
    for (Inline &item : inlines) {
        if (item.style.language == language)
            item.style.language.clear();
        ClearLanguage(item.children, language);
    }
}

// The first and the last glyph run an element draws, in the tree's order.
void DrawnRuns(const StructureTree &tree, const DocumentContent &content, int node, const TextPiece *&firstRun,
                      const TextPiece *&lastRun)
{
    for (const StructureKid &kid : tree.nodes[size_t(node)].kids) {
        if (kid.node >= 0) {
            DrawnRuns(tree, content, kid.node, firstRun, lastRun);
        } else if (const MarkedContent *marked = content.find(kid.content); marked && !marked->pieces.empty()) {
            if (!firstRun)
                firstRun = &marked->pieces.front();
            lastRun = &marked->pieces.back();
        }
    }
}

} // namespace

void InlineCollector::addContent(const StructureContent &c, const TextStyle &style)
{
    if (const MarkedContent *marked = source.documentContent().find(c)) {
        for (const TextPiece &piece : marked->pieces)
            addPiece(piece, style);
    }
}

void InlineCollector::addNode(int node, TextStyle style)
{
    const StructureNode &n = source.structureTree().nodes[size_t(node)];
    if (!n.lang.isEmpty())
        style.language = n.lang;
    if (!n.actualText.isEmpty()) {
        addReplacement(node, n.actualText, style);
        return;
    }
    const Role role = RoleOf(n.type);
    if (role == Role::Skip)
        return;
    if (n.type == "Code")
        style.code = true;
    else if (n.type == "Strong")
        style.bold = true;
    else if (n.type == "Em")
        style.italic = true;
    if (n.baselineShift > 0)
        style.position = TextStyle::Position::Super;
    else if (n.baselineShift < 0)
        style.position = TextStyle::Position::Sub;

    if (role == Role::Note) {
        // A note standing inline in the text: its reference goes here, the note itself to the book's notes.
        if (std::optional<Inline> reference = source.noteReferenceOf(node))
            flat.push_back({Flat::Mark::Item, std::move(*reference)});
        return;
    }
    if (role == Role::Figure) {
        const int image = source.inlineImageOf(node);
        if (image >= 0) {
            Flat item;
            item.item.kind = Inline::Kind::Image;
            item.item.image = image;
            item.item.text = n.alt;
            flat.push_back(item);
            return;
        }
    }
    std::optional<Inline> link = source.linkOf(node);
    if (link)
        flat.push_back({Flat::Mark::Open, std::move(*link)});
    for (const StructureKid &kid : n.kids) {
        if (kid.node >= 0)
            addNode(kid.node, style);
        else
            addContent(kid.content, style);
    }
    if (link)
        flat.push_back({Flat::Mark::Close, {}});
}

bool InlineCollector::empty() const
{
    for (const Flat &f : flat) {
        if (f.mark != Flat::Mark::Item)
            continue;
        if (f.item.kind == Inline::Kind::Image || f.item.kind == Inline::Kind::NoteRef
            || (f.item.kind == Inline::Kind::Text && HasVisibleText(f.item.text)))
            return false;
    }
    return true;
}

std::vector<Inline> InlineCollector::take()
{
    std::vector<Inline> out;
    std::vector<std::vector<Inline> *> stack{&out};
    for (Flat &f : flat) {
        if (f.mark == Flat::Mark::Open) {
            std::vector<Inline> &into = *stack.back();
            Inline *opened = ContinuedLink(into, f.item);
            if (!opened) {
                into.push_back(f.item);
                opened = &into.back();
            }
            stack.push_back(&opened->children);
        } else if (f.mark == Flat::Mark::Close) {
            if (stack.size() > 1)
                stack.pop_back();
        } else {
            std::vector<Inline> &into = *stack.back();
            if (f.item.kind == Inline::Kind::Text && !into.empty() && into.back().kind == Inline::Kind::Text
                && into.back().style == f.item.style)
                into.back().text += f.item.text;
            else
                into.push_back(std::move(f.item));
        }
    }
    flat.clear();
    FinishInlines(out);
    return out;
}

Block InlineCollector::takeBlock(Block::Kind kind, int node)
{
    Block block;
    block.kind = kind;
    block.page = first.page;
    block.top = first.top;
    block.inlines = take();
    // A language all its text shares is the block's own; its passages in others keep theirs.
    std::optional<QString> language;
    if (CommonLanguage(block.inlines, language) && language && !language->isEmpty())
        block.language = *language;
    else if (node >= 0)
        block.language = source.structureTree().nodes[size_t(node)].lang;
    if (!block.language.isEmpty())
        ClearLanguage(block.inlines, block.language);
    block.rightToLeft = InlineText(block.inlines).isRightToLeft();
    return block;
}

// The last text item, where a line's end is joined to the next line.
Inline *InlineCollector::lastText()
{
    for (auto it = flat.rbegin(); it != flat.rend(); ++it) {
        if (it->mark == Flat::Mark::Item && it->item.kind == Inline::Kind::Text)
            return &it->item;
        if (it->mark == Flat::Mark::Item && it->item.kind != Inline::Kind::PageBreak)
            return nullptr;
    }
    return nullptr;
}

// A blank goes before any link that just opened, so that links do not start with one.
void InlineCollector::insertSeparator(const QString &separator, const TextStyle &style)
{
    if (separator.isEmpty())
        return;
    Inline *last = lastText();
    // A blank between passages in two languages belongs to neither.
    const bool betweenLanguages = last && last->style.language != style.language;
    if (last && !betweenLanguages && flat.back().mark == Flat::Mark::Item && &flat.back().item == last) {
        last->text += separator;
        return;
    }
    auto at = flat.end();
    while (at != flat.begin() && std::prev(at)->mark == Flat::Mark::Open)
        --at;
    Flat item;
    item.item.text = separator;
    item.item.style = style;
    if (betweenLanguages)
        item.item.style.language.clear();
    flat.insert(at, item);
}

// An element's replacement text (a soft hyphen, a ligature spelled out) stands where its
// glyphs were drawn, from the first to the last on that line, or runs on from the text
// before when nothing was.
void InlineCollector::addReplacement(int node, const QString &text, const TextStyle &style)
{
    TextPiece piece;
    const TextPiece *firstRun = nullptr;
    const TextPiece *lastRun = nullptr;
    DrawnRuns(source.structureTree(), source.documentContent(), node, firstRun, lastRun);
    if (firstRun) {
        piece = *firstRun;
        if (lastRun->page == firstRun->page && std::abs(lastRun->baseline - firstRun->baseline) < kSameLineShare * firstRun->size)
            piece.right = std::max(piece.right, lastRun->right);
    } else if (cursor.valid) {
        piece.page = cursor.page;
        piece.baseline = cursor.baseline;
        piece.size = cursor.size;
        piece.left = piece.right = cursor.right;
    } else {
        return;
    }
    piece.text = text;
    addPiece(piece, style);
}

void InlineCollector::markPagesUpTo(int page)
{
    for (int p = source.startPagesUpTo(page); p <= page; ++p) {
        Flat marker;
        marker.item.kind = Inline::Kind::PageBreak;
        marker.item.page = p;
        flat.push_back(marker);
    }
}

void InlineCollector::addPiece(const TextPiece &piece, TextStyle style)
{
    if (!HasVisibleText(piece.text)) {
        if (cursor.valid && !piece.text.isEmpty())
            insertSeparator(QStringLiteral(" "), style);
        return;
    }
    style.bold = style.bold || piece.font.bold;
    style.italic = style.italic || piece.font.italic;
    style.code = style.code || piece.font.monospace;

    const QString &text = piece.text;
    const bool rightToLeft = text.isRightToLeft();
    if (cursor.valid) {
        const float size = std::max(cursor.size, piece.size);
        // Right-to-left text goes on leftwards along its line.
        const bool onwards = rightToLeft && cursor.rightToLeft ? piece.right <= cursor.left + kBackStepShare * size
                                                               : piece.left >= cursor.right - kBackStepShare * size;
        const bool sameLine = piece.page == cursor.page && std::abs(piece.baseline - cursor.baseline) < kSameLineShare * size && onwards;
        if (sameLine) {
            const float gap = rightToLeft && cursor.rightToLeft ? cursor.left - piece.right : piece.left - cursor.right;
            Inline *last = lastText();
            if (IsWordGap(gap, std::max(cursor.spacing, piece.spacing), std::min(cursor.size, piece.size), last ? QStringView(last->text) : QStringView(), text))
                insertSeparator(QStringLiteral(" "), style);
            if (style.position == TextStyle::Position::Baseline && piece.size < kSmallTextShare * cursor.lineSize) {
                const float raised = cursor.lineBaseline - piece.baseline;
                if (raised > kRaisedShare * cursor.lineSize)
                    style.position = TextStyle::Position::Super;
                else if (raised < -kLoweredShare * cursor.lineSize)
                    style.position = TextStyle::Position::Sub;
            }
        } else if (Inline *last = lastText()) {
            const LineJoin join = JoinLines(last->text, text, source.documentContent().words);
            last->text.chop(join.dropFromEnd);
            insertSeparator(join.separator, style);
        } else {
            insertSeparator(QStringLiteral(" "), style);
        }
        if (!sameLine) {
            cursor.lineBaseline = piece.baseline;
            cursor.lineSize = piece.size;
        }
    } else {
        first = {piece.page, piece.baseline - piece.size};
        cursor.lineBaseline = piece.baseline;
        cursor.lineSize = piece.size;
    }
    if (style.position == TextStyle::Position::Baseline && piece.size >= kSmallTextShare * cursor.lineSize) {
        cursor.lineBaseline = piece.baseline;
        cursor.lineSize = piece.size;
    }
    cursor.valid = true;
    cursor.page = piece.page;
    cursor.baseline = piece.baseline;
    cursor.left = piece.left;
    cursor.right = piece.right;
    cursor.size = piece.size;
    cursor.spacing = piece.spacing;
    cursor.rightToLeft = rightToLeft;

    markPagesUpTo(piece.page);
    Flat item;
    item.item.text = text;
    item.item.style = style;
    flat.push_back(item);
}
