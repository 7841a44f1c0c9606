#pragma once

#include <QString>

#include <vector>

// A heading as the table of contents lists it.
struct TocEntry {
    int level = 1; // 1-6
    QString title;
    QString href;
};

struct TocNode {
    QString title;
    QString href;
    std::vector<TocNode> children;
};

// Nests headings by level: each heading goes under the nearest heading before it with a
// smaller level, however many levels lie between them (h1 then h3 nests one deep).
std::vector<TocNode> NestHeadings(const std::vector<TocEntry> &headings);

// The depth of the deepest entry (1 for a flat list, 0 for none).
int TocDepth(const std::vector<TocNode> &nodes);
