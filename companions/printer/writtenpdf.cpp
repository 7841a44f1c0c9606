/*
 * Checks a PDF written by a tool before it is handed over, from the cheapest test to the
 * costliest. First it reads the raw bytes for the header and the end markers, then opens the file
 * with poppler while the open callback notes any rebuild of the cross-reference table. Last it
 * fetches each page in turn. openPdf is shared by the page count and the full check.
 */
#include "writtenpdf.h"

#include "poppleropen.h"

#include <QFile>

#include <poppler/PDFDoc.h>
#include <poppler/goo/GooString.h>

#include <algorithm>
#include <memory>

namespace {

// The opened document; null with the reason when poppler cannot read it. `reconstructed`
// tells whether poppler had to rebuild the cross-reference table from the objects it found.
std::unique_ptr<PDFDoc> openPdf(const QString &path, bool *reconstructed, QString *reason)
{
    InitQuietPoppler();
    *reconstructed = false;
    auto document = std::make_unique<PDFDoc>(std::make_unique<GooString>(QFile::encodeName(path).toStdString()),
                                             std::nullopt, std::nullopt, nullptr,
                                             [reconstructed] { *reconstructed = true; });
    if (document->isOk())
        return document;
    *reason = PdfOpenFailure(document->getErrorCode());
    return {};
}

} // namespace

bool LooksCompletePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(5) != "%PDF-")
        return false;
    // Reads the last 1024 bytes, or the whole file when it is smaller: a 300-byte file is read
    // from offset 0.
    file.seek(std::max<qint64>(0, file.size() - 1024));
    const QByteArray tail = file.readAll();
    // Both markers only have to appear somewhere in the tail; their order is not checked.
    return tail.contains("startxref") && tail.contains("%%EOF");
}

int ReadablePdfPages(const QString &path, QString *reason)
{
    bool reconstructed = false;
    const std::unique_ptr<PDFDoc> document = openPdf(path, &reconstructed, reason);
    if (!document)
        return -1;
    const int pages = document->getNumPages();
    // A document with zero pages counts as unreadable, so any result above zero is a usable count.
    if (pages < 1) {
        *reason = QStringLiteral("the PDF has no pages");
        return -1;
    }
    return pages;
}

QString WrittenPdfProblem(const QString &path, int expectedPages)
{
    if (!LooksCompletePdf(path))
        return QStringLiteral("the PDF is cut off (it lacks its header or its end)");
    bool reconstructed = false;
    QString reason;
    const std::unique_ptr<PDFDoc> document = openPdf(path, &reconstructed, &reason);
    if (!document)
        return reason;
    // Every page must be reachable, not just counted in the page tree's root.
    const int pages = document->getNumPages();
    int reachable = 0;
    // Stops at the first page poppler cannot produce. With 5 pages and page 3 failing, reachable
    // ends at 2 and the message names page 3.
    while (reachable < pages && document->getPage(reachable + 1))
        ++reachable;
    // Read only after the walk, so the flag also covers a rebuild that happened while the pages
    // were fetched.
    if (reconstructed)
        return QStringLiteral("the PDF's cross-reference table is damaged");
    if (reachable != pages)
        return QStringLiteral("page %1 of the PDF cannot be read").arg(reachable + 1);
    // A PDF that reads whole but has 4 pages where 5 were expected gives "the PDF has 4 pages
    // instead of 5".
    if (pages != expectedPages)
        return QStringLiteral("the PDF has %1 pages instead of %2").arg(pages).arg(expectedPages);
    return {};
}
