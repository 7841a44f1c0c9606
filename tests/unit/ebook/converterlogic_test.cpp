// The logic of the ebook companion's structure path, piece by piece: how printed lines join,
// how list labels number a list, how headings nest in the table of contents, what a font's
// name says, which options and language a book takes, and where a book's parts land.

#include "booklayout.h"
#include "bookmodel.h"
#include "bookoptions.h"
#include "linejoin.h"
#include "listlabels.h"
#include "pagecontent.h"
#include "tableofcontents.h"

#include <gtest/gtest.h>

TEST(LineJoin, HyphensAndBlanksAtLineEnds)
{
    const DocumentWords none;
    DocumentWords gardening;
    gardening.plain = {"gardening", "wellknown", "nonenglish"};
    gardening.hyphenated = {"well-known"};
    const struct {
        QString end;
        QString start;
        const DocumentWords &words;
        LineJoin join;
    } cases[] = {
        {"a gar-", "dening tool", gardening, {1, ""}},        // the document writes the word whole
        {"a gar-", "dening tool", none, {0, ""}},             // a plain hyphen is the author's
        {"post-", "ironic", none, {0, ""}},
        {"well-", "known", gardening, {0, ""}},              // written with its hyphen elsewhere
        {"extra\u00AD", "ordinarily", none, {1, ""}},        // a soft hyphen only broke the word
        {"1990-", "2000", gardening, {0, ""}},
        {"non-", "English", gardening, {0, ""}},             // a capital follows: a compound
        {"the end.", "Next", none, {0, " "}},
        {"ends ", "next", none, {0, ""}},                    // the blank is there already
        {"word", " next", none, {0, ""}},
        {"see\u2014", "there", none, {0, ""}},               // a dash set close stays close
        {"see \u2013", "there", none, {0, " "}},
        {"", "next", none, {0, ""}},
        {u"中文段落"_qs, u"的文本"_qs, none, {0, ""}},      // Chinese and Japanese break lines anywhere
        {u"日本語の"_qs, u"段落です"_qs, none, {0, ""}},
        {u"文字，"_qs, u"看看"_qs, none, {0, ""}},
        {u"ภาษา"_qs, u"ไทย"_qs, none, {0, ""}},
        {u"한국어"_qs, u"문장"_qs, none, {0, " "}},          // Korean separates its words
        {u"中文"_qs, "PDF", none, {0, " "}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.end + "|" + c.start).toStdString());
        const LineJoin join = JoinLines(c.end, c.start, c.words);
        EXPECT_EQ(join.dropFromEnd, c.join.dropFromEnd);
        EXPECT_EQ(join.separator, c.join.separator);
    }
}

TEST(ListLabels, NumberingFromTheItemsLabels)
{
    using Values = std::vector<std::optional<int>>;
    const struct {
        std::vector<QString> labels;
        QString attribute;
        bool ordered;
        bool labelled;
        QChar type;
        int start;
        Values values;
    } cases[] = {
        {{"•", "•", "•"}, "", false, true, '1', 1, {}},
        {{"\uF0B7", "\uF0B7"}, "", false, true, '1', 1, {}},     // Word's Symbol bullet
        {{"1.", "2.", "3."}, "", true, true, '1', 1, {std::nullopt, std::nullopt, std::nullopt}},
        {{"3.", "4."}, "", true, true, '1', 3, {std::nullopt, std::nullopt}},
        {{"a)", "b)", "c)"}, "", true, true, 'a', 1, {std::nullopt, std::nullopt, std::nullopt}},
        {{"i.", "ii.", "iii."}, "", true, true, 'i', 1, {std::nullopt, std::nullopt, std::nullopt}},
        {{"h.", "i.", "j."}, "", true, true, 'a', 8, {std::nullopt, std::nullopt, std::nullopt}}, // letters, not roman
        {{"IV.", "V."}, "", true, true, 'I', 4, {std::nullopt, std::nullopt}},
        {{"(1)", "(2)"}, "", true, true, '1', 1, {std::nullopt, std::nullopt}},
        {{"1.", "2.", "5."}, "", true, true, '1', 1, {std::nullopt, std::nullopt, 5}}, // a jump keeps its number
        {{"", "", ""}, "Decimal", true, false, '1', 1, {}},
        {{"", ""}, "LowerAlpha", true, false, 'a', 1, {}},
        {{"1.", "•"}, "", false, false, '1', 1, {}},
        {{}, "", false, false, '1', 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringList(c.labels.begin(), c.labels.end()).join(' ').toStdString());
        const ListNumbering numbering = NumberListItems(c.labels, c.attribute);
        EXPECT_EQ(numbering.ordered, c.ordered);
        EXPECT_EQ(numbering.labelled, c.labelled);
        EXPECT_EQ(numbering.type, c.type);
        EXPECT_EQ(numbering.start, c.start);
        EXPECT_EQ(numbering.values, c.values);
    }
}

