/*
 * Writes the book's XHTML: one content document per layout section, plus the navigation document.
 * SectionWriter walks a section's blocks in order, recursing through lists, tables, quotes and
 * notes, and appends escaped markup to one string. It takes ids, hrefs and the places of notes and
 * pages from the BookLayout, which must already be built for this same book. Footnotes follow the
 * section's blocks, and endnotes come last in a list of their own. XmlEscaped is the one escaping
 * step for text and attribute values, and XhtmlHead opens every document.
 */
#include "xhtmlwriter.h"

#include "accessibility.h"
#include "tableofcontents.h"

#include <QFileInfo>
#include <QUrl>

namespace {

using book::Block;
using book::Inline;
using book::TextStyle;

bool IsXmlCharacter(char32_t c)
{
    // These are the characters XML 1.0 allows; XmlEscaped drops everything else, such as U+0001 or
    // U+FFFE, rather than write a document a reader would reject.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Links that leave the book keep only what a reader can open; anything else (a relative
// path into the printer's folder, a script) stays plain text.
QString OutsideHref(const QString &url)
{
    // fromUserInput can supply a missing scheme, so a bare host name becomes an http link. An
    // empty result leaves the link's children as plain text.
    const QUrl parsed = QUrl::fromUserInput(url.trimmed());
    static const QStringList schemes{"http", "https", "mailto", "ftp", "tel"};
    if (!parsed.isValid() || !schemes.contains(parsed.scheme().toLower()))
        return {};
    // toEncoded percent-encodes, so the result is ASCII; it is still escaped where it is written.
    return QString::fromLatin1(parsed.toEncoded());
}

class SectionWriter
{
public:
    SectionWriter(const book::Book &book, const BookLayout &layout, int section)
        : book(book), layout(layout), section(section), blockLanguage(book.metadata.language)
    {
    }

    QByteArray write()
    {
        // The section index must be valid. The blocks from begin up to, but not including, end are
        // written at the top level with flow on.
        const BookLayout::Section &s = layout.sections[size_t(section)];
        out += XhtmlHead(book.metadata.language, s.title, "style.css");
        for (size_t i = s.begin; i < s.end; ++i)
            writeBlock(book.blocks[i], true);
        for (const int note : s.notes)
            writeFootnote(note);
        // The endnotes heading carries a fixed id; since this element is written at most once per
        // document, the id stays unique.
        if (!s.endnotes.empty()) {
            out += QStringLiteral("<section epub:type=\"endnotes\" role=\"doc-endnotes\" aria-labelledby=\"endnotes-title\">\n"
                                  "<h2 id=\"endnotes-title\">Notes</h2>\n<ol class=\"endnotes\">\n");
            for (const int note : s.endnotes)
                writeEndnote(note);
            out += QStringLiteral("</ol>\n</section>\n");
        }
        out += QStringLiteral("</body>\n</html>\n");
        // The output is encoded as UTF-8 to match the encoding the head declares.
        return out.toUtf8();
    }

private:
    QString idAttribute(const Block &block) const
    {
        // Ids are looked up by the block's address, so the layout must have been built over this
        // very book object. A block without an id gets no attribute.
        const QString id = layout.blockIds.value(&block);
        return id.isEmpty() ? QString() : QStringLiteral(" id=\"%1\"").arg(id);
    }

    // A block in a language other than the book's says so; right-to-left text says that too.
    QString textAttributes(const Block &block) const
    {
        QString attributes;
        // The comparison ignores case, so "en-us" inside an "en-US" book adds nothing.
        if (!block.language.isEmpty() && block.language.compare(book.metadata.language, Qt::CaseInsensitive) != 0)
            attributes += LanguageAttributes(block.language);
        if (block.rightToLeft)
            attributes += QStringLiteral(" dir=\"rtl\"");
        return attributes;
    }

    static QString LanguageAttributes(const QString &language)
    {
        return QStringLiteral(" lang=\"%1\" xml:lang=\"%1\"").arg(XmlEscaped(language));
    }

    // Writes page marks that open a block's text before the block, where the flow allows it.
    size_t writeLeadingPageBreaks(const std::vector<Inline> &inlines, bool flow)
    {
        size_t i = 0;
        // Page marks that lead the text go before the element's opening tag, keeping the mark
        // outside the paragraph. The return value is the index of the first inline left to write.
        // With flow off nothing is written and 0 is returned.
        while (flow && i < inlines.size() && inlines[i].kind == Inline::Kind::PageBreak)
            writeInline(inlines[i++], false);
        return i;
    }

    bool hasContent(const std::vector<Inline> &inlines, size_t from) const
    {
        // Anything that is not text (a link, note reference, page mark or image), text with
        // visible characters, or text with children counts as content. A paragraph of blanks alone
        // is not written at all.
        for (size_t i = from; i < inlines.size(); ++i) {
            const Inline &item = inlines[i];
            if (item.kind != Inline::Kind::Text || !item.text.trimmed().isEmpty() || !item.children.empty())
                return true;
        }
        return false;
    }

    void writeInlines(const std::vector<Inline> &inlines, size_t from, bool inLink)
    {
        // Blanks at the start and end of a block are the layout's, not the text's.
        size_t last = inlines.size();
        // Trailing runs of blanks are dropped, and the first text that writes anything has its
        // leading blanks trimmed. started turns true on the first non-empty text or on any inline
        // but a page mark, so a leading page mark does not stop the trim: [PageBreak, " Hello"]
        // gives the mark, then "Hello".
        while (last > from && inlines[last - 1].kind == Inline::Kind::Text && inlines[last - 1].text.trimmed().isEmpty())
            --last;
        bool started = false;
        for (size_t i = from; i < last; ++i) {
            const Inline &item = inlines[i];
            if (item.kind == Inline::Kind::Text) {
                const QString text = started ? item.text : LeftTrimmed(item.text);
                writeText(text, item.style, i + 1 == last);
                started = started || !text.isEmpty();
            } else {
                writeInline(item, inLink);
                started = started || item.kind != Inline::Kind::PageBreak;
            }
        }
    }

    static QString LeftTrimmed(const QString &text)
    {
        qsizetype i = 0;
        while (i < text.size() && text[i].isSpace())
            ++i;
        return text.mid(i);
    }

    void writeText(QString text, const TextStyle &style, bool lastInBlock)
    {
        // Only the block's last run loses its trailing blanks; blanks between runs are kept.
        if (lastInBlock) {
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
        }
        if (text.isEmpty())
            return;
        QString open, close;
        auto wrap = [&](const char *tag) {
            open += QStringLiteral("<%1>").arg(QLatin1String(tag));
            close.prepend(QStringLiteral("</%1>").arg(QLatin1String(tag)));
        };
        // Tags nest in the order code, strong, em, then sup or sub, and close in reverse: bold
        // italic text becomes <strong><em>x</em></strong>. A run of only blanks is written without
        // any tags.
        const bool styled = !text.trimmed().isEmpty();
        if (styled && style.code)
            wrap("code");
        if (styled && style.bold)
            wrap("strong");
        if (styled && style.italic)
            wrap("em");
        if (styled && style.position == TextStyle::Position::Super)
            wrap("sup");
        if (styled && style.position == TextStyle::Position::Sub)
            wrap("sub");
        // The language is compared with that of the enclosing paragraph, not the book's. When they
        // differ the span goes outermost, around all the other tags.
        if (styled && !style.language.isEmpty() && style.language.compare(blockLanguage, Qt::CaseInsensitive) != 0) {
            open.prepend(QStringLiteral("<span%1>").arg(LanguageAttributes(style.language)));
            close += QStringLiteral("</span>");
        }
        out += open + XmlEscaped(text) + close;
    }

    void writeInline(const Inline &item, bool inLink)
    {
        switch (item.kind) {
        case Inline::Kind::Text:
            writeText(item.text, item.style, false);
            break;
        case Inline::Kind::Link: {
            QString href;
            // An internal anchor is tried first; a target out of range falls back to the outside
            // URL.
            if (item.target >= 0 && item.target < int(layout.anchors.size()))
                href = layout.href(layout.anchors[size_t(item.target)], section);
            else if (!item.url.isEmpty())
                href = OutsideHref(item.url);
            // Inside another link the inner one writes only its children, because an a element
            // must not hold another a.
            const bool linked = !inLink && !href.isEmpty();
            if (linked)
                out += QStringLiteral("<a href=\"%1\">").arg(XmlEscaped(href));
            writeInlines(item.children, 0, inLink || linked);
            if (linked)
                out += QStringLiteral("</a>");
            break;
        }
        case Inline::Kind::NoteRef: {
            // A note reference becomes a link only when the layout placed its note. Otherwise, or
            // inside a link, the reference's label is written as plain superscript.
            const bool written = item.note >= 0 && item.note < int(layout.notes.size()) && layout.notes[size_t(item.note)].valid();
            if (!written || inLink) {
                out += QStringLiteral("<sup>%1</sup>").arg(XmlEscaped(item.text));
                break;
            }
            const QString id = layout.noteRefIds.value(&item);
            out += QStringLiteral("<sup><a epub:type=\"noteref\" role=\"doc-noteref\"%1 href=\"%2\">%3</a></sup>")
                       .arg(id.isEmpty() ? QString() : QStringLiteral(" id=\"%1\"").arg(id),
                            XmlEscaped(layout.href(layout.notes[size_t(item.note)], section)), XmlEscaped(item.text));
            break;
        }
        case Inline::Kind::PageBreak:
            // A page mark is written only in the section that owns that page, so each page id
            // occurs once in the book. Its label comes from pageLabels, else the page number from
            // 1 (page 0 gives "1").
            if (item.page >= 0 && item.page < int(layout.pages.size()) && layout.pages[size_t(item.page)].section == section) {
                const QString label = item.page < book.pageLabels.size() ? book.pageLabels[item.page] : QString::number(item.page + 1);
                out += QStringLiteral("<span epub:type=\"pagebreak\" role=\"doc-pagebreak\" id=\"%1\" aria-label=\"%2\"></span>")
                           .arg(layout.pages[size_t(item.page)].id, XmlEscaped(label));
            }
            break;
        case Inline::Kind::Image:
            // An image index out of range writes nothing.
            if (item.image >= 0 && item.image < int(book.images.size()))
                out += QStringLiteral("<img src=\"%1\"%2/>").arg(imageHref(item.image), AltAttribute(item.text));
            break;
        }
    }

    // Only the file name of the image is kept, under images/, whatever folder it sits in during
    // the build.
    QString imageHref(int image) const { return QStringLiteral("images/") + QFileInfo(book.images[size_t(image)].file).fileName(); }

    void writeParagraph(const char *tag, const QString &attributes, const Block &block, bool flow)
    {
        const std::vector<Inline> &inlines = block.inlines;
        const size_t from = writeLeadingPageBreaks(inlines, flow);
        if (!hasContent(inlines, from))
            return;
        // blockLanguage holds the paragraph's language while its inlines are written, so writeText
        // can compare run languages with it, and is reset afterwards.
        out += QStringLiteral("<%1%2%3>").arg(QLatin1String(tag), attributes, textAttributes(block));
        blockLanguage = block.language.isEmpty() ? book.metadata.language : block.language;
        writeInlines(inlines, from, false);
        blockLanguage = book.metadata.language;
        out += QStringLiteral("</%1>\n").arg(QLatin1String(tag));
    }

    // A list item or table cell holding a single paragraph carries its text directly.
    void writeBlockContent(const std::vector<Block> &children)
    {
        size_t from = 0;
        // A child list is bare when it starts with a paragraph and holds no other paragraph. For
        // example, [P, List] writes the P's text directly and then the list, while [P, P] writes
        // both as <p>.
        const bool bare = !children.empty() && children.front().kind == Block::Kind::Paragraph
            && std::none_of(children.begin() + 1, children.end(), [](const Block &b) { return b.kind == Block::Kind::Paragraph; });
        if (bare) {
            writeInlines(children.front().inlines, 0, false);
            from = 1;
        }
        for (size_t i = from; i < children.size(); ++i)
            writeBlock(children[i], true);
    }

    void writeBlock(const Block &block, bool flow)
    {
        switch (block.kind) {
        case Block::Kind::Heading: {
            // The level is clamped, so level 0 gives h1 and level 9 gives h6.
            const int level = std::clamp(block.level, 1, 6);
            const QString tag = QStringLiteral("h%1").arg(level);
            writeParagraph(tag.toLatin1().constData(), idAttribute(block), block, flow);
            break;
        }
        case Block::Kind::Paragraph:
            writeParagraph("p", idAttribute(block), block, flow);
            break;
        case Block::Kind::Caption:
            writeParagraph("p", idAttribute(block) + QStringLiteral(" class=\"caption\""), block, flow);
            break;
        case Block::Kind::List: {
            QString attributes = idAttribute(block);
            // start is omitted when it is 1 and type when it is '1', since those are the list
            // defaults.
            if (block.ordered && block.start != 1)
                attributes += QStringLiteral(" start=\"%1\"").arg(block.start);
            if (block.ordered && block.numberType != QLatin1Char('1'))
                attributes += QStringLiteral(" type=\"%1\"").arg(block.numberType);
            const char *tag = block.ordered ? "ol" : "ul";
            out += QStringLiteral("<%1%2>\n").arg(QLatin1String(tag), attributes);
            for (const Block &item : block.children) {
                // An item's own value is written only in ordered lists.
                out += item.value && block.ordered ? QStringLiteral("<li value=\"%1\"%2>").arg(*item.value).arg(idAttribute(item))
                                                   : QStringLiteral("<li%1>").arg(idAttribute(item));
                writeBlockContent(item.children);
                out += QStringLiteral("</li>\n");
            }
            out += QStringLiteral("</%1>\n").arg(QLatin1String(tag));
            break;
        }
        case Block::Kind::ListItem:
            writeBlockContent(block.children);
            break;
        case Block::Kind::Table:
            writeTable(block);
            break;
        case Block::Kind::TableRow:
        case Block::Kind::TableCell:
            writeBlockContent(block.children);
            break;
        case Block::Kind::Figure: {
            // A figure without a valid image writes nothing, not even its caption.
            if (block.image < 0 || block.image >= int(book.images.size()))
                break;
            // Without alternate text the caption names the picture; without either the
            // picture says it has no description rather than pass for decoration.
            const bool captioned = !InlineText(block.caption).trimmed().isEmpty();
            // The counter belongs to this writer, so caption ids are unique within one document.
            // It advances even for figures whose caption gets no id.
            const QString captionId = QStringLiteral("figure-caption-%1").arg(++captions);
            // Given alt text, that text is used. With no alt text but a caption, the caption
            // labels the image. With neither, AltAttribute writes the placeholder text.
            const QString name = !block.alt.trimmed().isEmpty() || !captioned ? AltAttribute(block.alt)
                                                                               : QStringLiteral(" aria-labelledby=\"%1\"").arg(captionId);
            out += QStringLiteral("<figure%1><img src=\"%2\"%3/>").arg(idAttribute(block), imageHref(block.image), name);
            if (!block.caption.empty()) {
                out += captioned ? QStringLiteral("<figcaption id=\"%1\">").arg(captionId) : QStringLiteral("<figcaption>");
                writeInlines(block.caption, 0, false);
                out += QStringLiteral("</figcaption>");
            }
            out += QStringLiteral("</figure>\n");
            break;
        }
        case Block::Kind::Quote:
            out += QStringLiteral("<blockquote%1>\n").arg(idAttribute(block));
            for (const Block &child : block.children)
                writeBlock(child, true);
            out += QStringLiteral("</blockquote>\n");
            break;
        case Block::Kind::Note:
            // A note nothing refers to is written where it stands, as ordinary text.
            if (block.note >= 0 && block.note < int(book.notes.size()) && !layout.notes[size_t(block.note)].valid()
                && !book.notes[size_t(block.note)].blocks.empty()) {
                out += QStringLiteral("<div class=\"note\">\n");
                for (const Block &child : book.notes[size_t(block.note)].blocks)
                    writeBlock(child, true);
                out += QStringLiteral("</div>\n");
            }
            break;
        }
    }

    void writeTable(const Block &table)
    {
        out += QStringLiteral("<table%1>\n").arg(idAttribute(table));
        if (!table.caption.empty()) {
            out += QStringLiteral("<caption>");
            writeInlines(table.caption, 0, false);
            out += QStringLiteral("</caption>\n");
        }
        // A row counts as a header row when it is flagged itself or every one of its cells is; a
        // row with no cells passes the all_of test.
        auto isHeaderRow = [](const Block &row) {
            return row.header || std::all_of(row.children.begin(), row.children.end(), [](const Block &cell) { return cell.header; });
        };
        size_t headerRows = 0;
        // Header rows are counted only from the top, and the last row never counts, so a table
        // keeps at least one body row: three header rows give a two-row thead.
        while (headerRows < table.children.size() && headerRows + 1 < table.children.size() && isHeaderRow(table.children[headerRows]))
            ++headerRows;
        for (size_t r = 0; r < table.children.size(); ++r) {
            if (r == 0 && headerRows > 0)
                out += QStringLiteral("<thead>\n");
            if (r == headerRows)
                out += QStringLiteral("<tbody>\n");
            out += QStringLiteral("<tr>");
            for (const Block &cell : table.children[r].children) {
                const bool header = cell.header || r < headerRows;
                QString attributes = idAttribute(cell);
                if (cell.colSpan > 1)
                    attributes += QStringLiteral(" colspan=\"%1\"").arg(cell.colSpan);
                if (cell.rowSpan > 1)
                    attributes += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan);
                if (header) {
                    // An explicit Row scope gives "row". An explicit Column scope, or a cell in
                    // the header rows, gives "col". A header cell in the body with no scope gets
                    // no scope attribute.
                    const QString scope = cell.scope == "Row" ? QStringLiteral("row") : cell.scope == "Column" || r < headerRows ? QStringLiteral("col") : QString();
                    if (!scope.isEmpty())
                        attributes += QStringLiteral(" scope=\"%1\"").arg(scope);
                }
                out += QStringLiteral("<%1%2>").arg(header ? "th" : "td", attributes);
                writeBlockContent(cell.children);
                out += QStringLiteral("</%1>").arg(header ? "th" : "td");
            }
            out += QStringLiteral("</tr>\n");
            if (r + 1 == headerRows)
                out += QStringLiteral("</thead>\n");
        }
        // A table with no rows writes neither thead nor tbody, only its caption inside the table
        // element.
        if (headerRows < table.children.size())
            out += QStringLiteral("</tbody>\n");
        out += QStringLiteral("</table>\n");
    }

    void writeFootnote(int note)
    {
        out += QStringLiteral("<aside epub:type=\"footnote\" role=\"doc-footnote\" id=\"%1\">\n").arg(layout.notes[size_t(note)].id);
        // The backlink points at the note's first reference inside this same document; an empty id
        // gives a label that does not link.
        const QString back = layout.firstNoteRefs[size_t(note)];
        writeNoteText(note, back.isEmpty() ? QString() : QLatin1Char('#') + back);
        out += QStringLiteral("</aside>\n");
    }

    void writeEndnote(int note)
    {
        // No doc-endnote role: it is deprecated; a list item of the doc-endnotes section is one.
        out += QStringLiteral("<li epub:type=\"endnote\" id=\"%1\">\n").arg(layout.notes[size_t(note)].id);
        // An endnote's backlink goes through layout.href, which resolves the reference's place
        // relative to this section.
        writeNoteText(note, layout.href(layout.endnoteBacklinks[size_t(note)], section));
        out += QStringLiteral("</li>\n");
    }

    // A note's text, its first paragraph opened by its label linking back to `backHref`.
    void writeNoteText(int note, const QString &backHref)
    {
        const book::Note &n = book.notes[size_t(note)];
        // Without a label the note is numbered from 1: note 0 gets "1".
        const QString label = n.label.isEmpty() ? QString::number(note + 1) : n.label;
        bool first = true;
        for (const Block &block : n.blocks) {
            // Only a leading paragraph carries the label; a note whose first block is something
            // else is written without one.
            if (first && block.kind == Block::Kind::Paragraph) {
                out += QStringLiteral("<p>");
                if (!backHref.isEmpty())
                    out += QStringLiteral("<a href=\"%1\" role=\"doc-backlink\">%2</a> ").arg(XmlEscaped(backHref), XmlEscaped(label));
                else
                    out += XmlEscaped(label) + QLatin1Char(' ');
                writeInlines(block.inlines, 0, false);
                out += QStringLiteral("</p>\n");
            } else {
                writeBlock(block, true);
            }
            first = false;
        }
    }

    // An image's alternate text; where the document gave none, it says so.
    static QString AltAttribute(const QString &alt)
    {
        // Blank alternate text is replaced by UndescribedPictureText, so every image gets an alt
        // attribute.
        return QStringLiteral(" alt=\"%1\"").arg(XmlEscaped(alt.trimmed().isEmpty() ? UndescribedPictureText() : alt));
    }

    const book::Book &book;
    const BookLayout &layout;
    int section;
    int captions = 0;
    QString blockLanguage; // the language of the text being written
    QString out;
};

void WriteTocList(const std::vector<TocNode> &nodes, QString &out)
{
    out += QStringLiteral("<ol>\n");
    // Each entry's children form a nested list inside that entry's li, recursing as deep as the
    // contents go.
    for (const TocNode &node : nodes) {
        out += QStringLiteral("<li><a href=\"%1\">%2</a>").arg(XmlEscaped(node.href), XmlEscaped(node.title));
        if (!node.children.empty()) {
            out += QLatin1Char('\n');
            WriteTocList(node.children, out);
        }
        out += QStringLiteral("</li>\n");
    }
    out += QStringLiteral("</ol>\n");
}

} // namespace

