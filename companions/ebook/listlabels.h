#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// What a list item's label says: a bullet, or a number in some style ("3.", "b)", "(iv)").
struct ListLabel {
    enum class Kind { None, Bullet, Number };
    Kind kind = Kind::None;
    // For a number: each style the label can be read in ("i" is a roman 1 or the letter 9).
    struct Reading {
        QChar type; // '1', 'a', 'A', 'i', 'I' as in HTML's ol type
        int value = 0;
    };
    std::vector<Reading> readings;
};

// The label `text` (the label alone, blanks around it allowed); Kind::None when it is no label.
ListLabel ParseListLabel(QStringView text);

// The first word of an item's text when it is a label ("•", "2.", "a)"), else empty.
QString LeadingLabel(QStringView text);

// How a list is numbered in the book, from its items' labels and the PDF's ListNumbering
// attribute (may be empty).
struct ListNumbering {
    bool ordered = false;
    bool labelled = false; // the items' texts start with their labels, which the book drops
    QChar type = QLatin1Char('1');
    int start = 1;
    // A value per item where it does not follow on from the item before (nullopt elsewhere).
    std::vector<std::optional<int>> values;
};
ListNumbering NumberListItems(const std::vector<QString> &labels, const QString &listNumberingAttribute);
