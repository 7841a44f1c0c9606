/*
 * Reads each page of a PDF through poppler and files what it draws under the marked-content
 * sequence (MCID) it is drawn in. MarkedContentCollector is handed to PDFDoc::displayPage for one
 * page: glyphs are merged into runs of TextPiece, images become ImageDraw records, and paths only
 * widen the sequence's drawn bounds; text in artifacts or unmarked content is only counted. After
 * each page, FinishRuns hands every run's glyphs to ReadRun to get the final text and spacing, and
 * only then does CollectWords gather the page's words into the document's word sets.
 * FontStyleFromName guesses bold, italic and monospace from a font's name.
 */
#include "pagecontent.h"

#include "pdfsource.h"
#include "wordgaps.h"

#include <poppler/Dict.h>
#include <poppler/GfxFont.h>
#include <poppler/GfxState.h>
#include <poppler/OutputDev.h>
#include <poppler/PDFDoc.h>

#include <QRegularExpression>

#include <cmath>

namespace {

// A glyph continues the run before it when it is drawn in the same font at a size within
// this share of the run's (rounding in the text matrix) ...
constexpr float kRunSizeShare = 0.1f;
// ... on a baseline within this share of the size (a superscript starts a run of its own) ...
constexpr float kRunBaselineShare = 0.2f;
// ... and no further right of it than this many font sizes: beyond lies another column.
constexpr float kRunReachShare = 2.5f;
// The ascent of a glyph above its baseline, as a share of its size, for the bounds drawn.
constexpr double kAscentShare = 0.8;

// The font's name with any subset tag removed; empty for a null font or a font without a name.
QString BaseFontName(const GfxFont *font)
{
    if (!font || !font->getName())
        return {};
    QString name = QString::fromStdString(*font->getName());
    // A subset's name starts with six capitals and a plus: "BAAAAA+LiberationSerif-Bold".
    static const QRegularExpression subset("^[A-Z]{6}\\+");
    // The pattern is anchored, so only a leading tag goes: "ABCDEF+Foo" becomes "Foo", while
    // "Foo+Bar" is kept whole.
    return name.remove(subset);
}

// One pass over a page's content: glyphs and images go to the marked-content sequence
// they are drawn in.
class MarkedContentCollector : public OutputDev
{
public:
    // The page is held by reference and filled during displayPage, so it must outlive the
    // collector; pageIndex is stamped on each run made.
    explicit MarkedContentCollector(int pageIndex, PageContent &page) : pageIndex(pageIndex), page(page) { }

    // True gives a top-left origin with y growing downwards, the coordinates TextPiece and every
    // box here use.
    bool upsideDown() override { return true; }
    // Makes poppler call drawChar once per glyph, with its position, advance and Unicode mapping.
    bool useDrawChar() override { return true; }
    // Type 3 glyph procedures are not run, so their inner paths and images never reach addPath or
    // addImage.
    bool interpretType3Chars() override { return false; }
    // Without this, poppler would not deliver the image and path calls that feed images and drawn
    // bounds.
    bool needNonText() override { return true; }

    // The transform at page start is kept so PageContent::toPage can map PDF user space to these
    // coordinates; with no state, the identity default stays.
    void startPage(int, GfxState *state, XRef *) override
    {
        if (state)
            std::copy(state->getCTM(), state->getCTM() + 6, page.ctm);
    }

    // Every begin pushes an entry, even one with no MCID, so each endMarkedContent pops exactly
    // the entry its begin pushed; a missing or non-integer MCID stays -1.
    void beginMarkedContent(const char *name, Dict *properties) override
    {
        Entry entry;
        entry.artifact = name && std::strcmp(name, "Artifact") == 0;
        if (properties) {
            const Object mcid = properties->lookup("MCID");
            if (mcid.isInt())
                entry.mcid = mcid.getInt();
        }
        stack.push_back(entry);
    }

    // The empty check keeps a stray end without a begin from popping an empty vector.
    void endMarkedContent(GfxState *) override
    {
        if (!stack.empty())
            stack.pop_back();
    }

    // FontStyle is derived once per font object and cached by pointer; a null font maps to a style
    // with every flag off.
    void updateFont(GfxState *state) override
    {
        const std::shared_ptr<GfxFont> &font = state->getFont();
        currentFont = font.get();
        auto it = fontStyles.find(currentFont);
        if (it == fontStyles.end())
            it = fontStyles.emplace(currentFont, FontStyleFromName(BaseFontName(currentFont), font && font->isFixedWidth())).first;
        currentStyle = it->second;
    }

    // The replacement text is decoded once here; clearing actualTextPiece makes the next glyph add
    // it as a whole.
    void beginActualText(GfxState *, const GooString *text) override
    {
        actualText = PdfText(text);
        inActualText = true;
        actualTextPiece = nullptr;
    }

