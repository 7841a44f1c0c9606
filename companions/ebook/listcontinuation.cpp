#include "listcontinuation.h"

#include "booklayout.h"
#include "listlabels.h"

namespace {

using book::Block;

// Start indents differ by rounding between an item and its second paragraph.
constexpr double kIndentTolerance = 0.05;

double FirstIndent(const Block &item)
{
    return item.children.empty() ? 0 : item.children.front().indent;
}

// The deepest last item of `list` whose text starts no further in than `indent`.
Block *ItemHolding(Block &list, double indent)
{
    Block *found = nullptr;
    for (Block *at = &list; at && at->kind == Block::Kind::List && !at->children.empty();) {
        Block &item = at->children.back();
        if (FirstIndent(item) > indent + kIndentTolerance)
            break;
        found = &item;
        at = item.children.empty() ? nullptr : &item.children.back();
    }
    return found;
}

bool Continues(const Block &list, const Block &next)
{
    if (next.kind != Block::Kind::List || list.ordered != next.ordered)
        return false;
    if (!list.ordered)
        return true;
    return list.numberType == next.numberType && next.start == NextListNumber(list);
}

// The text of a block that is nothing but a list label; empty otherwise.
QString LabelParagraph(const Block &block)
{
    if (block.kind != Block::Kind::Paragraph)
        return {};
    const QString text = InlineText(block.inlines);
    return ParseListLabel(text).kind == ListLabel::Kind::None ? QString() : text;
}

} // namespace

void TakeLabelParagraphs(std::vector<Block> &items, std::vector<QString> &labels)
{
    labels.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::vector<Block> &body = items[i].children;
        const QString label = body.empty() ? QString() : LabelParagraph(body.front());
        if (label.isEmpty() || !labels[i].isEmpty())
            continue;
        if (body.size() > 1) {
            labels[i] = label;
            body.erase(body.begin());
        } else if (i + 1 < items.size() && labels[i + 1].isEmpty() && !items[i + 1].children.empty()
                   && LabelParagraph(items[i + 1].children.front()).isEmpty()) {
            // Items that are all numbers ("5", "10") are a list of numbers, not of labels.
            labels[i + 1] = label;
            items.erase(items.begin() + qsizetype(i));
            labels.erase(labels.begin() + qsizetype(i));
            --i;
        }
    }
}

int NextListNumber(const Block &list)
{
    int number = list.start; // the number of the item in turn
    for (const Block &item : list.children)
        number = item.value.value_or(number) + 1;
    return number;
}

void JoinListContinuations(std::vector<Block> &blocks)
{
    for (size_t i = 1; i < blocks.size(); ++i) {
        Block &list = blocks[i - 1];
        if (list.kind != Block::Kind::List)
            continue;
        Block &next = blocks[i];
        if (next.kind == Block::Kind::Paragraph && next.indent > kIndentTolerance) {
            if (Block *item = ItemHolding(list, next.indent)) {
                item->children.push_back(std::move(next));
                blocks.erase(blocks.begin() + qsizetype(i--));
            }
            continue;
        }
        if (Continues(list, next)) {
            for (Block &item : next.children)
                list.children.push_back(std::move(item));
            blocks.erase(blocks.begin() + qsizetype(i--));
        }
    }
}
