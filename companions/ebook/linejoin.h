#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

// How the text of one printed line continues on the next in the book, where the lines of a
// paragraph run together.
struct LineJoin {
    int dropFromEnd = 0; // characters taken off the end of the first line (a hyphen that only broke a word)
    QString separator;   // put between the two: a blank, or nothing
    bool operator==(const LineJoin &) const = default;
};

// The words a document writes inside its lines, lower case: the evidence for a hyphen at a
// line's end.
struct DocumentWords {
    QSet<QString> plain;      // "gardening"
    QSet<QString> hyphenated; // "well-known"
};

// The join of a line ending in `endOfLine` with a line starting with `startOfNext`. A soft
// hyphen only broke a word and goes. A hyphen between letters goes only when the document
// writes the joined word elsewhere without one ("gar-" "dening" where "gardening" occurs)
// and nowhere with one: a word processor marks its own hyphenation as soft, so a plain
// hyphen is the author's ("post-" "ironic"). Any hyphen or dash stays without a blank, and
// so do two lines of a script that writes no blanks between its words (Chinese, Japanese).
LineJoin JoinLines(QStringView endOfLine, QStringView startOfNext, const DocumentWords &words);
