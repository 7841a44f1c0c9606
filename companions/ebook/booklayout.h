#pragma once

#include "bookmodel.h"
#include "tableofcontents.h"

#include <QHash>
#include <QString>

#include <vector>

// Where each part of a book lands among its XHTML files: one file per top-level section
// (very long sections continue in a further file), and the ids that links, notes, the
// table of contents and the page list point at.
struct BookLayout {
    struct Section {
        size_t begin = 0; // top-level blocks [begin, end)
        size_t end = 0;
        QString file;     // "section-001.xhtml"
        QString title;
        std::vector<int> notes; // notes written at the end of this file, in order of first reference
        std::vector<int> endnotes; // the book's endnotes, in the last file's notes section
    };
    struct Place {
        int section = -1;
        QString id;
        bool valid() const { return section >= 0; }
    };
    struct Heading {
        int level = 1;
        QString title;
        Place place;
    };

    std::vector<Section> sections;
    std::vector<Heading> headings;          // in reading order
    QHash<const book::Block *, QString> blockIds;
    QHash<const book::Inline *, QString> noteRefIds;
    std::vector<Place> anchors;             // by anchor number
    std::vector<Place> notes;               // by note number; invalid: not written as a footnote
    std::vector<QString> firstNoteRefs;     // by note number: the reference its note links back to
    std::vector<Place> endnoteBacklinks;    // by note number: where an endnote's first reference stands
    std::vector<Place> pages;               // by page index
    std::vector<bool> imagesUsed;

    QString href(const Place &place, int fromSection) const;
    // The table of contents: the headings nested by level, or the book's title leading to
    // its first file when it has no headings.
    std::vector<TocNode> contents(const QString &bookTitle) const;
};

BookLayout LayOutBook(const book::Book &book);

// The plain text of inline content, as the table of contents and titles show it.
QString InlineText(const std::vector<book::Inline> &inlines);
