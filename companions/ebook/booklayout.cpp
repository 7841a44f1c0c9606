/*
 * Decides how a built book is spread over XHTML files and where every heading, anchor, page break,
 * note and note reference ends up, so that links can be written before any file is. Planner first
 * splits the top-level blocks into sections at each top-level heading or once a size limit is
 * passed, then walks each section in order, recording a section and element id for everything
 * addressable. Notes are walked after the blocks of the section they were placed in, and endnotes
 * after the last section. BookLayout's href and contents then turn these places into relative
 * links and a nested table of contents.
 */
#include "booklayout.h"

namespace {

using book::Block;
using book::Inline;

// A file grows past this many characters of text only until its next top-level block.
constexpr qsizetype kSectionTextLimit = 120000;

// Counts characters of text, including those of nested inlines such as a link's children.
qsizetype TextSize(const std::vector<Inline> &inlines)
{
    qsizetype size = 0;
    for (const Inline &item : inlines)
        size += item.text.size() + TextSize(item.children);
    return size;
}

qsizetype TextSize(const Block &block)
{
    qsizetype size = TextSize(block.inlines) + TextSize(block.caption) + block.alt.size();
    for (const Block &child : block.children)
        size += TextSize(child);
    return size;
}

// Finds the shallowest level among headings that have visible text; 7, one past any heading level,
// means there are none, so no block opens a chapter.
int TopLevel(const std::vector<Block> &blocks)
{
    int level = 7;
    for (const Block &block : blocks) {
        if (block.kind == Block::Kind::Heading && !InlineText(block.inlines).isEmpty())
            level = std::min(level, block.level);
    }
    return level;
}

class Planner
{
public:
    explicit Planner(const book::Book &book) : book(book) { }

    // Vectors are sized first so that visit can index them by note, page, anchor and image number
    // as it goes.
    BookLayout plan()
    {
        layout.anchors.resize(size_t(book.anchorCount));
        layout.notes.resize(book.notes.size());
        layout.firstNoteRefs.resize(book.notes.size());
        layout.endnoteBacklinks.resize(book.notes.size());
        layout.pages.resize(size_t(book.pageLabels.size()));
        layout.imagesUsed.assign(book.images.size(), false);
        split();
        for (size_t s = 0; s < layout.sections.size(); ++s) {
            section = int(s);
            BookLayout::Section &current = layout.sections[s];
            for (size_t i = current.begin; i < current.end; ++i)
                visit(book.blocks[i]);
            // A note goes to the file of its first reference; its own notes' references are
            // placed once the note is.
            for (size_t n = 0; n < current.notes.size(); ++n) {
                for (const Block &block : book.notes[size_t(current.notes[n])].blocks)
                    visit(block);
            }
            // Only the last section walks endnotes, since every endnote is placed there.
            for (size_t n = 0; s + 1 == layout.sections.size() && n < current.endnotes.size(); ++n) {
                for (const Block &block : book.notes[size_t(current.endnotes[n])].blocks)
                    visit(block);
            }
            current.title = InlineText(firstHeadingIn(current));
            if (current.title.isEmpty())
                current.title = book.metadata.title;
        }
        return layout;
    }

private:
    // The size is checked before the block is added, so a file overshoots the limit by at most one
    // block: sizes 100000 and 30000 give 130000, and the third block starts a new file.
    void split()
    {
        const int top = TopLevel(book.blocks);
        qsizetype size = 0;
        auto open = [&](size_t begin) {
            BookLayout::Section next;
            next.begin = begin;
            next.end = begin;
            // Files are numbered from 1 and zero-padded to three digits, as in section-001.xhtml.
            next.file = QStringLiteral("section-%1.xhtml").arg(layout.sections.size() + 1, 3, 10, QLatin1Char('0'));
            layout.sections.push_back(next);
            size = 0;
        };
        open(0);
        for (size_t i = 0; i < book.blocks.size(); ++i) {
            const Block &block = book.blocks[i];
            const bool chapter = block.kind == Block::Kind::Heading && block.level == top;
            const bool full = size > kSectionTextLimit;
            // A section is never left empty: a top-level heading as the first block stays in the
            // first file.
            if ((chapter || full) && layout.sections.back().end > layout.sections.back().begin)
                open(i);
            layout.sections.back().end = i + 1;
            size += TextSize(block);
        }
    }

    std::vector<Inline> firstHeadingIn(const BookLayout::Section &s) const
    {
        for (size_t i = s.begin; i < s.end; ++i) {
            if (book.blocks[i].kind == Block::Kind::Heading)
                return book.blocks[i].inlines;
        }
        return {};
    }

