// The inline text of the book on hand-built structure trees: blanks from the gaps between
// glyphs and runs in every script, lines joined, right-to-left text in reading order, the
// document's languages and links written in pieces.

#include "glyphrun.h"
#include "handbuiltbook.h"

#include <gtest/gtest.h>

namespace {

// Glyphs of one character each, drawn left to right from `left`, each `width` wide with
// `gaps[i]` after glyph i (the last gap repeats).
RunText ReadGlyphs(const QString &drawn, float width, const std::vector<float> &gaps, float size = 12)
{
    std::vector<Glyph> glyphs;
    float x = 10;
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        glyphs.push_back({i, i + 1, x, x + width});
        x += width + gaps[std::min(size_t(i), gaps.size() - 1)];
    }
    return ReadRun(drawn, glyphs, size);
}

TEST(GlyphRun, BlanksWhereGapsAreWiderThanTheRunsSpacing)
{
    const struct {
        const char *name;
        QString drawn;
        std::vector<float> gaps;
        QString text;
    } cases[] = {
        {"word spaces drawn as gaps", "abcd", {0, 3, 0}, "ab cd"},
        {"kerning is no blank", "abcd", {0.5f, -0.4f, 1}, "abcd"},
        {"a letter-spaced word stays whole", "spaced", {8.5f}, "spaced"},
        {"letter-spaced words keep their blank", "widewords", {8, 8, 8, 20, 8}, "wide words"},
        {"Chinese set with even gaps", u"中文段落"_qs, {2.5f}, u"中文段落"_qs},
        {"Chinese justified wide", u"中文，段落"_qs, {0, 6, 0, 6}, u"中文，段落"_qs},
        {"Thai", u"ภาษาไทย"_qs, {0, 0, 0, 4, 0}, u"ภาษาไทย"_qs},
        {"Latin after Chinese keeps its gap", u"中文ab"_qs, {0, 4, 0}, u"中文 ab"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadGlyphs(c.drawn, 6, c.gaps).text, c.text);
    }
}

TEST(GlyphRun, RunsSpacingIsTheGapItsGlyphsKeep)
{
    EXPECT_FLOAT_EQ(ReadGlyphs("spaced", 6, {8.5f}).spacing, 8.5f);
    EXPECT_FLOAT_EQ(ReadGlyphs("plain words", 6, {0}).spacing, 0);
}

TEST(GlyphRun, RightToLeftTextInReadingOrder)
{
    // The page draws right-to-left text from its left end: the last letter first.
    const struct {
        const char *name;
        QString drawn;
        QString text;
    } cases[] = {
        {"Hebrew word", u"םולש"_qs, u"שלום"_qs},
        {"Arabic sentence", u".ةرقف هذه"_qs, u"هذه فقرة."_qs},
        {"number inside Hebrew", u"12 דומע"_qs, u"עמוד 12"_qs},
        {"Latin inside Hebrew", u"PDF םולש םע"_qs, u"עם שלום PDF"_qs},
        {"Hebrew inside English", u"see םולש now"_qs, u"see שלום now"_qs},
        {"English alone", "left to right", "left to right"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadGlyphs(c.drawn, 6, {0}).text, c.text);
    }
}

TEST(GlyphRun, GlyphOfSeveralCharactersKeepsTheirOrder)
{
    // A lam-alef ligature spells out lam, alef; read right to left it stays one unit.
    const QString drawn = u"\u0644\u0627\u0628"_qs; // ligature (2 characters), then beh to its right
    const std::vector<Glyph> glyphs{{0, 2, 10, 16}, {2, 3, 16, 22}};
    EXPECT_EQ(ReadRun(drawn, glyphs, 12).text, u"\u0628\u0644\u0627"_qs);
}

// One paragraph of runs, each in a marked-content sequence of its own.
book::Book Paragraph(const std::vector<TextPiece> &runs, const QString &lang = {})
{
    HandBuiltBook book;
    const int p = book.element("P", -1, lang);
    for (const TextPiece &run : runs)
        book.mark(p, {run});
    return book.build();
}

TEST(InlineText, BlanksBetweenRunsByScriptAndSpacing)
{
    TextPiece spa = TextRun("spa", 10, 50);
    TextPiece ced = TextRun("ced", 58.5f, 98.5f);
    spa.spacing = ced.spacing = 8.5f;
    const struct {
        const char *name;
        std::vector<TextPiece> runs;
        QString text;
    } cases[] = {
        {"each Chinese glyph a run of its own", {TextRun(u"中"_qs, 10, 20), TextRun(u"文"_qs, 23, 33), TextRun(u"段"_qs, 36, 46)}, u"中文段"_qs},
        {"Japanese", {TextRun(u"日本"_qs, 10, 30), TextRun(u"語"_qs, 34, 44)}, u"日本語"_qs},
        {"Latin runs with a gap", {TextRun("word", 10, 40), TextRun("next", 44, 70)}, "word next"},
        {"Latin runs set close", {TextRun("wo", 10, 22), TextRun("rd", 22.5f, 34)}, "word"},
        {"letter-spaced runs", {spa, ced}, "spaced"},
        {"Chinese lines", {TextRun(u"这是一个"_qs, 10, 50), TextRun(u"中文段落"_qs, 10, 50, 116)}, u"这是一个中文段落"_qs},
        {"Chinese line ending in a comma", {TextRun(u"这是，"_qs, 10, 40), TextRun(u"段落"_qs, 10, 30, 116)}, u"这是，段落"_qs},
        {"Latin lines", {TextRun("end of", 10, 50), TextRun("line", 10, 30, 116)}, "end of line"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BlockTexts(Paragraph(c.runs)), QStringList{c.text});
    }
}

