#pragma once

#include "base/platform/runprogram.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs the outside tools the checks use (pdftotext, qpdf, epubcheck, the companions)
// through the platform layer's runner, keeping both output channels; a tool that runs out of
// time is ended with the processes it started. Started in workingFolder when one is given.
platform::RunResult RunTool(const QString &program, const QStringList &arguments, int timeoutSeconds = 120,
                            const std::optional<QProcessEnvironment> &environment = std::nullopt,
                            const QString &workingFolder = {});

// The text pdftotext finds in a PDF, in the order the page draws it (table rows stay rows).
QString PdfText(const QString &pdf);
// The number of pages pdfinfo reports, 0 when it cannot read the file.
int PdfPageCount(const QString &pdf);
// The titles in a PDF's outline (bookmarks), through qpdf's JSON view.
QStringList PdfOutlineTitles(const QString &pdf);
// A PDF's structure tree as qpdf shows it.
struct PdfStructureTree {
    struct Element {
        QString kind; // "/H1", "/Figure" ... as the tree names it
        int page = 0; // 1-based page the element names (its own or its parent's), 0 for none
    };
    bool present = false;     // the catalog holds a StructTreeRoot
    bool marked = false;      // the catalog's MarkInfo says Marked true
    bool pagesKnown = true;   // every page an element or a content reference names is one of the document's
    QList<Element> elements;  // in document order
    int pageCount = 0;

    // The elements of these kinds, in order.
    QList<Element> ofKinds(const QStringList &kinds) const;
};
PdfStructureTree ReadStructureTree(const QString &pdf);

// epubcheck's verdict on a book (Debian ships it as an executable JAR, run through java
// when the system cannot start JAR files by themselves).
platform::RunResult EpubCheck(const QString &epub);
// epubcheck's error count (fatal findings included) for each book, from one Java start
// (bench/EpubcheckCounts.java): a start of epubcheck costs seconds. -1 for a book it could not
// check; every book -1 when the checker did not end within the limit.
QList<int> EpubCheckErrors(const QStringList &epubs, int timeoutSeconds = 600);
