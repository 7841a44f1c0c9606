#include "glyphrun.h"

#include "wordgaps.h"

#include <algorithm>

namespace {

enum class Direction { LeftToRight, RightToLeft, Number, Neutral };

Direction DirectionOf(QStringView text)
{
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
            return Direction::LeftToRight;
        case QChar::DirEN:
        case QChar::DirAN: // digits read left to right in either script
            return Direction::Number;
        case QChar::DirR:
        case QChar::DirAL:
            return Direction::RightToLeft;
        default:
            break;
        }
    }
    return Direction::Neutral;
}

// Reverses, in `order`, every stretch of glyphs that `against` accepts (with the neutral
// glyphs between two of them).
template<typename Against>
void ReverseStretches(std::vector<size_t> &order, const std::vector<Direction> &directions, Against against)
{
    size_t i = 0;
    while (i < order.size()) {
        if (!against(directions[order[i]])) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        for (size_t j = i + 1; j < order.size(); ++j) {
            if (against(directions[order[j]]))
                end = j + 1;
            else if (directions[order[j]] != Direction::Neutral)
                break;
        }
        std::reverse(order.begin() + qsizetype(i), order.begin() + qsizetype(end));
        i = end;
    }
}

// The glyphs' indices in reading order.
std::vector<size_t> ReadingOrder(const QString &drawn, const std::vector<Glyph> &glyphs)
{
    std::vector<size_t> order(glyphs.size());
    std::vector<Direction> directions(glyphs.size());
    // Drawn from the left, a right-to-left line may well start with a Latin word: the run
    // reads in the direction most of its letters do.
    int balance = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        order[i] = i;
        directions[i] = DirectionOf(QStringView(drawn).mid(glyphs[i].begin, glyphs[i].end - glyphs[i].begin));
        balance += directions[i] == Direction::RightToLeft ? 1 : directions[i] == Direction::LeftToRight ? -1 : 0;
    }
    if (balance > 0) {
        std::reverse(order.begin(), order.end());
        ReverseStretches(order, directions, [](Direction d) { return d == Direction::LeftToRight || d == Direction::Number; });
    } else {
        ReverseStretches(order, directions, [](Direction d) { return d == Direction::RightToLeft; });
    }
    return order;
}

} // namespace

RunText ReadRun(const QString &drawn, const std::vector<Glyph> &glyphs, float size)
{
    RunText run;
    if (glyphs.empty()) {
        run.text = drawn;
        return run;
    }
    auto textOf = [&](size_t i) { return QStringView(drawn).mid(glyphs[i].begin, glyphs[i].end - glyphs[i].begin); };
    // Gaps between neighbours on the page, in drawing order.
    std::vector<float> gaps;
    for (size_t i = 0; i + 1 < glyphs.size(); ++i)
        gaps.push_back(glyphs[i + 1].left - glyphs[i].right);
    // The spacing around gap i: the narrower of the gaps beside it.
    auto spacingAround = [&](size_t i) {
        float spacing = -1;
        if (i > 0)
            spacing = gaps[i - 1];
        if (i + 1 < gaps.size())
            spacing = spacing < 0 ? gaps[i + 1] : std::min(spacing, gaps[i + 1]);
        return std::max(0.0f, spacing);
    };
    std::vector<bool> blankAfter(glyphs.size(), false);
    for (size_t i = 0; i < gaps.size(); ++i) {
        const QStringView before = textOf(i);
        const QStringView after = textOf(i + 1);
        if (before.endsWith(QLatin1Char(' ')) || after.startsWith(QLatin1Char(' ')))
            continue;
        blankAfter[i] = IsWordGap(gaps[i], spacingAround(i), size, before, after);
    }
    if (!gaps.empty()) {
        std::vector<float> sorted = gaps;
        std::nth_element(sorted.begin(), sorted.begin() + qsizetype(sorted.size() / 2), sorted.end());
        run.spacing = std::max(0.0f, sorted[sorted.size() / 2]);
    }
    const std::vector<size_t> order = ReadingOrder(drawn, glyphs);
    run.text.reserve(drawn.size() + 8);
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0) {
            // A blank stands between two glyphs read one after the other that are neighbours on the page.
            const size_t a = order[k - 1], b = order[k];
            if ((a + 1 == b && blankAfter[a]) || (b + 1 == a && blankAfter[b]))
                run.text += QLatin1Char(' ');
        }
        run.text += textOf(order[k]);
    }
    return run;
}
