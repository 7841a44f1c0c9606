#pragma once

#include <QString>

// What the book makes of an element of the structure tree, by its standard type.
enum class Role {
    Grouping,
    Heading,
    Paragraph,
    Caption,
    Inline,
    List,
    ListItem,
    Label,
    Table,
    TableSection,
    TableRow,
    TableCell,
    Figure,
    Note,
    Quote,
    Skip,
};

// Unknown types group their children, as the role map's own fallback does.
Role RoleOf(const QString &type);

// Where an element's content starts: its page and how far down it.
struct Position {
    int page = -1;
    float top = 0;
    bool valid() const { return page >= 0; }
    bool operator<(const Position &other) const { return page != other.page ? page < other.page : top < other.top - 1; }
};

bool HasVisibleText(const QString &text);