    void endActualText(GfxState *) override
    {
        inActualText = false;
        actualTextPiece = nullptr;
    }

    // The font is re-read when the state's font differs from the cached pointer, so every glyph
    // gets the style of the font it is really drawn in.
    void drawChar(GfxState *state, double x, double y, double dx, double dy, double, double, CharCode, int, const Unicode *u, int uLen) override
    {
        if (state->getFont().get() != currentFont)
            updateFont(state);
        if (inActualText) {
            // The replacement text stands in for all the glyphs: it starts at the first and reaches to the last.
            if (actualTextPiece)
                extendLastGlyph(state, x, y, dx, dy);
            else
                actualTextPiece = addText(state, QStringView(actualText), x, y, dx, dy);
            return;
        }
        // Glyphs with no Unicode mapping add no text and widen no bounds.
        if (!u || uLen <= 0)
            return;
        // Appended in place: a string per glyph would cost more than the rest of the pass.
        QChar text[16];
        qsizetype length = 0;
        // The loop stops while two slots are still free, so a surrogate pair always fits whole; a
        // mapping longer than the buffer is cut off.
        for (int i = 0; i < uLen && length + 2 <= qsizetype(std::size(text)); ++i) {
            const char32_t c = u[i];
            // A control character or DEL becomes a blank, which later counts as a gap and not as a
            // visible character.
            if (c < 0x20 || c == 0x7F) {
                text[length++] = QLatin1Char(' ');
            } else if (QChar::requiresSurrogates(c)) {
                text[length++] = QChar(QChar::highSurrogate(c));
                text[length++] = QChar(QChar::lowSurrogate(c));
            } else if (c <= 0xFFFF) {
                text[length++] = QChar(char16_t(c));
            }
        }
        addText(state, QStringView(text, length), x, y, dx, dy);
    }

    // The image is recorded first; the base OutputDev then handles the image data as poppler does
    // by default.
    void drawImage(GfxState *state, Object *ref, Stream *str, int width, int height, GfxImageColorMap *colorMap, bool interpolate,
                   const int *maskColors, bool inlineImg) override
    {
        addImage(state, ref, false);
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
    }

    void drawImageMask(GfxState *state, Object *ref, Stream *str, int width, int height, bool invert, bool interpolate, bool inlineImg) override
    {
        addImage(state, ref, true);
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
    }

    void drawMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height, GfxImageColorMap *colorMap, bool interpolate,
                         Stream *maskStr, int maskWidth, int maskHeight, bool maskInvert, bool maskInterpolate) override
    {
        addImage(state, ref, false);
        OutputDev::drawMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth, maskHeight, maskInvert,
                                   maskInterpolate);
    }

    void drawSoftMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height, GfxImageColorMap *colorMap, bool interpolate,
                             Stream *maskStr, int maskWidth, int maskHeight, GfxImageColorMap *maskColorMap, bool maskInterpolate) override
    {
        addImage(state, ref, false);
        OutputDev::drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth, maskHeight, maskColorMap,
                                       maskInterpolate);
    }

    // Strokes and fills carry no text; they only widen the drawn bounds of their sequence.
    void stroke(GfxState *state) override { addPath(state); }
    void fill(GfxState *state) override { addPath(state); }
    void eoFill(GfxState *state) override { addPath(state); }

