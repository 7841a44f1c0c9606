// The ebook converter's block logic on hand-made books: outline numbers as list labels, lists
// the PDF splits joined again, pictures and frames listed ahead of the text moved to their
// place, endnotes written in a notes section at the end of the book, and pictures named.

#include "bookaccessibility.h"
#include "booklayout.h"
#include "floatingblocks.h"
#include "listcontinuation.h"
#include "listlabels.h"
#include "xhtmlwriter.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using book::Block;
using book::Inline;

// Builds an inline that carries only text; every other field keeps Inline's default.
Inline Text(const QString &text)
{
    Inline item;
    item.text = text;
    return item;
}

// Wraps one text inline as a block of the default kind. Page and top default to -1, and only the
// floating-block cases pass real values, so that placement can compare positions on a page.
Block Paragraph(const QString &text, double indent = 0, int page = -1, float top = -1)
{
    Block block;
    block.inlines = {Text(text)};
    block.indent = indent;
    block.page = page;
    block.top = top;
    return block;
}

// The indent is set on the item's paragraph, not on the item. The continuation tests compare a
// stray paragraph's indent against it. The value stays empty unless a case pins a number, as item
// "b" does with 9 in NextNumberFollowsValues.
Block Item(const QString &text, double indent, std::optional<int> value = std::nullopt)
{
    Block item;
    item.kind = Block::Kind::ListItem;
    item.children = {Paragraph(text, indent)};
    item.value = value;
    return item;
}

// By default a list is unordered with start 1 and type '1'. The two bullet lists in
// ListsThatGoOnJoinOthersStay therefore differ from the numbered ones only in the ordered flag and
// start.
Block List(std::vector<Block> items, bool ordered = false, int start = 1, QChar type = QLatin1Char('1'))
{
    Block list;
    list.kind = Block::Kind::List;
    list.children = std::move(items);
    list.ordered = ordered;
    list.start = start;
    list.numberType = type;
    return list;
}

// The page and top are what PlaceFloatingBlocks compares against the paragraphs' page and top. The
// alt also serves as the figure's name in Outline.
Block Floating(const QString &name, int page, float top)
{
    Block figure;
    figure.kind = Block::Kind::Figure;
    figure.alt = name;
    figure.page = page;
    figure.top = top;
    figure.floating = true;
    return figure;
}

// What each block is, in order: a paragraph's text, a figure's alt, a list as "list(n)".
QStringList Outline(const std::vector<Block> &blocks)
{
    QStringList names;
    for (const Block &block : blocks) {
        // Headings and paragraphs both fall to the last branch and show as their inline text.
        if (block.kind == Block::Kind::Figure)
            names << block.alt;
        else if (block.kind == Block::Kind::List)
            names << QStringLiteral("list(%1)").arg(block.children.size());
        else
            names << InlineText(block.inlines);
    }
    return names;
}

} // namespace