    // Ids are given in walking order: headings get h1, h2 and so on, and an anchor on a heading
    // reuses that id instead of taking a<n>.
    void visit(const Block &block)
    {
        QString id;
        if (block.kind == Block::Kind::Heading) {
            id = QStringLiteral("h%1").arg(layout.headings.size() + 1);
            layout.headings.push_back({block.level, InlineText(block.inlines), {section, id}});
        }
        if (block.anchor >= 0 && block.anchor < int(layout.anchors.size())) {
            if (id.isEmpty())
                id = QStringLiteral("a%1").arg(block.anchor + 1);
            layout.anchors[size_t(block.anchor)] = {section, id};
        }
        if (!id.isEmpty())
            layout.blockIds.insert(&block, id);
        if (block.image >= 0 && block.image < int(layout.imagesUsed.size()))
            layout.imagesUsed[size_t(block.image)] = true;
        // A note still unplaced when its block is reached had no reference before it, so its
        // content is walked here.
        if (block.kind == Block::Kind::Note && block.note >= 0 && !layout.notes[size_t(block.note)].valid()) {
            // A note no reference points at stays where the document has it.
            for (const Block &child : book.notes[size_t(block.note)].blocks)
                visit(child);
        }
        visit(block.inlines);
        visit(block.caption);
        for (const Block &child : block.children)
            visit(child);
    }

    void visit(const std::vector<Inline> &inlines)
    {
        for (const Inline &item : inlines) {
            // Only a page's first break counts.
            if (item.kind == Inline::Kind::PageBreak && item.page >= 0 && item.page < int(layout.pages.size())
                && !layout.pages[size_t(item.page)].valid())
                layout.pages[size_t(item.page)] = {section, QStringLiteral("page-%1").arg(item.page + 1)};
            if (item.kind == Inline::Kind::Image && item.image >= 0 && item.image < int(layout.imagesUsed.size()))
                layout.imagesUsed[size_t(item.image)] = true;
            if (item.kind == Inline::Kind::NoteRef && item.note >= 0 && item.note < int(book.notes.size())
                && !book.notes[size_t(item.note)].blocks.empty()) {
                const size_t note = size_t(item.note);
                // Endnotes all go to the notes section at the end of the book.
                const bool endnote = book.notes[note].endnote;
                // The first reference fixes the note's home and queues it for plan() to walk after
                // that section's blocks.
                if (!layout.notes[note].valid()) {
                    const int home = endnote ? int(layout.sections.size()) - 1 : section;
                    layout.notes[note] = {home, QStringLiteral("note-%1").arg(note + 1)};
                    (endnote ? layout.sections.back().endnotes : layout.sections[size_t(section)].notes).push_back(item.note);
                }
                // References from other files link to a footnote there but have no way back;
                // an endnote links back to its first reference wherever that is.
                if (endnote && !layout.endnoteBacklinks[note].valid())
                    layout.endnoteBacklinks[note] = {section, QStringLiteral("ref-%1").arg(note + 1)};
                // Only references in the note's own file, or to an endnote, get ids: the first is
                // ref-3 for note 3, later ones ref-3-1, ref-3-2. Others get an empty id.
                if (layout.notes[note].section == section || endnote) {
                    QString id = QStringLiteral("ref-%1").arg(note + 1);
                    if (layout.firstNoteRefs[note].isEmpty())
                        layout.firstNoteRefs[note] = id;
                    else
                        id += QStringLiteral("-%1").arg(++extraRefs[note]);
                    layout.noteRefIds.insert(&item, id);
                } else {
                    layout.noteRefIds.insert(&item, QString());
                }
            }
            visit(item.children);
        }
    }

    const book::Book &book;
    BookLayout layout;
    int section = 0;
    // Counts references after the first, per note, for the numbered ids.
    QHash<size_t, int> extraRefs;
};

} // namespace

// Within the same section a bare fragment is enough; a place with no id links to the whole file.
QString BookLayout::href(const Place &place, int fromSection) const
{
    if (!place.valid())
        return {};
    const QString fragment = place.id.isEmpty() ? QString() : QLatin1Char('#') + place.id;
    return place.section == fromSection && !fragment.isEmpty() ? fragment : sections[size_t(place.section)].file + fragment;
}

// Passing -1 as the section makes every link name its file, because the contents are read from
// outside any section.
std::vector<TocNode> BookLayout::contents(const QString &bookTitle) const
{
    std::vector<TocEntry> entries;
    for (const Heading &heading : headings) {
        if (!heading.title.isEmpty())
            entries.push_back({heading.level, heading.title, href(heading.place, -1)});
    }
    std::vector<TocNode> toc = NestHeadings(entries);
    // A book with no titled heading still gets one entry, pointing at the first file.
    if (toc.empty() && !sections.empty())
        toc.push_back({bookTitle, sections.front().file, {}});
    return toc;
}

BookLayout LayOutBook(const book::Book &book)
{
    return Planner(book).plan();
}

// Only plain text and the text inside links is kept, with whitespace collapsed; images, page
// breaks and other kinds add nothing.
QString InlineText(const std::vector<book::Inline> &inlines)
{
    QString text;
    for (const book::Inline &item : inlines) {
        // A note's mark is no part of a heading's title.
        if (item.kind == book::Inline::Kind::Text)
            text += item.text;
        if (item.kind == book::Inline::Kind::Link)
            text += InlineText(item.children);
    }
    return text.simplified();
}
