#pragma once

#include <QStringView>

// A gap between two glyphs wider than this share of the font size, beyond the spacing the
// glyphs around it keep anyway, reads as a blank between words: a blank is about a quarter
// of an em in most faces, while kerning and rounding move glyphs by less than a tenth.
constexpr float kWordGapShare = 0.15f;

// Glyphs may reach back over the text before them by up to this share of the font size
// (kerning, italic overhangs) and still follow it on its line.
constexpr float kBackStepShare = 0.5f;

// Whether a character belongs to a script that writes its words without blanks between
// them (Chinese, Japanese, Thai, Lao, Khmer, Myanmar), or is the punctuation such text
// uses: no gap between two of these is a blank, nor the break between two lines. Korean
// separates its words with blanks, which a word processor draws as characters of their own.
bool WritesWithoutBlanks(char32_t c);

// The last and the first character of a text, whole where it is a surrogate pair.
char32_t LastCharacter(QStringView text);
char32_t FirstCharacter(QStringView text);

// Whether `gap` (in points, between text ending in `before` and text starting with `after`)
// is a blank between words, for glyphs of `size` that keep `spacing` between each other
// anyway (letter-spaced text keeps a wide, even one).
bool IsWordGap(float gap, float spacing, float size, QStringView before, QStringView after);
