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

// The join of a line ending in `endOfLine` with a line starting with `startOfNext`. A hyphen
// after a letter, followed by a lower-case letter, broke a word and goes, unless the
// document writes that word with a hyphen elsewhere (`hyphenatedWords`, lower case); a soft
// hyphen always goes; a hyphen or dash before anything else stays without a blank.
LineJoin JoinLines(QStringView endOfLine, QStringView startOfNext, const QSet<QString> &hyphenatedWords);
