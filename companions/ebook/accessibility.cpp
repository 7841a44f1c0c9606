#include "accessibility.h"

#include "xhtmlwriter.h"

namespace {

using book::Block;
using book::Inline;

void CountInlines(const std::vector<Inline> &inlines, AccessibilityFacts &facts)
{
    for (const Inline &item : inlines) {
        if (item.kind == Inline::Kind::Image) {
            ++facts.images;
            facts.imagesWithoutText += item.text.trimmed().isEmpty() ? 1 : 0;
        }
        CountInlines(item.children, facts);
    }
}

void CountBlocks(const std::vector<Block> &blocks, const book::Book &book, AccessibilityFacts &facts)
{
    for (const Block &block : blocks) {
        switch (block.kind) {
        case Block::Kind::Heading:
            facts.headings += InlineText(block.inlines).isEmpty() ? 0 : 1;
            break;
        case Block::Kind::Table: {
            ++facts.tables;
            const bool headers = std::any_of(block.children.begin(), block.children.end(), [](const Block &row) {
                return row.header || std::any_of(row.children.begin(), row.children.end(), [](const Block &cell) { return cell.header; });
            });
            facts.tablesWithHeaders += headers ? 1 : 0;
            break;
        }
        case Block::Kind::Figure:
            if (block.image >= 0 && block.image < int(book.images.size())) {
                ++facts.images;
                facts.imagesWithoutText += block.alt.trimmed().isEmpty() && InlineText(block.caption).trimmed().isEmpty() ? 1 : 0;
            }
            break;
        default:
            break;
        }
        CountInlines(block.inlines, facts);
        CountInlines(block.caption, facts);
        CountBlocks(block.children, book, facts);
    }
}

QString Meta(const char *property, const QString &value)
{
    return QStringLiteral("<meta property=\"%1\">%2</meta>\n").arg(QLatin1String(property), XmlEscaped(value));
}

QString Counted(int count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QString Summary(const AccessibilityFacts &facts)
{
    QStringList parts;
    if (facts.structured) {
        parts << QStringLiteral("The text follows the reading order of the original document, with its structure kept");
        if (facts.headings > 0)
            parts << Counted(facts.headings, "heading", "headings") + QStringLiteral(" lead through the book and its table of contents");
    } else {
        parts << QStringLiteral("The text was converted from a document without structure information: headings, lists and tables may not be "
                                "marked as such, and the reading order is the one of the page layout");
    }
    if (facts.images > 0) {
        parts << (facts.imagesWithoutText == 0 ? Counted(facts.images, "image has", "images have") + QStringLiteral(" a text alternative")
                                               : QStringLiteral("%1 of %2 without a text alternative").arg(facts.imagesWithoutText).arg(Counted(facts.images, "image", "images")));
    }
    if (facts.tables > 0)
        parts << QStringLiteral("%1 of %2 header cells").arg(facts.tablesWithHeaders).arg(Counted(facts.tables, "table has", "tables have"));
    if (facts.pageList)
        parts << QStringLiteral("Page numbers of the printed document are marked and listed");
    parts << QStringLiteral("No flashing, motion or sound hazards");
    return parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

} // namespace

QString UndescribedPictureText()
{
    return QStringLiteral("Picture without a description");
}

AccessibilityFacts AccessibilityFactsOf(const book::Book &book, const BookLayout &layout)
{
    AccessibilityFacts facts;
    facts.structured = true;
    CountBlocks(book.blocks, book, facts);
    for (const book::Note &note : book.notes)
        CountBlocks(note.blocks, book, facts);
    facts.pageList = std::any_of(layout.pages.begin(), layout.pages.end(), [](const BookLayout::Place &page) { return page.valid(); });
    if (facts.pageList)
        facts.pageSource = book.metadata.title;
    return facts;
}

QString AccessibilityMetadata(const AccessibilityFacts &facts)
{
    const bool textual = facts.imagesWithoutText == 0;
    QString out = Meta("schema:accessMode", QStringLiteral("textual"));
    if (facts.images > 0)
        out += Meta("schema:accessMode", QStringLiteral("visual"));
    if (textual)
        out += Meta("schema:accessModeSufficient", QStringLiteral("textual"));
    if (facts.images > 0)
        out += Meta("schema:accessModeSufficient", QStringLiteral("textual,visual"));

    QStringList features;
    if (facts.structured) {
        features << QStringLiteral("tableOfContents") << QStringLiteral("readingOrder");
        if (facts.headings > 0)
            features << QStringLiteral("structuralNavigation");
    }
    if (facts.images > 0 && textual)
        features << QStringLiteral("alternativeText");
    if (facts.pageList)
        features << QStringLiteral("printPageNumbers") << QStringLiteral("pageBreakMarkers") << QStringLiteral("pageNavigation");
    if (features.isEmpty())
        features << QStringLiteral("none");
    for (const QString &feature : features)
        out += Meta("schema:accessibilityFeature", feature);
    out += Meta("schema:accessibilityHazard", QStringLiteral("none"));
    out += Meta("schema:accessibilitySummary", Summary(facts));
    if (facts.structured && textual)
        out += Meta("dcterms:conformsTo", QStringLiteral("EPUB Accessibility 1.1 - WCAG 2.1 Level AA"));
    if (facts.pageList && !facts.pageSource.isEmpty()) {
        out += QStringLiteral("<dc:source id=\"pagination-source\">%1</dc:source>\n").arg(XmlEscaped(facts.pageSource));
        out += QStringLiteral("<meta refines=\"#pagination-source\" property=\"source-of\">pagination</meta>\n");
    }
    return out;
}
