/*
 * Decides whether the space between two runs of glyphs is a word blank, from the gap's width, the
 * font size, the spacing the glyphs keep anyway, and the scripts of the characters on either side.
 */
#include "wordgaps.h"

#include <QChar>

#include <algorithm>

bool WritesWithoutBlanks(char32_t c)
{
    // The script is taken from the whole code point, so characters outside the basic plane, such
    // as rare Han characters, are judged too.
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
    case QChar::Script_Tibetan:
        return true;
    default:
        break;
    }
    // CJK symbols and punctuation, the long vowel mark, full and half width forms.
    return (c >= 0x3000 && c <= 0x303F) || c == 0x30FC || (c >= 0xFF00 && c <= 0xFFEF);
}

char32_t LastCharacter(QStringView text)
{
    if (text.isEmpty())
        return 0;
    // A trailing low surrogate is combined with the high surrogate before it into one code point;
    // a lone surrogate comes back as its own unit. An empty text gives 0, which matches no listed
    // script.
    if (text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[text.size() - 2], text.back());
    return text.back().unicode();
}

char32_t FirstCharacter(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text.front().unicode();
}

bool IsWordGap(float gap, float spacing, float size, QStringView before, QStringView after)
{
    // Negative spacing counts as 0. For size 10 and spacing 0.5 the gap must exceed 0.5 + 1.5 =
    // 2.0 points: a gap of 2.0 is no blank, while 2.1 is.
    if (gap - std::max(0.0f, spacing) <= kWordGapShare * size)
        return false;
    // Even a wide gap is no blank when the characters on both sides, such as two Han characters,
    // write without blanks; one such side alone is not enough.
    return !(WritesWithoutBlanks(LastCharacter(before)) && WritesWithoutBlanks(FirstCharacter(after)));
}