private:
    // One entry per open marked-content sequence, innermost last.
    struct Entry {
        int mcid = -1;
        bool artifact = false;
    };

    // The sequence the current drawing belongs to; null for page furniture and unmarked content.
    MarkedContent *current(bool *artifact = nullptr)
    {
        // The innermost MCID wins and any Artifact on the stack makes the drawing furniture: for
        // [{mcid 3}, {artifact}] the answer is null with artifact set. page.marked[mcid] creates
        // the sequence on its first drawing.
        int mcid = -1;
        bool furniture = false;
        for (const Entry &entry : stack) {
            furniture = furniture || entry.artifact;
            if (entry.mcid >= 0)
                mcid = entry.mcid;
        }
        if (artifact)
            *artifact = furniture;
        if (furniture || mcid < 0)
            return nullptr;
        return &page.marked[mcid];
    }

    // Where a glyph lands: its left and right edge and its baseline.
    struct Extent {
        float left = 0;
        float right = 0;
        float baseline = 0;
        float size = 0;
    };
    // The origin and advance are mapped to page coordinates; min and max keep left ≤ right for a
    // leftward advance (px 100, adx -6 gives 94 to 100). The size has a floor of 0.5 so the run
    // thresholds never fall to zero.
    static Extent ExtentOf(GfxState *state, double x, double y, double dx, double dy)
    {
        double px, py, adx, ady;
        state->transform(x, y, &px, &py);
        state->transformDelta(dx, dy, &adx, &ady);
        return {float(std::min(px, px + adx)), float(std::max(px, px + adx)), float(py), float(std::max(0.5, state->getTransformedFontSize()))};
    }

    // Adds a glyph's text to the run it continues or to a new one; answers the run, null when
    // the glyph is outside marked content.
    TextPiece *addText(GfxState *state, QStringView text, double x, double y, double dx, double dy)
    {
        // Outside marked content only non-blank characters are counted, into the artifact or
        // unmarked total that CheckStructure weighs against tagged text.
        bool artifact = false;
        MarkedContent *content = current(&artifact);
        if (!content) {
            int visible = 0;
            for (const QChar c : text)
                visible += !c.isSpace();
            (artifact ? page.artifactCharacters : page.unmarkedCharacters) += visible;
            return nullptr;
        }
        const Extent at = ExtentOf(state, x, y, dx, dy);
        const float size = at.size;
        // The box reaches 0.8 size above the baseline and 0.2 below: with baseline 700 and size 10
        // it spans 692 to 702. The minimum width of 0.1 gives a zero-advance glyph some area.
        content->drawn |= QRectF(at.left, at.baseline - size * kAscentShare, std::max(0.1f, at.right - at.left), size);

        TextPiece *last = content->pieces.empty() ? nullptr : &content->pieces.back();
        // For size 10 the glyph continues the run when the size differs by at most 1, the baseline
        // by at most 2, and its left edge lies between kBackStepShare × 10 left of the run's right
        // edge and 25 right of it.
        const bool sameRun = last && !last->glyphs.empty() && last->font == currentStyle && last->face == currentFont
            && std::abs(last->size - size) <= kRunSizeShare * size && std::abs(last->baseline - at.baseline) <= kRunBaselineShare * size
            && at.left >= last->right - kBackStepShare * size && at.left <= last->right + kRunReachShare * size;
        if (!sameRun) {
            TextPiece piece;
            piece.font = currentStyle;
            piece.size = size;
            piece.left = at.left;
            piece.right = at.right;
            piece.baseline = at.baseline;
            piece.page = pageIndex;
            piece.face = currentFont;
            content->pieces.push_back(std::move(piece));
            last = &content->pieces.back();
        }
        // Blanks between words, and the order of right-to-left words, are settled once the page is read.
        last->glyphs.push_back({last->text.size(), last->text.size() + text.size(), at.left, at.right});
        last->text += text;
        // The right edge only grows, so a glyph that steps back never shrinks the run.
        last->right = std::max(last->right, at.right);
        return last;
    }

    // Needs actualTextPiece set by a previous addText, which always pushed at least one glyph;
    // later glyphs of the replacement only widen it.
    void extendLastGlyph(GfxState *state, double x, double y, double dx, double dy)
    {
        const Extent at = ExtentOf(state, x, y, dx, dy);
        actualTextPiece->right = std::max(actualTextPiece->right, at.right);
        actualTextPiece->glyphs.back().right = std::max(actualTextPiece->glyphs.back().right, at.right);
    }

    // The image occupies the unit square of its transform; mapping all four corners gives a box
    // that also holds for rotated or mirrored images.
    void addImage(GfxState *state, const Object *ref, bool stencil)
    {
        MarkedContent *content = current();
        double xs[4], ys[4];
        const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i)
            state->transform(corners[i][0], corners[i][1], &xs[i], &ys[i]);
        const QRectF box(QPointF(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4)),
                         QPointF(*std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)));
        ImageDraw draw;
        // A non-reference object, as for an inline image, leaves the invalid Ref.
        draw.object = ref && ref->isRef() ? ref->getRef() : Ref::INVALID();
        draw.box = box;
        draw.stencil = stencil;
        // A figure element left without content (LibreOffice does that to pictures of Word
        // documents) finds its picture among these by position.
        if (!content) {
            // current() is null both for furniture and for unmarked drawing, so both land in
            // looseImages and not in drawn bounds.
            page.looseImages.push_back(draw);
            return;
        }
        content->images.push_back(draw);
        content->drawn |= box;
    }

    // The box covers every point of every subpath, curve control points included, so it can reach
    // past the visible curve.
    void addPath(GfxState *state)
    {
        MarkedContent *content = current();
        const GfxPath *path = state->getPath();
        if (!content || !path)
            return;
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (int i = 0; i < path->getNumSubpaths(); ++i) {
            const GfxSubpath *sub = path->getSubpath(i);
            for (int j = 0; j < sub->getNumPoints(); ++j) {
                double x, y;
                state->transform(sub->getX(j), sub->getY(j), &x, &y);
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        // An empty path leaves the infinities in place and fails this test; the half-unit margin
        // gives a hairline some area.
        if (x0 <= x1 && y0 <= y1)
            content->drawn |= QRectF(QPointF(x0, y0), QPointF(x1, y1)).adjusted(-0.5, -0.5, 0.5, 0.5);
    }

    // State for one page: the open sequence stack, the font cache and the replacement text in
    // progress.
    int pageIndex;
    PageContent &page;
    std::vector<Entry> stack;
    std::unordered_map<const GfxFont *, FontStyle> fontStyles;
    const GfxFont *currentFont = nullptr;
    FontStyle currentStyle;
    QString actualText;
    bool inActualText = false;
    TextPiece *actualTextPiece = nullptr; // where the current replacement text went
};

// Abort callback for displayPage; poppler polls it while drawing, so a page is cut short once the
// timer expires.
bool Expired(void *deadline)
{
    return static_cast<const QDeadlineTimer *>(deadline)->hasExpired();
}

// Returning false draws no annotation, so only the page's own content is collected.
bool SkipAnnotation(Annot *, void *)
{
    return false;
}

// Puts each run's text in reading order, with the blanks its gaps make.
void FinishRuns(PageContent &page)
{
    // Each run's raw glyph text, glyph ranges and size go to ReadRun, whose text and spacing
    // replace them; the glyphs are then freed, as they are only kept while the page is read.
    for (auto &[mcid, content] : page.marked) {
        for (TextPiece &piece : content.pieces) {
            RunText run = ReadRun(piece.text, piece.glyphs, piece.size);
            piece.text = std::move(run.text);
            piece.spacing = run.spacing;
            piece.glyphs = {};
        }
    }
}

// Words are letters joined by hyphens or U+2010, lowercased with U+2010 turned into '-':
// "Well‑Known" is stored as "well-known" in the hyphenated set. A line-end "re-" matches only
// "re", as a hyphen needs letters after it.
void CollectWords(const PageContent &page, DocumentWords &words)
{
    static const QRegularExpression word("\\p{L}+(?:[-\\x{2010}]\\p{L}+)*");
    for (const auto &[mcid, content] : page.marked) {
        for (const TextPiece &piece : content.pieces) {
            for (auto it = word.globalMatch(piece.text); it.hasNext();) {
                const QString found = it.next().captured().toLower().replace(QChar(0x2010), '-');
                if (found.contains('-'))
                    words.hyphenated.insert(found);
                else
                    words.plain.insert(found);
            }
        }
    }
}

} // namespace

