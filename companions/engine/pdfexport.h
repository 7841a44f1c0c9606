#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// LibreOffice's PDF export options for a print, in the JSON form LibreOfficeKit's saveAs
// takes: a tagged PDF (its structure tree holds headings, paragraphs, lists, tables,
// figures and notes, and marks headers and footers as page furniture) with the headings
// as its outline, so that the book can be made from the document's structure. With pages,
// only those are rendered; empty pages means all.
QByteArray PdfExportOptions(const QList<int> &pages = {});

// LibreOffice's page range text for ascending page numbers: runs as "a-b", joined by ","
// ("2-3,5,7").
QString PageRangeText(const QList<int> &pages);
