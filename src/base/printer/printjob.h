#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One print job for the printer side, handed over as its argument vector:
//   VellConvertToPDF --work-folder <dir> [--page-type 0|1|2] [--from N --to N] <job.pdf>
struct PrintJob {
    enum class PageType { AllPages = 0, OddPages = 1, EvenPages = 2 };

    QString workFolder;
    PageType pageType = PageType::AllPages;
    std::optional<int> fromPage;
    std::optional<int> toPage;
    QString jobPdf;
};

// The arguments after the program name.
QStringList PrintJobArguments(const PrintJob &job);

// Reads the arguments after the program name; false with the reason when they are not a job.
bool ParsePrintJob(const QStringList &arguments, PrintJob &job, QString *error = nullptr);

// The pages (1-based, ascending) of a document of pageCount pages that the job prints: the
// range, clamped to the document (a missing end means the document's first or last page),
// then odd or even page numbers only. Empty when no page remains, as for an inverted range.
QList<int> SelectPages(int pageCount, const PrintJob &job);