// The whole lowercased name is searched for style words, and the part after the last dash or comma
// is matched against abbreviations: "Times-BdIt" has face "bdit", bold and italic; "Calibri,Bold"
// is bold through its word.
FontStyle FontStyleFromName(const QString &fontName, bool fixedWidth)
{
    const QString name = fontName.toLower();
    // The face usually follows the family after a dash or comma: "Arial-BoldItalicMT", "Calibri,Bold".
    const qsizetype cut = std::max(name.lastIndexOf('-'), name.lastIndexOf(','));
    const QString face = cut >= 0 ? name.mid(cut + 1) : QString();
    static const QRegularExpression boldWord("bold|black|heavy|demi");
    static const QRegularExpression boldFace("^(bd|bdit|bdi|bi|sb|sbit)(mt|ps)?$");
    static const QRegularExpression italicWord("italic|oblique|kursiv|slant|inclined");
    static const QRegularExpression italicFace("^(it|i|bdit|bi|sbit|obl|ital)(mt|ps)?$");
    FontStyle style;
    style.bold = name.contains(boldWord) || face.contains(boldFace) || name.startsWith("cmbx");
    style.italic = name.contains(italicWord) || face.contains(italicFace) || name.startsWith("cmti") || name.startsWith("cmsl");
    static const QRegularExpression monoWord("mono|courier|consol|typewriter|menlo|fixed|^cmtt|lucidaconsole|code");
    // The font's fixed-width flag alone is enough; "^cmtt" only matches at the start of the name.
    style.monospace = fixedWidth || name.contains(monoWord);
    return style;
}

// Each page is drawn at 72 dpi, so one unit is one point, with no rotation and cropped; its runs
// are finished and its words collected before the next page. Every page slot is reset first.
bool ReadDocumentContent(PDFDoc &document, const QDeadlineTimer &deadline, DocumentContent *content)
{
    const int pages = document.getNumPages();
    content->pages.assign(size_t(pages), PageContent());
    // A copy gives a non-const address to pass through the callback's void pointer.
    QDeadlineTimer timer = deadline;
    for (int i = 0; i < pages; ++i) {
        if (deadline.hasExpired())
            return false;
        MarkedContentCollector collector(i, content->pages[size_t(i)]);
        document.displayPage(&collector, i + 1, 72, 72, 0, false, true, false, Expired, &timer, SkipAnnotation, nullptr);
        FinishRuns(content->pages[size_t(i)]);
        CollectWords(content->pages[size_t(i)], content->words);
    }
    // The final check also catches the last page cut short by the abort callback.
    return !deadline.hasExpired();
}