// An outline label yields one decimal reading whose value is its last part: "2.1.3." gives 3 and
// "10.12)" gives 12. An empty part ("1..2"), letters after the digits ("1.2a") or a leading dot
// (".5") give no label.
TEST(ListLabels, OutlineNumbersAreLabelsCountedByTheirLastPart)
{
    const struct {
        QString text;
        ListLabel::Kind kind;
        int value;
    } cases[] = {
        {"1.1", ListLabel::Kind::Number, 1},
        {"1.2", ListLabel::Kind::Number, 2},
        {"2.1.3.", ListLabel::Kind::Number, 3},
        {"10.12)", ListLabel::Kind::Number, 12},
        {"1.", ListLabel::Kind::Number, 1},
        {"1..2", ListLabel::Kind::None, 0},
        {"1.2a", ListLabel::Kind::None, 0},
        {".5", ListLabel::Kind::None, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ListLabel label = ParseListLabel(c.text);
        // ASSERT ends the case on a wrong kind before readings[0] is indexed. Readings are checked
        // only for Number, where exactly one reading is required.
        ASSERT_EQ(label.kind, c.kind);
        if (c.kind == ListLabel::Kind::Number) {
            ASSERT_EQ(label.readings.size(), 1u);
            EXPECT_EQ(label.readings[0].type, QLatin1Char('1'));
            EXPECT_EQ(label.readings[0].value, c.value);
        }
    }
}

TEST(ListLabels, AnOutlineNumberLeadsAnItemsTextButAPlainNumberDoesNot)
{
    const struct {
        QString text;
        QString label;
    } cases[] = {
        {"1.2 Medlar bed", "1.2"},
        {"2.1. Plum bed", "2.1."},
        {"3 Sow the beans", ""},      // a bare number is rarely a label
        {"3.5kg of apples", ""},      // a measure, not a label
        {"1.1", ""},                  // a label with no text after it
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeadingLabel(c.text), c.label) << c.text.toStdString();
}

// With an empty attribute the numbering comes from the labels alone. The start is the last part of
// the first label, so "3.4", "3.5" starts at 4 and the leading 3 plays no part.
TEST(ListLabels, SubListsNumberedByOutlineAreOrderedAndRestart)
{
    const struct {
        std::vector<QString> labels;
        int start;
    } cases[] = {
        {{"1.1", "1.2", "1.3"}, 1},
        {{"2.1", "2.2"}, 1},
        {{"3.4", "3.5"}, 4},
    };
    for (const auto &c : cases) {
        const ListNumbering numbering = NumberListItems(c.labels, {});
        EXPECT_TRUE(numbering.ordered);
        EXPECT_TRUE(numbering.labelled);
        EXPECT_EQ(numbering.type, QLatin1Char('1'));
        EXPECT_EQ(numbering.start, c.start);
    }
}

// The next number is one past the last item's number, counting up from start where an item has no
// value. Start 3 with two items gives 5, an explicit 9 on the last item gives 10, and an empty
// list gives its own start, 4.
TEST(ListContinuation, NextNumberFollowsValues)
{
    EXPECT_EQ(NextListNumber(List({Item("a", 0), Item("b", 0)}, true, 3)), 5);
    EXPECT_EQ(NextListNumber(List({Item("a", 0), Item("b", 0, 9)}, true, 3)), 10);
    EXPECT_EQ(NextListNumber(List({}, true, 4)), 4);
}

// Lists side by side join when the second goes on where the first stopped.
TEST(ListContinuation, ListsThatGoOnJoinOthersStay)
{
    const struct {
        const char *name;
        Block first;
        Block second;
        bool joined;
    } cases[] = {
        {"numbers that follow on", List({Item("a", .36)}, true, 3), List({Item("b", .36), Item("c", .36)}, true, 4), true},
        {"a restart", List({Item("a", .36), Item("b", .36)}, true), List({Item("c", .36)}, true, 1), false},
        {"a jump", List({Item("a", .36)}, true), List({Item("b", .36)}, true, 5), false},
        {"another numbering", List({Item("a", .36)}, true, 1, 'I'), List({Item("b", .36)}, true, 2, '1'), false},
        {"bullets", List({Item("a", .36)}), List({Item("b", .36)}), true},
        {"bullets then numbers", List({Item("a", .36)}), List({Item("b", .36)}, true, 2), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Block> blocks{c.first, c.second};
        JoinListContinuations(blocks);
        // ASSERT keeps a failed join from reaching the child count. A joined list holds the first
        // list's items followed by the second's: 1 + 2 = 3 in the first case.
        ASSERT_EQ(blocks.size(), c.joined ? 1u : 2u);
        if (c.joined) {
            EXPECT_EQ(blocks[0].children.size(), c.first.children.size() + c.second.children.size());
        }
    }
}

// Word's lists leave an item's second paragraph outside the list, set in as far as the item's
// text: it goes back into the deepest item that reaches that far.
TEST(ListContinuation, ASecondParagraphGoesIntoItsItem)
{
    // The nested list is the item's last child, which is how the path {0, 1} reaches "Late"
    // through children.back().
    Block nested = Item("Apples", .36);
    nested.children.push_back(List({Item("Early", .72), Item("Late", .72)}));
    const struct {
        double indent;
        std::vector<size_t> path; // item indexes down to the item that takes the paragraph
    } cases[] = {{.72, {0, 1}}, {1.08, {0, 1}}, {.36, {0}}, {.40, {0}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.indent);
        // The trailing Pears list checks that the list after the paragraph is joined as well,
        // leaving two outer items.
        std::vector<Block> blocks{List({nested}), Paragraph("They keep until March.", c.indent), List({Item("Pears", .36)})};
        JoinListContinuations(blocks);
        // On failure the message shows which blocks were left unjoined.
        ASSERT_EQ(blocks.size(), 1u) << Outline(blocks).join(" | ").toStdString();
        ASSERT_EQ(blocks[0].children.size(), 2u); // the list after it went on
        // path[0] picks the outer item. For a nested path, children.back() is the nested list and
        // path[1] picks its item.
        const Block *item = &blocks[0].children[c.path[0]];
        if (c.path.size() > 1)
            item = &item->children.back().children[c.path[1]];
        // The moved paragraph becomes the last child of the item that takes it.
        EXPECT_EQ(InlineText(item->children.back().inlines), "They keep until March.");
    }
    // A paragraph of the body text ends the list.
    std::vector<Block> blocks{List({Item("Apples", .36)}), Paragraph("The body text.", 0), List({Item("Pears", .36)})};
    // An indent of 0 is less than every item's .36, so the paragraph stays in place and the two
    // lists are not joined across it.
    JoinListContinuations(blocks);
    EXPECT_EQ(Outline(blocks), (QStringList{"list(1)", "The body text.", "list(1)"}));
}

// Blocks are given in the tree's order. In the first case, red (top 100) and blue (top 97) on page
// 1 land after Press (85) and before Map (230). They keep the tree's order, red before blue, even
// though blue sits higher. A figure already after text of its page stays put, and nothing on page
// 0 moves a page 1 figure.
TEST(FloatingBlocks, PicturesListedAheadOfTheirPageMoveAfterTheTextAboveThem)
{
    const struct {
        const char *name;
        std::vector<Block> blocks;
        QStringList expected;
    } cases[] = {
        {"a line's pictures follow their paragraph in the tree's order",
         {Paragraph("Chapter", 0, 1, 50), Floating("red", 1, 100), Floating("blue", 1, 97), Paragraph("Heading", 0, 1, 40),
          Paragraph("Press", 0, 1, 85), Paragraph("Map", 0, 1, 230)},
         {"Chapter", "Heading", "Press", "red", "blue", "Map"}},
        {"a picture in its place stays",
         {Paragraph("Text", 0, 0, 50), Floating("hill", 0, 100), Paragraph("More", 0, 0, 200)},
         {"Text", "hill", "More"}},
        {"a picture above its paragraph is not moved up",
         {Paragraph("Before", 0, 0, 50), Paragraph("Its text", 0, 0, 300), Floating("hill", 0, 100), Paragraph("After", 0, 0, 400)},
         {"Before", "Its text", "hill", "After"}},
        {"text of another page does not move it",
         {Floating("page two", 1, 300), Paragraph("Page one", 0, 0, 50), Paragraph("Page two", 0, 1, 400)},
         {"page two", "Page one", "Page two"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Block> blocks = c.blocks;
        // Reorders the vector in place; Outline then reads the result.
        PlaceFloatingBlocks(blocks);
        EXPECT_EQ(Outline(blocks), c.expected);
    }
}

// A footnote stays with the file that refers to it; endnotes go to a notes section at the end
// of the book and link back to their references in other files.
TEST(Endnotes, AreWrittenInANotesSectionAtTheEndOfTheBook)
{
    // Note "1" gives only two fields. Note "i" sets a third one to true, and the layout below
    // files it as an endnote rather than a footnote.
    book::Book book;
    book.metadata.title = "Orchard";
    book.metadata.language = "en";
    auto heading = [](const QString &text) {
        Block block = Paragraph(text);
        block.kind = Block::Kind::Heading;
        block.level = 1;
        return block;
    };
    // The note field is an index into book.notes, and the text is the mark shown at the reference.
    auto reference = [](int note, const QString &mark) {
        Inline item;
        item.kind = Inline::Kind::NoteRef;
        item.note = note;
        item.text = mark;
        return item;
    };
    Block referring = Paragraph("The press");
    referring.inlines.push_back(reference(0, "1"));
    referring.inlines.push_back(Text(" and the mill"));
    referring.inlines.push_back(reference(1, "i"));
    // Two level-1 headings make two sections. "Pressing" holds both references, and "Storing"
    // holds "The cellar." and so is the book's last section.
    book.blocks = {heading("Pressing"), referring, heading("Storing"), Paragraph("The cellar.")};
    book.notes.push_back({"1", {Paragraph("Built in 1902.")}});
    book.notes.push_back({"i", {Paragraph("Pomace is the pulp.")}, true});

    // sections[0].notes holds the footnote indexes kept in the referring file.
    // sections[1].endnotes holds the endnote indexes written in the last file.
    const BookLayout layout = LayOutBook(book);
    ASSERT_EQ(layout.sections.size(), 2u);
    EXPECT_EQ(layout.sections[0].notes, std::vector<int>{0});
    EXPECT_EQ(layout.sections[1].endnotes, std::vector<int>{1});

    const QString first = QString::fromUtf8(SectionDocument(book, layout, 0));
    const QString last = QString::fromUtf8(SectionDocument(book, layout, 1));
    // Every section must parse as well-formed XML. The reader runs to the end, and hasError is
    // then checked.
    for (const QString &page : {first, last}) {
        QXmlStreamReader reader(page);
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << page.toStdString();
    }
    // Ids are one-based: note index 0 becomes note-1, and index 1 becomes note-2 and ref-2. The
    // endnote reference links across to section-002.xhtml.
    EXPECT_TRUE(first.contains("<aside epub:type=\"footnote\" role=\"doc-footnote\" id=\"note-1\">")) << first.toStdString();
    EXPECT_FALSE(first.contains("Pomace"));
    EXPECT_TRUE(first.contains("id=\"ref-2\" href=\"section-002.xhtml#note-2\">i</a>")) << first.toStdString();

    // indexOf returns -1 when the section is absent. ASSERT_GE stops before the order checks
    // compare against a missing position.
    const qsizetype notes = last.indexOf("<section epub:type=\"endnotes\" role=\"doc-endnotes\"");
    ASSERT_GE(notes, 0) << last.toStdString();
    const qsizetype endnote = last.indexOf("<li epub:type=\"endnote\" id=\"note-2\">");
    EXPECT_GT(endnote, notes) << last.toStdString();
    // The backlink leads to section-001.xhtml, because that is where the reference ref-2 was
    // written.
    EXPECT_TRUE(last.contains("<a href=\"section-001.xhtml#ref-2\" role=\"doc-backlink\">i</a> Pomace is the pulp.</p>")) << last.toStdString();
    // The notes section ends the book: the text comes before it, and no footnote is there.
    EXPECT_LT(last.indexOf("The cellar."), notes);
    EXPECT_FALSE(last.contains("doc-footnote"));
}

// A label the PDF sets as a paragraph of its own becomes the item's label, never a paragraph.
TEST(ListLabelParagraphs, BecomeTheItemsLabels)
{
    // Builds a list item with one paragraph per string, so a case can set a label apart as its own
    // paragraph or its own item.
    auto item = [](QStringList paragraphs) {
        Block block;
        block.kind = Block::Kind::ListItem;
        for (const QString &text : paragraphs)
            block.children.push_back(Paragraph(text));
        return block;
    };
    // Joins each item's paragraphs with '+', so both item and paragraph boundaries show in the
    // comparison.
    auto texts = [](const std::vector<Block> &items) {
        QStringList out;
        for (const Block &block : items) {
            QStringList paragraphs;
            for (const Block &child : block.children)
                paragraphs << InlineText(child.inlines);
            out << paragraphs.join('+');
        }
        return out;
    };
    // known is the label vector before the call. Afterwards labels must hold one entry per
    // remaining item. A label-only item merges with the item after it, turning four items into
    // two. Bare numbers 5, 10, 15 stay as text with empty labels. A known "a)" is kept, and "b)"
    // stays in the text.
    const struct {
        const char *name;
        std::vector<Block> items;
        std::vector<QString> known;
        QStringList expectedItems;
        std::vector<QString> expectedLabels;
    } cases[] = {
        {"label opening the item", {item({"3.", "Cut out dead wood"}), item({"4.", "Open the centre"})}, {},
         {"Cut out dead wood", "Open the centre"}, {"3.", "4."}},
        {"label as an item of its own", {item({"3."}), item({"Cut out dead wood"}), item({"4."}), item({"Open the centre"})}, {},
         {"Cut out dead wood", "Open the centre"}, {"3.", "4."}},
        {"a list of numbers", {item({"5"}), item({"10"}), item({"15"})}, {}, {"5", "10", "15"}, {"", "", ""}},
        {"a known label stays", {item({"b)", "Text"})}, {"a)"}, {"b)+Text"}, {"a)"}},
        {"plain text", {item({"Apples", "Pears"})}, {}, {"Apples+Pears"}, {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Block> items = c.items;
        std::vector<QString> labels = c.known;
        TakeLabelParagraphs(items, labels);
        EXPECT_EQ(texts(items), c.expectedItems);
        EXPECT_EQ(labels, c.expectedLabels);
    }
}

// calibre's pages: a picture without alternate text, or with an empty one, says it has no
// description; one with a text keeps it.
TEST(CalibrePage, PicturesWithoutTextSaySo)
{
    // The page is edited as a string. A missing alt is inserted right after "<img", and an empty
    // or blank alt is replaced in place with double quotes. An alt with text is left alone, and a
    // page without pictures comes back unchanged.
    const struct {
        QString page;
        QString expected;
    } cases[] = {
        {"<p><img src=\"a.png\"/></p>", "<p><img alt=\"Picture without a description\" src=\"a.png\"/></p>"},
        {"<img src=\"a.png\" alt=\"\"/>", "<img src=\"a.png\" alt=\"Picture without a description\"/>"},
        {"<img src='a.png' alt=' '/>", "<img src='a.png' alt=\"Picture without a description\"/>"},
        {"<img src=\"a.png\" alt=\"A hill\"/><img src=\"b.png\">", "<img src=\"a.png\" alt=\"A hill\"/><img alt=\"Picture without a description\" src=\"b.png\">"},
        {"<p>No pictures</p>", "<p>No pictures</p>"},
    };
    // On a mismatch the input page is printed alongside the comparison.
    for (const auto &c : cases)
        EXPECT_EQ(WithNamedPictures(c.page), c.expected) << c.page.toStdString();
}
