#include "floatingblocks.h"

namespace {

using book::Block;

// Tops closer than this (points) count as level: a picture set in a line starts a little
// above the line's text.
constexpr float kLevelTolerance = 1;

bool Known(const Block &block)
{
    return block.page >= 0 && block.top >= 0;
}

// Whether `block` starts above `other` in the printed layout.
bool StartsAbove(const Block &block, const Block &other)
{
    return block.page != other.page ? block.page < other.page : block.top < other.top - kLevelTolerance;
}

bool IsText(const Block &block)
{
    return !block.floating && Known(block);
}

// Whether some text after `at` on the floating block's page starts above it.
bool ListedAhead(const std::vector<Block> &blocks, size_t at)
{
    for (size_t i = at + 1; i < blocks.size(); ++i) {
        if (IsText(blocks[i]) && blocks[i].page == blocks[at].page && StartsAbove(blocks[i], blocks[at]))
            return true;
    }
    return false;
}

} // namespace

void PlaceFloatingBlocks(std::vector<Block> &blocks)
{
    std::vector<std::pair<size_t, Block>> misplaced; // with the index of the block that followed it
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].floating || !Known(blocks[i]) || !ListedAhead(blocks, i))
            continue;
        misplaced.emplace_back(i, std::move(blocks[i]));
        blocks.erase(blocks.begin() + qsizetype(i--));
    }
    for (size_t m = 0; m < misplaced.size(); ++m) {
        const size_t from = misplaced[m].first;
        Block &block = misplaced[m].second;
        // After the last text on its page that starts above it, and after the blocks placed there
        // before: the tree lists a line's pictures in their order.
        size_t to = from;
        for (size_t i = from; i < blocks.size(); ++i) {
            if (IsText(blocks[i]) && blocks[i].page == block.page && StartsAbove(blocks[i], block))
                to = i + 1;
        }
        while (to < blocks.size() && blocks[to].floating)
            ++to;
        blocks.insert(blocks.begin() + qsizetype(to), std::move(block));
        for (size_t later = m + 1; later < misplaced.size(); ++later)
            misplaced[later].first += misplaced[later].first >= to ? 1 : 0;
    }
}
