#include "writtenpdf.h"

#include "testenv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

using TestEnvironment::writeFile;

namespace {

// A PDF of pageCount empty pages, written object by object with a correct cross-reference
// table; countedPages is what the page tree's root claims.
QByteArray SmallPdf(int pageCount, int countedPages)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const auto add = [&](const QByteArray &object) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + object + "\nendobj\n";
    };
    add("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int page = 0; page < pageCount; ++page)
        kids += QByteArray::number(3 + page) + " 0 R ";
    add("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(countedPages) + " >>");
    for (int page = 0; page < pageCount; ++page)
        add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

struct WrittenCase {
    const char *name;
    QByteArray bytes;
    int expectedPages;
    const char *problem; // empty: the PDF is whole
};

// Cases show by name in test listings.
void PrintTo(const WrittenCase &c, std::ostream *os)
{
    *os << c.name;
}

class WrittenPdf : public ::testing::TestWithParam<WrittenCase> {};

} // namespace

TEST_P(WrittenPdf, IsHandedOverOnlyWhenWhole)
{
    const WrittenCase &c = GetParam();
    QTemporaryDir folder;
    const QString path = writeFile(folder.filePath("tmp.pdf.part"), c.bytes);
    EXPECT_EQ(WrittenPdfProblem(path, c.expectedPages).toStdString(), std::string(c.problem));
}

INSTANTIATE_TEST_SUITE_P(
    Files, WrittenPdf,
    ::testing::Values(
        WrittenCase{"whole", SmallPdf(3, 3), 3, ""},
        WrittenCase{"fewer_pages_than_printed", SmallPdf(3, 3), 4, "the PDF has 3 pages instead of 4"},
        // What a full disk leaves: the first blocks of the file and nothing after them.
        WrittenCase{"cut_off", SmallPdf(3, 3).left(200), 3, "the PDF is cut off (it lacks its header or its end)"},
        WrittenCase{"empty", QByteArray(), 1, "the PDF is cut off (it lacks its header or its end)"},
        // Complete at its end, but the table points into the wrong places.
        WrittenCase{"moved_objects", SmallPdf(3, 3).replace("1 0 obj", "\n\n\n1 0 obj"), 3,
                    "the PDF's cross-reference table is damaged"},
        // The page tree's root counts a page that is not there.
        WrittenCase{"page_counted_but_missing", SmallPdf(2, 3), 3, "page 3 of the PDF cannot be read"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadablePdfPages, CountsThePagesOrSaysWhyNot)
{
    QTemporaryDir folder;
    QString reason;
    EXPECT_EQ(ReadablePdfPages(writeFile(folder.filePath("job.pdf"), SmallPdf(5, 5)), &reason), 5);
    EXPECT_EQ(ReadablePdfPages(writeFile(folder.filePath("text.pdf"), "this is not a PDF\n"), &reason), -1);
    EXPECT_EQ(reason, "the PDF is damaged and cannot be read");
    EXPECT_EQ(ReadablePdfPages(folder.filePath("missing.pdf"), &reason), -1);
    EXPECT_EQ(reason, "the PDF cannot be opened");
}
