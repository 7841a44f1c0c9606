/*
 * Decides whether a PDF's structure tree can carry the book and builds it when it can.
 * ReadStructuredBook reads the tree, then every page's content, checks with CheckStructure that
 * the tree covers enough of the text, extracts figure images and builds the book, and finally
 * rejects a book without text blocks. Each rejection leaves a reason; a passed deadline gives
 * OutOfTime. BookIdentifier derives a stable UUID from the book's text, and BookCounts counts
 * blocks for the summary line.
 */
#include "structureconversion.h"

#include "bookbuilder.h"
#include "booklayout.h"
#include "figureimages.h"
#include "linktargets.h"
#include "pagecontent.h"
#include "pdfsource.h"
#include "structuretree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUuid>

#include <set>

namespace {

// Word processors tag everything but the page furniture; a tree that misses more than a few
// labels is not the document.
constexpr double kLeastTaggedShare = 0.9;

// Nested blocks are counted through children, so a paragraph inside a list item counts as well.
void CountBlocks(const std::vector<book::Block> &blocks, BookCounts &counts)
{
    using Kind = book::Block::Kind;
    for (const book::Block &block : blocks) {
        counts.headings += block.kind == Kind::Heading;
        counts.paragraphs += block.kind == Kind::Paragraph;
        counts.lists += block.kind == Kind::List;
        counts.tables += block.kind == Kind::Table;
        counts.figures += block.kind == Kind::Figure;
        CountBlocks(block.children, counts);
    }
}

int VisibleCharacters(const std::vector<TextPiece> &pieces)
{
    int visible = 0;
    for (const TextPiece &piece : pieces)
        visible += int(std::count_if(piece.text.begin(), piece.text.end(), [](QChar c) { return !c.isSpace(); }));
    return visible;
}

// Inline text and captions are hashed depth-first, so a change in text or order gives a different
// digest.
void HashBlocks(const std::vector<book::Block> &blocks, QCryptographicHash &hash)
{
    for (const book::Block &block : blocks) {
        hash.addData(InlineText(block.inlines).toUtf8());
        hash.addData(InlineText(block.caption).toUtf8());
        HashBlocks(block.children, hash);
    }
}

} // namespace

StructureReading ReadStructuredBook(PdfSource &pdf, const QString &workFolder, const QDeadlineTimer &deadline)
{
    StructureReading reading;
    const StructureTree tree = StructureTree::Read(pdf.document());
    if (!tree.present) {
        reading.reason = QStringLiteral("the PDF has no structure tree");
        return reading;
    }
    reading.language = tree.language();
    DocumentContent content;
    // Content is read only once a tree is known to exist, since reading every page is the costly
    // step.
    if (!ReadDocumentContent(pdf.document(), deadline, &content)) {
        reading.outcome = StructureReading::Outcome::OutOfTime;
        return reading;
    }
    const StructureCoverage coverage = CheckStructure(tree, content);
    if (!coverage.problem.isEmpty()) {
        reading.reason = coverage.problem;
        return reading;
    }
    FigureImages images(pdf.document(), QDir(workFolder).filePath("images"), deadline);
    reading.book = BuildBook(tree, content, ReadLinkTargets(pdf.document(), tree, content), images);
    if (deadline.hasExpired()) {
        reading.outcome = StructureReading::Outcome::OutOfTime;
        return reading;
    }
    const BookCounts counts = BookCounts::Of(reading.book);
    // A book without text blocks is rejected only when the pages held text; a picture-only PDF
    // passes.
    if (counts.textBlocks() == 0 && coverage.pageCharacters > 0) {
        reading.reason = QStringLiteral("the structure tree holds no text blocks");
        return reading;
    }
    for (int page = 0; page < pdf.pageCount(); ++page)
        reading.book.pageLabels << pdf.pageLabel(page);
    reading.outcome = StructureReading::Outcome::Usable;
    reading.reason = counts.summary();
    return reading;
}

// The same title, authors and text always give the same identifier.
QString BookIdentifier(const book::Book &book)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(book.metadata.title.toUtf8());
    hash.addData(book.metadata.authors.join('\n').toUtf8());
    HashBlocks(book.blocks, hash);
    for (const book::Note &note : book.notes)
        HashBlocks(note.blocks, hash);
    // A name-based UUID (version 5 layout) from the digest.
    QByteArray bytes = hash.result().left(16);
    bytes[6] = char((uchar(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((uchar(bytes[8]) & 0x3F) | 0x80);
    return QStringLiteral("urn:uuid:") + QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

StructureCoverage CheckStructure(const StructureTree &tree, const DocumentContent &content)
{
    StructureCoverage coverage;
    if (!tree.present) {
        coverage.problem = QStringLiteral("the PDF has no structure tree");
        return coverage;
    }
    // Only kids that point at marked content (no child node) are collected, keyed by page and
    // MCID.
    std::set<std::pair<int, int>> referenced;
    for (const StructureNode &node : tree.nodes) {
        for (const StructureKid &kid : node.kids) {
            if (kid.node < 0 && kid.content.kind == StructureContent::Kind::MarkedContent)
                referenced.emplace(kid.content.page, kid.content.mcid);
        }
    }
    for (size_t p = 0; p < content.pages.size(); ++p) {
        const PageContent &page = content.pages[p];
        // Page text is unmarked plus all marked text; artifacts are left out, so page furniture
        // never lowers the share.
        coverage.pageCharacters += page.unmarkedCharacters;
        for (const auto &[mcid, marked] : page.marked) {
            const int visible = VisibleCharacters(marked.pieces);
            coverage.pageCharacters += visible;
            if (referenced.count({int(p), mcid}))
                coverage.taggedCharacters += visible;
        }
    }
    // Pictures alone are drawn outside marked content and found by their figures' boxes.
    if (coverage.pageCharacters == 0)
        return coverage;
    // With 1000 page characters and 850 tagged, 850 < 900 and the problem reads "covers only 85%
    // of the text".
    if (referenced.empty())
        coverage.problem = QStringLiteral("the PDF's structure tree marks no content");
    else if (coverage.taggedCharacters < kLeastTaggedShare * coverage.pageCharacters)
        coverage.problem = QStringLiteral("the structure tree covers only %1% of the text")
                               .arg(int(100.0 * coverage.taggedCharacters / coverage.pageCharacters));
    return coverage;
}

// A note counts only when it holds blocks.
BookCounts BookCounts::Of(const book::Book &book)
{
    BookCounts counts;
    CountBlocks(book.blocks, counts);
    for (const book::Note &note : book.notes)
        counts.notes += !note.blocks.empty();
    return counts;
}

// Headings and paragraphs are always listed, other kinds only when present: "tagged PDF, 1
// heading, 12 paragraphs, 2 tables".
QString BookCounts::summary() const
{
    auto count = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    QStringList parts{QStringLiteral("tagged PDF"), count(headings, "heading", "headings"), count(paragraphs, "paragraph", "paragraphs")};
    if (lists)
        parts << count(lists, "list", "lists");
    if (tables)
        parts << count(tables, "table", "tables");
    if (figures)
        parts << count(figures, "figure", "figures");
    if (notes)
        parts << count(notes, "note", "notes");
    return parts.join(QStringLiteral(", "));
}
