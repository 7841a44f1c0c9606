#include "tableofcontents.h"

std::vector<TocNode> NestHeadings(const std::vector<TocEntry> &headings)
{
    std::vector<TocNode> roots;
    // The open entries from the outermost in; each is the last child of the one before,
    // so adding a sibling never moves an entry the stack points at.
    std::vector<std::pair<int, TocNode *>> open;
    for (const TocEntry &heading : headings) {
        while (!open.empty() && open.back().first >= heading.level)
            open.pop_back();
        std::vector<TocNode> &siblings = open.empty() ? roots : open.back().second->children;
        siblings.push_back({heading.title, heading.href, {}});
        open.emplace_back(heading.level, &siblings.back());
    }
    return roots;
}

int TocDepth(const std::vector<TocNode> &nodes)
{
    int depth = 0;
    for (const TocNode &node : nodes)
        depth = std::max(depth, 1 + TocDepth(node.children));
    return depth;
}
