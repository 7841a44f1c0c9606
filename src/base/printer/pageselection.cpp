/*
 * Turns a page selection into the ascending list of page numbers to print, first by clamping the
 * range to the document, then by keeping odd or even pages.
 */
#include "base/printer/pageselection.h"

#include <QtGlobal>

QList<int> SelectPages(int pageCount, const PageSelection &selection)
{
    // With 5 pages, from 2 to 9 and odd pages only, the range becomes 2..5 and the result is 3, 5.
    const int first = qMax(1, selection.fromPage.value_or(1));
    const int last = qMin(pageCount, selection.toPage.value_or(pageCount));
    QList<int> pages;
    for (int page = first; page <= last; ++page) {
        const bool odd = page % 2 == 1;
        if ((selection.pageType == PageSelection::PageType::OddPages && !odd)
            || (selection.pageType == PageSelection::PageType::EvenPages && odd))
            continue;
        pages.append(page);
    }
    return pages;
}