TEST(InlineText, RightToLeftParagraph)
{
    // Two runs of one Arabic line: the second in reading order stands left of the first.
    const book::Book book = Paragraph({TextRun(u"هذه فقرة"_qs, 300, 360), TextRun(u"عربية."_qs, 250, 296)});
    ASSERT_EQ(book.blocks.size(), 1u);
    EXPECT_EQ(BlockTexts(book), QStringList{u"هذه فقرة عربية."_qs});
    EXPECT_TRUE(book.blocks[0].rightToLeft);
    EXPECT_FALSE(Paragraph({TextRun("left to right", 10, 80)}).blocks[0].rightToLeft);
    const QString xhtml = HandBuiltBook::Xhtml(book, "en");
    EXPECT_TRUE(xhtml.contains(u"<p dir=\"rtl\">هذه فقرة عربية.</p>"_qs)) << xhtml.toStdString();
}

TEST(InlineText, ReplacementTextStandsForAllItsGlyphs)
{
    // "Straße" spelled out over two runs; the text after it follows on without a gap.
    HandBuiltBook book;
    const int p = book.element("P");
    const int span = book.element("Span", p);
    book.node(span).actualText = "Strasse";
    book.mark(span, {TextRun("Stra", 10, 34)});
    book.mark(span, {TextRun(u"ße"_qs, 34, 48)});
    book.mark(p, {TextRun("n", 48, 54)});
    EXPECT_EQ(BlockTexts(book.build()), QStringList{"Strassen"});
}

TEST(InlineText, LanguagesOfBlocksAndPassages)
{
    HandBuiltBook book;
    // LibreOffice marks a paragraph in another language with a span covering all of it ...
    const int chinese = book.element("P");
    book.mark(book.element("Span", chinese, "zh-CN"), {TextRun(u"中文"_qs, 10, 30)});
    // ... and a passage with a span of its own.
    const int english = book.element("P");
    book.mark(english, {TextRun("say", 10, 30, 140)});
    book.mark(book.element("Span", english, "fr-FR"), {TextRun("bonjour", 34, 70, 140)});
    book.mark(english, {TextRun("now", 74, 90, 140)});
    // A paragraph that names its own language.
    const int german = book.element("P", -1, "de");
    book.mark(german, {TextRun("Guten", 10, 40, 180)});
    book.mark(book.element("Span", german, "en-GB"), {TextRun("morning", 44, 80, 180)});

    const book::Book built = book.build();
    ASSERT_EQ(built.blocks.size(), 3u);
    EXPECT_EQ(built.blocks[0].language, "zh-CN");
    EXPECT_EQ(built.blocks[1].language, "");
    EXPECT_EQ(built.blocks[2].language, "de");

    const QString xhtml = HandBuiltBook::Xhtml(built, "en-GB");
    for (const QString &expected : {u"<p lang=\"zh-CN\" xml:lang=\"zh-CN\">中文</p>"_qs,
                                    u"<p>say <span lang=\"fr-FR\" xml:lang=\"fr-FR\">bonjour</span> now</p>"_qs,
                                    u"<p lang=\"de\" xml:lang=\"de\">Guten <span lang=\"en-GB\" xml:lang=\"en-GB\">morning</span></p>"_qs})
        EXPECT_TRUE(xhtml.contains(expected)) << expected.toStdString() << "\n" << xhtml.toStdString();
    // The book's own language is not repeated on its blocks.
    EXPECT_FALSE(HandBuiltBook::Xhtml(built, "zh-CN").contains(u"<p lang=\"zh-CN\""_qs));
}

TEST(InlineText, LinkWrittenPerLineIsOneLink)
{
    const struct {
        const char *name;
        QString secondUrl;
        int links;
    } cases[] = {
        {"same target", "https://example.org/long", 1},
        {"another target", "https://example.org/other", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HandBuiltBook book(2);
        const int p = book.element("P");
        book.mark(p, {TextRun("see", 10, 30)});
        const int first = book.element("Link", p);
        book.mark(first, {TextRun("a long link ", 34, 90)});
        book.link(first, "https://example.org/long");
        // The link goes on at the top of the next page.
        const int second = book.element("Link", p);
        book.mark(second, {TextRun("that breaks", 10, 60, 50, 12, 1)});
        book.link(second, c.secondUrl);
        book.mark(p, {TextRun("here.", 64, 90, 50, 12, 1)});

        const book::Book built = book.build();
        ASSERT_EQ(built.blocks.size(), 1u);
        int links = 0;
        for (const book::Inline &item : built.blocks[0].inlines)
            links += item.kind == book::Inline::Kind::Link;
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(BlockTexts(built), QStringList{"see a long link that breaks here."});
        if (c.links == 1) {
            const QString xhtml = HandBuiltBook::Xhtml(built, "en");
            EXPECT_TRUE(xhtml.contains("<a href=\"https://example.org/long\">a long link <span epub:type=\"pagebreak\""))
                << xhtml.toStdString();
            EXPECT_TRUE(xhtml.contains("></span>that breaks</a> here.")) << xhtml.toStdString();
        }
    }
}

TEST(StructureTree, LanguageOfTheDocument)
{
    HandBuiltBook named;
    const int document = named.element("Document", -1, "pt-BR");
    named.element("P", document, "en");
    EXPECT_EQ(named.tree.language(), "pt-BR");

    HandBuiltBook most;
    const int root = most.element("Document");
    most.element("P", root, "de");
    most.element("P", root, "fr");
    most.element("P", root, "fr");
    EXPECT_EQ(most.tree.language(), "fr");

    EXPECT_EQ(HandBuiltBook().tree.language(), "");
}

} // namespace
