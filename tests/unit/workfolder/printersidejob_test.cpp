/*
 * Tests the virtual printer's job description. SelectPages turns a page count, an optional range
 * and an odd or even choice into page numbers. The job's fields are written to an argument vector
 * and parsed back from it. The range is clamped to the document first, and then odd or even pages
 * are taken by their page numbers. Parsing refuses incomplete or unknown arguments with a reason.
 */
#include "base/printer/printersidejob.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using PageType = PrinterSideJob::PageType;

// One page selection: the document's page count, the job's type and range, and the page numbers
// expected.
struct SelectionCase {
    const char *name;
    int pageCount;
    PageType type;
    std::optional<int> from;
    std::optional<int> to;
    QList<int> pages;
};

// Cases show by name in test listings.
void PrintTo(const SelectionCase &c, std::ostream *os)
{
    *os << c.name;
}

class SelectedPages : public ::testing::TestWithParam<SelectionCase> {};

} // namespace

TEST_P(SelectedPages, RangeClampedThenOddOrEvenPageNumbers)
{
    const SelectionCase &c = GetParam();
    PrinterSideJob job;
    job.pageType = c.type;
    job.fromPage = c.from;
    job.toPage = c.to;
    // The expected lists count pages from 1, in rising order.
    EXPECT_EQ(SelectPages(c.pageCount, job), c.pages);
}

// Only a selection without range and page type takes every page of any document; a range
// from 1 to the end of this document may still cut a longer one.
TEST(SelectedPages, EveryPageOnlyWithoutRangeAndPageType)
{
    PageSelection pages;
    EXPECT_TRUE(pages.takesEveryPage());
    pages.fromPage = 1;
    EXPECT_FALSE(pages.takesEveryPage());
    pages = PageSelection();
    // Even an end as far out as 20000 counts as a range.
    pages.toPage = 20000;
    EXPECT_FALSE(pages.takesEveryPage());
    pages = PageSelection();
    pages.pageType = PageType::OddPages;
    EXPECT_FALSE(pages.takesEveryPage());
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SelectedPages,
    ::testing::Values(SelectionCase{"all", 5, PageType::AllPages, {}, {}, {1, 2, 3, 4, 5}},
                      SelectionCase{"odd", 5, PageType::OddPages, {}, {}, {1, 3, 5}},
                      SelectionCase{"even", 5, PageType::EvenPages, {}, {}, {2, 4}},
                      SelectionCase{"range", 5, PageType::AllPages, 2, 4, {2, 3, 4}},
                      SelectionCase{"odd_in_range", 6, PageType::OddPages, 2, 5, {3, 5}},
                      SelectionCase{"even_in_range", 6, PageType::EvenPages, 2, 5, {2, 4}},
                      SelectionCase{"from_only", 5, PageType::AllPages, 4, {}, {4, 5}},
                      SelectionCase{"to_only", 5, PageType::AllPages, {}, 2, {1, 2}},
                      SelectionCase{"clamped", 3, PageType::AllPages, -2, 99, {1, 2, 3}},
                      SelectionCase{"inverted", 5, PageType::AllPages, 4, 2, {}},
                      SelectionCase{"beyond_the_end", 5, PageType::AllPages, 6, 9, {}},
                      SelectionCase{"even_of_one_page", 1, PageType::EvenPages, {}, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PrinterSideJobArguments, RoundTripThroughTheArgumentVector)
{
    PrinterSideJob job;
    // The values look like shell variables and options, to show they travel unchanged.
    job.workFolder = "/w/$VELL/tmp/";
    job.pageType = PageType::EvenPages;
    job.fromPage = 3;
    job.toPage = 7;
    job.documentPath = "/docs/--from Report.docx";
    job.jobPdf = "--odd name.pdf";
    const QStringList arguments = PrinterSideJobArguments(job);
    // EvenPages is written as 2. The job PDF comes after --, so a name starting with dashes is not
    // taken for an option, while the document path sits as an option's value.
    EXPECT_EQ(arguments, QStringList({"--work-folder", "/w/$VELL/tmp/", "--page-type", "2", "--from", "3", "--to", "7",
                                      "--document", "/docs/--from Report.docx", "--", "--odd name.pdf"}));
    PrinterSideJob parsed;
    QString error;
    ASSERT_TRUE(ParsePrinterSideJob(arguments, parsed, &error)) << error.toStdString();
    EXPECT_EQ(parsed.workFolder, job.workFolder);
    EXPECT_EQ(parsed.pageType, job.pageType);
    EXPECT_EQ(parsed.fromPage, job.fromPage);
    EXPECT_EQ(parsed.toPage, job.toPage);
    EXPECT_EQ(parsed.documentPath, job.documentPath);
    EXPECT_EQ(parsed.jobPdf, job.jobPdf);
}

TEST(PrinterSideJobArguments, TheDocumentedShortFormIsUnderstood)
{
    PrinterSideJob job;
    // Only the work folder and the job PDF are required; the page type falls back to all pages and
    // the range stays unset.
    ASSERT_TRUE(ParsePrinterSideJob({"--work-folder", "/w", "job.pdf"}, job));
    EXPECT_EQ(job.pageType, PageType::AllPages);
    EXPECT_FALSE(job.fromPage.has_value());
    EXPECT_FALSE(job.toPage.has_value());
    EXPECT_EQ(job.jobPdf, QString("job.pdf"));
}

TEST(PrinterSideJobArguments, WhatIsNotAJobIsRefusedWithAReason)
{
    // Refused in turn: no work folder, no job PDF, page type 3, a non-numeric page, an unknown
    // option, two job PDFs, and a work-folder option without its value.
    const QList<QStringList> refused{
        {"job.pdf"},
        {"--work-folder", "/w"},
        {"--work-folder", "/w", "--page-type", "3", "job.pdf"},
        {"--work-folder", "/w", "--from", "x", "job.pdf"},
        {"--work-folder", "/w", "--colour", "red", "job.pdf"},
        {"--work-folder", "/w", "a.pdf", "b.pdf"},
        {"--work-folder"},
    };
    for (const QStringList &arguments : refused) {
        PrinterSideJob job;
        QString error;
        EXPECT_FALSE(ParsePrinterSideJob(arguments, job, &error)) << arguments.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}
