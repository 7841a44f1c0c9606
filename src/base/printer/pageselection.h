#pragma once

#include <QList>

#include <optional>

// Which pages of a document a print takes: a range, then odd or even page numbers only.
struct PageSelection {
    enum class PageType { AllPages = 0, OddPages = 1, EvenPages = 2 };

    PageType pageType = PageType::AllPages;
    std::optional<int> fromPage;
    std::optional<int> toPage;

    // Every page of any document, whatever its length.
    bool takesEveryPage() const { return pageType == PageType::AllPages && !fromPage && !toPage; }
};

// The pages (1-based, ascending) of a document of pageCount pages that the selection takes:
// the range, clamped to the document (a missing end means the document's first or last
// page), then odd or even page numbers only. Empty when no page remains, as for an
// inverted range.
QList<int> SelectPages(int pageCount, const PageSelection &selection);
