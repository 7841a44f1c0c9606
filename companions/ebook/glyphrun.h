#pragma once

#include <QString>

#include <vector>

// One glyph of a run of text on one baseline: its characters text[begin, end) of the run's
// drawn text and where it lands (page coordinates).
struct Glyph {
    qsizetype begin = 0;
    qsizetype end = 0;
    float left = 0;
    float right = 0;
};

// The text of a run, in reading order, with blanks where the gaps between its glyphs are
// word spaces.
struct RunText {
    QString text;
    float spacing = 0; // the gap the run's glyphs keep between each other
};

// `drawn` holds the glyphs' characters in the order they were drawn, left to right. A run
// whose letters are mostly right-to-left (Arabic, Hebrew) is read from its right end,
// numbers and left-to-right words inside it still from their left; a right-to-left word
// inside a left-to-right run likewise. A gap is a word space when it is wider than the
// spacing of the glyphs around it (letter-spaced text keeps wide, even gaps), never between
// characters of a script that writes no blanks.
RunText ReadRun(const QString &drawn, const std::vector<Glyph> &glyphs, float size);
