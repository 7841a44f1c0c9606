#pragma once

#include "toolrunner.h"

#include <QString>

// The companions under test, in the program folder of the build.
QString PrinterSidePath();
QString PrinterInstallerPath();

// A real PDF of pageCount pages made by Ghostscript from a small PostScript program; page
// n shows "Page n". Answers the path (empty when Ghostscript failed).
QString MakeNumberedPdf(const QString &folder, int pageCount, const QString &name = QStringLiteral("job.pdf"));

// The text pdftotext finds on one page.
QString PageText(const QString &pdf, int page);

// One value of pdfinfo's report ("Title", "Author" ...), empty when missing.
QString PdfInfoValue(const QString &pdf, const QString &key);

// Runs the printer side with the arguments after its name.
ToolResult RunPrinterSide(const QStringList &arguments, int timeoutSeconds = 120);
