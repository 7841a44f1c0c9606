#pragma once

#include "base/batch/documentrow.h"

// The list's sort comparison `lvFilesCompare` for one column: 1 when a comes after b,
// -1 before, 0 equal; the sign is inverted when descending.
//   0 caption, 1 status, 4 full path: case-sensitive text order;
//   2 size: the digits of the byte count;
//   3 modified: the stored day counts as numbers (locale's decimal separator).
int lvFilesCompare(const TDocumentRow &a, const TDocumentRow &b, int column, bool ascending);

// The number formed by the decimal digits of a text, every other character skipped.
quint64 DigitsValue(const QString &text);