TEST(ListLabels, LeadingLabelOfAnItemsText)
{
    const struct {
        QString text;
        QString label;
    } cases[] = {
        {"• Garden compost", "•"}, {"1. Sow broad beans", "1."}, {"b) Oak leaves", "b)"}, {"  ◦ Beech", "◦"},
        {"1999 was a dry year", ""}, // a bare number is text
        {"Apples and pears", ""},    {"•", ""},                     // a label alone is no item text
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeadingLabel(c.text), c.label) << c.text.toStdString();
}

namespace {

// A nesting as text: titles, children in brackets.
QString Shape(const std::vector<TocNode> &nodes)
{
    QStringList parts;
    for (const TocNode &node : nodes)
        parts << node.title + (node.children.empty() ? QString() : "(" + Shape(node.children) + ")");
    return parts.join(',');
}

} // namespace

TEST(TableOfContents, HeadingsNestByLevel)
{
    const struct {
        std::vector<int> levels;
        QString shape;
        int depth;
    } cases[] = {
        {{1, 2, 2, 1, 2}, "A(B,C),D(E)", 2},
        {{1, 3, 2, 1}, "A(B,C),D", 2},      // a skipped level nests one deep
        {{2, 3, 1, 2}, "A(B),C(D)", 2},     // a book that opens below its top level
        {{1, 2, 3, 4, 5, 6}, "A(B(C(D(E(F)))))", 6},
        {{3, 1, 2}, "A,B(C)", 2},
        {{1, 1, 1}, "A,B,C", 1},
        {{}, "", 0},
    };
    for (const auto &c : cases) {
        std::vector<TocEntry> entries;
        for (size_t i = 0; i < c.levels.size(); ++i)
            entries.push_back({c.levels[i], QString(QChar('A' + int(i))), {}});
        const std::vector<TocNode> toc = NestHeadings(entries);
        EXPECT_EQ(Shape(toc), c.shape);
        EXPECT_EQ(TocDepth(toc), c.depth);
    }
}

