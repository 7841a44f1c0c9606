#pragma once

#include <QIcon>

// The small pictures of the document list `ILItemIcons`, by icon number: document kinds
// (0 Word, 1 template, 2 Write, 5 text), results (3 converted, 4 failed), the sort marks
// (10 ascending, 11 descending) and 12 for the row being converted. Other numbers give
// an empty icon.
QIcon ItemIcon(int index);