QString XmlEscaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // The text is walked by code point, so a surrogate pair is tested as one character. The double
    // quote is escaped because every attribute here is written in double quotes.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case '&':
            result += QStringLiteral("&amp;");
            break;
        case '<':
            result += QStringLiteral("&lt;");
            break;
        case '>':
            result += QStringLiteral("&gt;");
            break;
        case '"':
            result += QStringLiteral("&quot;");
            break;
        default:
            if (IsXmlCharacter(c))
                result += QString::fromUcs4(&c, 1);
        }
    }
    return result;
}

QString XhtmlHead(const QString &language, const QString &title, const QString &stylesheet)
{
    QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                                  "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
                                  "lang=\"%1\" xml:lang=\"%1\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>%2</title>\n")
                       .arg(XmlEscaped(language), XmlEscaped(title));
    // An empty stylesheet writes no link element.
    if (!stylesheet.isEmpty())
        head += QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"/>\n").arg(stylesheet);
    return head + QStringLiteral("</head>\n<body>\n");
}

QByteArray SectionDocument(const book::Book &book, const BookLayout &layout, int section)
{
    return SectionWriter(book, layout, section).write();
}

QByteArray NavigationDocument(const book::Book &book, const BookLayout &layout, const QString &coverFile)
{
    // The layout builds the nested contents, given the book's title.
    const std::vector<TocNode> toc = layout.contents(book.metadata.title);

    QString out = XhtmlHead(book.metadata.language, QStringLiteral("Contents"), "style.css");
    out += QStringLiteral("<nav epub:type=\"toc\" role=\"doc-toc\" id=\"toc\" aria-labelledby=\"toc-title\">\n<h1 id=\"toc-title\">Contents</h1>\n");
    WriteTocList(toc, out);
    out += QStringLiteral("</nav>\n");
    bool pages = false;
    for (const BookLayout::Place &page : layout.pages)
        pages = pages || page.valid();
    // The page list is written only when some page has a place, and pages without one are skipped.
    // href is given section -1, since this document is none of the sections.
    if (pages) {
        out += QStringLiteral("<nav epub:type=\"page-list\" role=\"doc-pagelist\" id=\"page-list\" aria-label=\"Pages\" hidden=\"hidden\">\n<h1>Pages</h1>\n<ol>\n");
        for (size_t i = 0; i < layout.pages.size(); ++i) {
            if (!layout.pages[i].valid())
                continue;
            const QString label = qsizetype(i) < book.pageLabels.size() ? book.pageLabels[qsizetype(i)] : QString::number(i + 1);
            out += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n").arg(XmlEscaped(layout.href(layout.pages[i], -1)), XmlEscaped(label));
        }
        out += QStringLiteral("</ol>\n</nav>\n");
    }
    // Landmarks: where the body text starts and where the contents are.
    out += QStringLiteral("<nav epub:type=\"landmarks\" id=\"landmarks\" aria-label=\"Landmarks\" hidden=\"hidden\">\n<h1>Landmarks</h1>\n<ol>\n");
    if (!coverFile.isEmpty())
        out += QStringLiteral("<li><a epub:type=\"cover\" href=\"%1\">Cover</a></li>\n").arg(XmlEscaped(coverFile));
    out += QStringLiteral("<li><a epub:type=\"toc\" href=\"#toc\">Contents</a></li>\n");
    // The start of content is the first section's file; a book with no sections lists no such
    // landmark.
    if (!layout.sections.empty())
        out += QStringLiteral("<li><a epub:type=\"bodymatter\" href=\"%1\">Start of content</a></li>\n").arg(XmlEscaped(layout.sections.front().file));
    out += QStringLiteral("</ol>\n</nav>\n");
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}