TEST(FontStyle, BoldItalicAndFixedWidthFromTheFontName)
{
    const struct {
        QString name;
        bool fixedWidth;
        bool bold;
        bool italic;
        bool monospace;
    } cases[] = {
        {"LiberationSerif-Bold", false, true, false, false},
        {"LiberationSerif-Italic", false, false, true, false},
        {"LiberationSans-BoldItalic", false, true, true, false},
        {"Arial-BoldItalicMT", false, true, true, false},
        {"TimesNewRomanPS-ItalicMT", false, false, true, false},
        {"Calibri,Bold", false, true, false, false},
        {"MinionPro-It", false, false, true, false},
        {"MyriadPro-Bd", false, true, false, false},
        {"Lato-Black", false, true, false, false},
        {"DejaVuSans-Oblique", false, false, true, false},
        {"LiberationMono", false, false, false, true},
        {"CourierNewPSMT", false, false, false, true},
        {"SomeFace", true, false, false, true}, // the font says it is fixed-width
        {"Calibri", false, false, false, false},
        {"Italianno-Regular", false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const FontStyle style = FontStyleFromName(c.name, c.fixedWidth);
        EXPECT_EQ(style.bold, c.bold);
        EXPECT_EQ(style.italic, c.italic);
        EXPECT_EQ(style.monospace, c.monospace);
    }
}

TEST(BookOptions, CallerOptionsAndTheBooksLanguage)
{
    const CallerOptions given = ParseCallerOptions({"--title", "Garden Notes", "--authors=Ada & Bea", "--no-default-epub-cover", "--epub-version", "3"});
    EXPECT_EQ(given.title, QString("Garden Notes"));
    EXPECT_EQ(given.authors, QString("Ada & Bea"));
    EXPECT_FALSE(given.language.has_value());
    EXPECT_TRUE(given.noDefaultCover);
    EXPECT_TRUE(given.foreign.isEmpty());
    EXPECT_EQ(ParseCallerOptions({"--epub-version=2", "--pretty-print"}).foreign, (QStringList{"--epub-version=2", "--pretty-print"}));

    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    CallerOptions french;
    french.language = "fr";
    const struct {
        const CallerOptions &options;
        QString pdf;
        QString language;
    } cases[] = {
        {french, "en-GB", "fr"},      // the caller's wins
        {{}, "en-GB", "en-GB"},       // then the PDF's own
        {{}, "zxx", "de"},            // "no language" names none: the locale's
        {{}, "", "de"},
        {{}, "English", "de"},        // not a language tag
    };
    for (const auto &c : cases)
        EXPECT_EQ(BookLanguage(c.options, c.pdf), c.language) << c.pdf.toStdString();
}

namespace {

book::Block Heading(int level, const QString &title)
{
    book::Block block;
    block.kind = book::Block::Kind::Heading;
    block.level = level;
    block.inlines.push_back({});
    block.inlines.back().text = title;
    return block;
}

book::Block Paragraph(std::vector<book::Inline> inlines)
{
    book::Block block;
    block.inlines = std::move(inlines);
    return block;
}

book::Inline Text(const QString &text)
{
    book::Inline item;
    item.text = text;
    return item;
}

} // namespace

// One file per top-level section; links, notes and page marks land in the file that holds them.
TEST(BookLayout, SectionsNotesAndAnchorsLandWhereTheirContentIs)
{
    book::Book book;
    book.metadata.title = "Almanac";
    book.pageLabels = {"i", "1"};
    book::Inline page;
    page.kind = book::Inline::Kind::PageBreak;
    page.page = 0;
    book::Inline link;
    link.kind = book::Inline::Kind::Link;
    link.target = 0;
    link.children.push_back(Text("see birds"));
    book::Inline reference;
    reference.kind = book::Inline::Kind::NoteRef;
    reference.note = 0;
    reference.text = "1";
    book.notes.push_back({"1", {Paragraph({Text("Counted in 1921.")})}});
    book.anchorCount = 1;

    book.blocks.push_back(Paragraph({page, Text("Before any chapter.")}));
    book.blocks.push_back(Heading(1, "Spring"));
    book.blocks.push_back(Paragraph({Text("Sow."), link}));
    book.blocks.push_back(Heading(2, "Peas"));
    book.blocks.push_back(Heading(1, "Birds"));
    book.blocks.back().anchor = 0;
    book.blocks.push_back(Paragraph({Text("Blackbirds"), reference}));

    const BookLayout layout = LayOutBook(book);
    ASSERT_EQ(layout.sections.size(), 3u);
    EXPECT_EQ(layout.sections[0].file, "section-001.xhtml");
    EXPECT_EQ(layout.sections[1].title, "Spring");
    EXPECT_EQ(layout.sections[2].title, "Birds");
    EXPECT_EQ(layout.sections[0].title, "Almanac"); // no heading of its own
    ASSERT_EQ(layout.headings.size(), 3u);
    EXPECT_EQ(layout.headings[1].level, 2);
    EXPECT_EQ(layout.href(layout.headings[1].place, -1), "section-002.xhtml#h2");
    // The link from the first chapter leads into the file of the second.
    EXPECT_EQ(layout.href(layout.anchors[0], 1), "section-003.xhtml#h3");
    EXPECT_EQ(layout.href(layout.anchors[0], 2), "#h3");
    // The note goes to the end of the file that refers to it.
    EXPECT_EQ(layout.sections[2].notes, std::vector<int>{0});
    EXPECT_EQ(layout.href(layout.notes[0], 2), "#note-1");
    EXPECT_EQ(layout.firstNoteRefs[0], "ref-1");
    EXPECT_EQ(layout.href(layout.pages[0], -1), "section-001.xhtml#page-1");
    EXPECT_FALSE(layout.pages[1].valid()); // no text on that page, no mark to point at
}
