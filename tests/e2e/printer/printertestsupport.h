#pragma once

#include "toolrunner.h"

#include <QString>

// The companions under test, in the program folder of the build.
QString PrinterSidePath();
QString PrinterInstallerPath();

// A real PDF of pageCount pages made by Ghostscript from a small PostScript program; page
// n shows "Page n". Answers the path (empty when Ghostscript failed).
QString MakeNumberedPdf(const QString &folder, int pageCount, const QString &name = QStringLiteral("job.pdf"));

// A PDF holding the pages of pdf copies times over, made by qpdf (a long job made quickly). Answers the path, empty when qpdf failed.
QString MakeRepeatedPdf(const QString &pdf, int copies, const QString &name);

// A copy of pdf without document information (qpdf builds a new document around its
// pages). Answers the path, empty when qpdf failed.
QString MakePdfWithoutInfo(const QString &pdf, const QString &name);

// A PDF rendered by LibreOffice from an RTF document, with a private office profile
// inside folder; tagged (a structure tree) when asked, as the document engine renders.
// Answers the path, empty when LibreOffice failed.
QString MakeLibreOfficePdf(const QString &folder, const QString &baseName, const QByteArray &rtf, bool tagged = false);

// Whether the PDF's catalog holds a structure tree and marks its content (MarkInfo).
bool PdfHasStructureTree(const QString &pdf);

// qpdf finds no damage in the file.
bool PdfIsSound(const QString &pdf);

// The text pdftotext finds on one page.
QString PageText(const QString &pdf, int page);

// One value of pdfinfo's report ("Title", "Author" ...), empty when missing.
QString PdfInfoValue(const QString &pdf, const QString &key);

// Runs the printer side with the arguments after its name.
platform::RunResult RunPrinterSide(const QStringList &arguments, int timeoutSeconds = 120);
