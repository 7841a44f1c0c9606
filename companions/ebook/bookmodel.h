#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The book as the structure path builds it from a tagged PDF, before any XHTML is written.
namespace book {

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool code = false;
    enum class Position { Baseline, Super, Sub };
    Position position = Position::Baseline;
    QString language; // a passage in a language other than its block's
    bool operator==(const TextStyle &) const = default;
};

struct Inline {
    enum class Kind {
        Text,      // text in one style
        Link,      // children linked to `url` or to the anchor `target`
        NoteRef,   // a reference to note `note`, showing `text`
        PageBreak, // where printed page `page` starts
        Image,     // image `image` inside a line of text
    };
    Kind kind = Kind::Text;
    QString text;
    TextStyle style;
    QString url;
    int target = -1;
    int note = -1;
    int page = -1;
    int image = -1;
    std::vector<Inline> children;
};

struct Block {
    enum class Kind {
        Heading,
        Paragraph,
        List,
        ListItem,
        Table,
        TableRow,
        TableCell,
        Figure,
        Quote,
        Caption, // a caption that belongs to no figure or table, written as a paragraph
        Note,    // where note `note` stands in the document
    };
    Kind kind = Kind::Paragraph;
    int level = 0;                // heading level 1-6
    std::vector<Inline> inlines;  // heading, paragraph, and a cell or item with text only
    std::vector<Block> children;  // list items, rows, cells, the blocks of an item, a cell or a quote
    int anchor = -1;              // a link inside the book points here
    QString language;             // the language of its text, where the document names it
    bool rightToLeft = false;     // its text reads from right to left (Arabic, Hebrew)
    int page = -1;                // the printed page it starts on
    float top = -1;               // and how far down that page, in points
    double indent = 0;            // a paragraph's start indent as the PDF gives it
    bool floating = false;        // a picture or frame the PDF lists ahead of the text it stands in
    // lists
    bool ordered = false;
    QChar numberType = QLatin1Char('1');
    int start = 1;
    std::optional<int> value; // an item's number where it does not follow on
    // table rows and cells
    bool header = false;
    int rowSpan = 1;
    int colSpan = 1;
    QString scope;
    // figures (and a table's caption)
    int image = -1;
    QString alt;
    std::vector<Inline> caption;
    // notes
    int note = -1;
};

struct Note {
    QString label; // as printed: "1", "*"
    std::vector<Block> blocks;
    bool endnote = false; // printed after the text at the end, not at a page's foot
};

struct Image {
    QString file; // on disk, in the converter's work folder
    QString mediaType;
    int width = 0;
    int height = 0;
};

struct Metadata {
    QString title;
    QStringList authors;
    QString subject;
    QStringList keywords;
    QString language;
    QString identifier;
    QDateTime modified;
};

struct Book {
    Metadata metadata;
    std::vector<Block> blocks;
    std::vector<Note> notes;
    std::vector<Image> images;
    QStringList pageLabels; // one per printed page
    int anchorCount = 0;
};

} // namespace book
