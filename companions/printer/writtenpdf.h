#pragma once

#include <QString>

// What the printer side checks before it hands a PDF over: a tool can end with success and
// still leave a file cut off (qpdf does when the disk runs full).

// A PDF written to its end: its header, and the cross-reference pointer and end marker in
// its last kilobyte. What a cut-off write lacks.
bool LooksCompletePdf(const QString &path);

// The number of pages poppler reads in the PDF; -1 with the reason when it cannot read it
// (not a PDF, damaged, encrypted).
int ReadablePdfPages(const QString &path, QString *reason);

// Why the PDF cannot be handed over: cut off, unreadable, its cross-reference table damaged,
// or another number of pages than expectedPages. Empty when it is whole.
QString WrittenPdfProblem(const QString &path, int expectedPages);
