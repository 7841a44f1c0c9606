/*
 * Decides how two printed lines of a paragraph run together. JoinLines looks at the last character
 * of the first line and the first of the next, in a fixed order: soft hyphen, hyphen, dash,
 * scripts without blanks, and otherwise a single blank. For a hyphen between letters, it asks the
 * document's word sets about the word that LastWord and FirstWord cut out around the break.
 */
#include "linejoin.h"

#include "wordgaps.h"

namespace {

bool IsHyphen(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2010);
}

bool IsDash(QChar c)
{
    return c == QChar(0x2013) || c == QChar(0x2014);
}

// The letters that end `text` (before its last character) or start it.
QString LastWord(QStringView text)
{
    qsizetype start = text.size();
    while (start > 0 && text[start - 1].isLetter())
        --start;
    return text.mid(start).toString();
}

QString FirstWord(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end].isLetter())
        ++end;
    return text.left(end).toString();
}

} // namespace

LineJoin JoinLines(QStringView endOfLine, QStringView startOfNext, const DocumentWords &words)
{
    // An empty side, or a blank already on either side, needs nothing dropped or added, so the
    // default join keeps both lines as they are.
    if (endOfLine.isEmpty() || startOfNext.isEmpty() || endOfLine.back().isSpace() || startOfNext.front().isSpace())
        return {};
    const QChar last = endOfLine.back();
    const QStringView before = endOfLine.chopped(1);
    // A soft hyphen at the end is always dropped, with no blank in its place.
    if (last == QChar(0xAD))
        return {1, {}};
    if (IsHyphen(last)) {
        const bool brokeWord = !before.isEmpty() && before.back().isLetter() && startOfNext.front().isLower();
        if (!brokeWord)
            return {0, {}};
        const QString first = LastWord(before).toLower();
        const QString second = FirstWord(startOfNext).toLower();
        // For "gar-" then "dening", the hyphen goes only when "gardening" is in plain and
        // "gar-dening" is not in hyphenated. Otherwise it stays, with no blank.
        const bool joined = words.plain.contains(first + second) && !words.hyphenated.contains(first + QLatin1Char('-') + second);
        return joined ? LineJoin{1, {}} : LineJoin{0, {}};
    }
    if (IsDash(last) && !before.isEmpty() && !before.back().isSpace())
        return {0, {}};
    // Chinese, Japanese or Thai breaks its lines anywhere between characters, never at a blank.
    if (WritesWithoutBlanks(LastCharacter(endOfLine)) && WritesWithoutBlanks(FirstCharacter(startOfNext)))
        return {};
    return {0, QStringLiteral(" ")};
}
