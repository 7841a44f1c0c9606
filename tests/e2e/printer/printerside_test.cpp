/*
 * Runs the printer side program end to end on PDFs made by Ghostscript, qpdf and LibreOffice, and
 * checks its output with qpdf, pdftotext and pdfinfo. Each case gets a fresh work folder seeded
 * with the answer 2 and cleared document properties. It runs the printer side with the work
 * folder, the options and the job path last, then checks tmp.pdf, the answer file and that no
 * other file was left. Parameterised suites cover page selection, document information and failing
 * jobs; single cases cover ligatures, tagged structure trees and property macros.
 */
#include "printertestsupport.h"

#include "base/settings/documentoptions.h"
#include "testenv.h"
#include "base/watermark/datetimeformat.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

using TestEnvironment::readFile;
using TestEnvironment::writeFile;

namespace {

// The six-page job every case prints, made once.
QString SixPageJob()
{
    // Static, so the job is made once per test binary and shared by every case, and the folder
    // outlives the returned path until exit.
    static QTemporaryDir folder;
    static const QString pdf = MakeNumberedPdf(folder.path(), 6);
    return pdf;
}

class PrinterSideFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty path means Ghostscript failed, so the case stops before running the printer
        // side on nothing.
        ASSERT_FALSE(SixPageJob().isEmpty()) << "Ghostscript could not make the job PDF";
        // Clearing the saved properties keeps a value set by an earlier case from reaching this
        // one's document information.
        ASSERT_TRUE(SaveDocumentProperties({}));
        // A run that writes no answer leaves this 2 in place; a success rewrites it to 0 and a
        // failure to 1, as the cases below check.
        writeFile(workFolder() + "ProcessResult.dat", "2\r\n");
    }
    QString workFolder() const { return m_work.path() + "/"; }
    QString printed() const { return workFolder() + "tmp.pdf"; }
    QByteArray answer() const { return readFile(workFolder() + "ProcessResult.dat"); }
    // Only the printed PDF and the answer: nothing half-written is left beside them.
    QStringList workFolderEntries() const
    {
        // Hidden and system entries are listed too, so a leftover dot file shows. Sorting by name
        // lets the expected list be compared in order.
        return QDir(m_work.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir m_work;
};

// One page-selection case: the options placed between the work folder and the job, and the page
// numbers tmp.pdf must show, in order.
struct PageCase {
    const char *name;
    QStringList options;
    QList<int> pages;
};

// Cases show by name in test listings.
void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrintedPages : public PrinterSideFixture, public ::testing::WithParamInterface<PageCase> {};

} // namespace

TEST_P(PrintedPages, TmpPdfHoldsExactlyTheRequestedPages)
{
    const PageCase &c = GetParam();
    const platform::RunResult run =
        RunPrinterSide(QStringList{"--work-folder", workFolder()} + c.options + QStringList{SixPageJob()});
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(answer(), QByteArray("0\r\n"));
    ASSERT_EQ(PdfPageCount(printed()), c.pages.size());
    // Page i+1 of the output must show the i-th expected number; in the "odd" case, output page 2
    // must read "Page 3".
    for (int i = 0; i < c.pages.size(); ++i)
        EXPECT_EQ(PageText(printed(), i + 1), QString("Page %1").arg(c.pages.at(i))) << "page " << i + 1;
    EXPECT_EQ(workFolderEntries(), QStringList({"ProcessResult.dat", "tmp.pdf"}));
}

// For range_past_the_end, --to 40 runs past the six pages, so only 5 and 6 are printed. For
// odd_in_range, the odd pages within 2 to 5 are 3 and 5.
INSTANTIATE_TEST_SUITE_P(
    Jobs, PrintedPages,
    ::testing::Values(PageCase{"all", {}, {1, 2, 3, 4, 5, 6}},
                      PageCase{"all_by_type", {"--page-type", "0"}, {1, 2, 3, 4, 5, 6}},
                      PageCase{"odd", {"--page-type", "1"}, {1, 3, 5}},
                      PageCase{"even", {"--page-type", "2"}, {2, 4, 6}},
                      PageCase{"range", {"--from", "2", "--to", "4"}, {2, 3, 4}},
                      PageCase{"odd_in_range", {"--page-type", "1", "--from", "2", "--to", "5"}, {3, 5}},
                      PageCase{"range_past_the_end", {"--from", "5", "--to", "40"}, {5, 6}}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// The six-page job without document information of its own.
QString SixPageJobWithoutInfo()
{
    // qpdf builds a new document around the pages, so this copy carries no Producer, which the
    // premise check in the test relies on.
    static const QString pdf = MakePdfWithoutInfo(SixPageJob(), "noinfo.pdf");
    return pdf;
}

struct InfoCase {
    const char *name;
    // A function rather than a path, so the job PDF is made when a case runs, not when the suite
    // is instantiated.
    QString (*job)();
    bool jobHasInfo;
};

// Cases show by name in test listings.
void PrintTo(const InfoCase &c, std::ostream *os)
{
    *os << c.name;
}

class DocumentInformation : public PrinterSideFixture, public ::testing::WithParamInterface<InfoCase> {};

} // namespace

TEST_P(DocumentInformation, ComesFromThePropertiesKey)
{
    const InfoCase &c = GetParam();
    ASSERT_FALSE(c.job().isEmpty()) << "qpdf could not make the job PDF";
    const QString producer = PdfInfoValue(c.job(), "Producer");
    // Guards each case's premise: a Producer is found exactly when the job is meant to carry its
    // own information.
    ASSERT_EQ(producer.isEmpty(), !c.jobHasInfo);
    TDocumentProperties properties;
    // PDF string and name syntax must arrive as text, never as syntax.
    properties.Title = QString::fromUtf8("Rapport (été) \\ ) /Author (x >> endobj");
    properties.Subject = QString::fromUtf8("Quarterly figures \u4e2d\u6587");
    properties.Keywords = "sales; 2024";
    ASSERT_TRUE(SaveDocumentProperties(properties));

    // Page type 2 keeps the even pages 2, 4 and 6, hence the three pages expected below.
    const platform::RunResult run = RunPrinterSide({"--work-folder", workFolder(), "--page-type", "2", c.job()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(PdfInfoValue(printed(), "Title"), properties.Title);
    EXPECT_EQ(PdfInfoValue(printed(), "Subject"), properties.Subject);
    EXPECT_EQ(PdfInfoValue(printed(), "Keywords"), properties.Keywords);
    // An empty value sets nothing; the entries the job had stay.
    EXPECT_EQ(PdfInfoValue(printed(), "Author"), QString());
    // The job's Producer survives untouched; for the job without information both sides are empty.
    EXPECT_EQ(PdfInfoValue(printed(), "Producer"), producer);
    EXPECT_EQ(PdfPageCount(printed()), 3);
    EXPECT_TRUE(PdfIsSound(printed()));
}

INSTANTIATE_TEST_SUITE_P(Jobs, DocumentInformation,
                         ::testing::Values(InfoCase{"job_with_info", SixPageJob, true},
                                           InfoCase{"job_without_info", SixPageJobWithoutInfo, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrinterSideFixture, WithoutPropertiesTheJobKeepsItsOwnInformation)
{
    // No selection and no properties, since SetUp cleared them: every page prints and Title stays
    // empty.
    const platform::RunResult run = RunPrinterSide({"--work-folder", workFolder(), SixPageJob()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(PdfInfoValue(printed(), "Title"), QString());
    EXPECT_EQ(PdfInfoValue(printed(), "Producer"), PdfInfoValue(SixPageJob(), "Producer"));
}

// The document engine's fonts draw "ff", "fi" and "fl" as ligature glyphs whose text
// mapping names both letters; the printed PDF must keep that mapping, or the book reads
// the ligatures as other characters.
TEST_F(PrinterSideFixture, LigaturesOfTheDocumentEngineStayReadable)
{
    QTemporaryDir folder;
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\fs24 "
                           "Truffaut office fixie flannel\\page Left out\\page Affluent waffle\\par}";
    // DejaVu Serif text is rendered so the words hold the ff, fi and fl pairs the ligature glyphs
    // replace.
    const QString job = MakeLibreOfficePdf(folder.path(), "ligatures", rtf);
    ASSERT_FALSE(job.isEmpty()) << "LibreOffice could not render the document";
    // The source PDF is checked first, so a failure below points at the printer side and not at
    // the rendering.
    ASSERT_EQ(PageText(job, 1), "Truffaut office fixie flannel");
    TDocumentProperties properties;
    properties.Title = "Flat fifty";
    ASSERT_TRUE(SaveDocumentProperties(properties));

    // Odd pages of three are pages 1 and 3, so "Left out" on page 2 must not appear in the output.
    const platform::RunResult run = RunPrinterSide({"--work-folder", workFolder(), "--page-type", "1", job});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(answer(), QByteArray("0\r\n"));
    ASSERT_EQ(PdfPageCount(printed()), 2);
    EXPECT_EQ(PageText(printed(), 1), "Truffaut office fixie flannel");
    EXPECT_EQ(PageText(printed(), 2), "Affluent waffle");
    EXPECT_EQ(PdfInfoValue(printed(), "Title"), "Flat fifty");
    // The Title is replaced from the properties while the job's Producer stays.
    EXPECT_TRUE(PdfInfoValue(printed(), "Producer").startsWith("LibreOffice"));
}

namespace {

// A three-page tagged job as the document engine renders it, with the document's own
// title and author in its document information.
QString TaggedJob()
{
    static QTemporaryDir folder;
    // The last argument asks for a tagged export. The three \page breaks give three pages, each
    // with a heading at outline level 0 and one line of text.
    static const QString pdf = MakeLibreOfficePdf(
        folder.path(), "harbour",
        "{\\rtf1\\ansi{\\info{\\title Harbour Chronicle}{\\author Ada Gardener}}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}"
        "\\pard\\s1\\outlinelevel0 Morning\\par\\pard\\s0 Seven ships before dawn.\\page "
        "\\pard\\s1\\outlinelevel0 Noon\\par\\pard\\s0 Nets dried on the quay.\\page "
        "\\pard\\s1\\outlinelevel0 Evening\\par\\pard\\s0 Lanterns over the water.\\par}",
        true);
    return pdf;
}

QString RunLogText(const QString &folder)
{
    QString text;
    // Every .log file in the folder is joined; the result is empty when there is none.
    for (const QString &name : QDir(folder).entryList({"*.log"}, QDir::Files))
        text += QString::fromUtf8(readFile(folder + "/" + name));
    return text;
}

} // namespace

// Without a page selection the job's structure tree reaches the book as the engine made it.
TEST_F(PrinterSideFixture, ATaggedJobKeepsItsStructureTree)
{
    ASSERT_FALSE(TaggedJob().isEmpty()) << "LibreOffice could not render the document";
    ASSERT_TRUE(PdfHasStructureTree(TaggedJob()));
    const platform::RunResult run = RunPrinterSide({"--work-folder", workFolder(), TaggedJob()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(PdfHasStructureTree(printed()));
    EXPECT_EQ(PdfPageCount(printed()), 3);
    // With nothing dropped, the printer side must write no log text at all.
    EXPECT_EQ(RunLogText(workFolder()), QString());
}

// Leaving pages out of a finished tagged PDF would keep a structure tree that describes the
// pages that are gone: the tree goes, the run log says why, and the pages are the ones asked for.
TEST_F(PrinterSideFixture, APageSelectionOfATaggedJobDropsItsStructureTreeAndSaysWhy)
{
    ASSERT_FALSE(TaggedJob().isEmpty()) << "LibreOffice could not render the document";
    TDocumentProperties properties;
    properties.Title = "Selected pages";
    ASSERT_TRUE(SaveDocumentProperties(properties));
    const platform::RunResult run =
        RunPrinterSide({"--work-folder", workFolder(), "--from", "2", "--to", "3", TaggedJob()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(answer(), QByteArray("0\r\n"));
    EXPECT_FALSE(PdfHasStructureTree(printed()));
    // pdfinfo's "Tagged" line must read "no" once the tree and its marking are gone.
    EXPECT_EQ(PdfInfoValue(printed(), "Tagged"), "no");
    ASSERT_EQ(PdfPageCount(printed()), 2);
    // pdftotext output is simplified, so the heading and its line join with one space.
    EXPECT_EQ(PageText(printed(), 1), "Noon Nets dried on the quay.");
    EXPECT_EQ(PageText(printed(), 2), "Evening Lanterns over the water.");
    EXPECT_EQ(PdfInfoValue(printed(), "Title"), "Selected pages");
    EXPECT_TRUE(PdfIsSound(printed()));
    EXPECT_TRUE(RunLogText(workFolder()).contains("VellConvertToPDF:-The job's page selection leaves pages out of a "
                                                  "tagged PDF; its structure tree is dropped"))
        << RunLogText(workFolder()).toStdString();
}

// The Properties page's macros are expanded before the document information is written:
// the document's own values come from the job, its file name from the job's document.
TEST_F(PrinterSideFixture, PropertiesMacrosAreExpandedFromTheDocument)
{
    ASSERT_FALSE(TaggedJob().isEmpty()) << "LibreOffice could not render the document";
    TDocumentProperties properties;
    // The job's title and the document's file name fill the Title; the RTF has no keywords, so
    // %FirstFile_Keywords% below yields nothing.
    properties.Title = "%FirstFile_Title% (%FirstFile_FileName%)";
    // The lower-case token still expands, so tokens are matched without regard to case.
    properties.Author = "%LastFile_Author% and %lastfile_title%";
    properties.Subject = "Printed %Date% at %Time%";
    properties.Keywords = "%FirstFile_Keywords%harbour; 100% %Title%";
    ASSERT_TRUE(SaveDocumentProperties(properties));
    const QDate day = QDate::currentDate();
    const platform::RunResult run =
        RunPrinterSide({"--work-folder", workFolder(), "--document", "/documents/Port Report.v2.docx", TaggedJob()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // "Port Report.v2.docx" loses only its last suffix, leaving "Port Report.v2".
    EXPECT_EQ(PdfInfoValue(printed(), "Title"), "Harbour Chronicle (Port Report.v2)");
    EXPECT_EQ(PdfInfoValue(printed(), "Author"), "Ada Gardener and Harbour Chronicle");
    const QString subject = PdfInfoValue(printed(), "Subject");
    const DateTimeFormatSettings forms = DateTimeFormatSettings::System();
    // Tomorrow's date is also accepted, for a run that crosses midnight between reading the day
    // and the printer side writing the subject.
    EXPECT_TRUE(subject.startsWith("Printed " + FormatDateTime("ddddd", QDateTime(day, QTime(12, 0)), forms) + " at ")
                || subject.startsWith("Printed " + FormatDateTime("ddddd", QDateTime(day.addDays(1), QTime(12, 0)), forms)))
        << subject.toStdString();
    EXPECT_FALSE(subject.contains('%')) << subject.toStdString();
    // Unknown tokens and a lone "%" stay; an empty value leaves nothing behind.
    EXPECT_EQ(PdfInfoValue(printed(), "Keywords"), "harbour; 100% %Title%");
    // No page selection was asked for, so the structure tree stays, unlike in the page-selection
    // case.
    EXPECT_TRUE(PdfHasStructureTree(printed()));
}

namespace {

struct FailureCase {
    const char *name;
    QStringList options;
    QByteArray jobBytes; // empty: the six-page job
    // When set, the job path names a file that is never written.
    bool missingJob = false;
};

// Cases show by name in test listings.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailedJobs : public PrinterSideFixture, public ::testing::WithParamInterface<FailureCase> {};

} // namespace

TEST_P(FailedJobs, AnswerOneAndKeepThePreviousPdfWhole)
{
    const FailureCase &c = GetParam();
    // tmp.pdf is filled beforehand with the six-page job; a failed run must leave these bytes
    // exactly as they were.
    const QByteArray previous = readFile(writeFile(printed(), readFile(SixPageJob())));
    QTemporaryDir jobs;
    QString job = SixPageJob();
    if (!c.jobBytes.isEmpty())
        job = writeFile(jobs.path() + "/broken.pdf", c.jobBytes);
    // Checked after jobBytes, so a missing job overrides broken bytes.
    if (c.missingJob)
        job = jobs.path() + "/missing.pdf";

    const platform::RunResult run =
        RunPrinterSide(QStringList{"--work-folder", workFolder()} + c.options + QStringList{job});
    ASSERT_TRUE(run.finished());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(answer(), QByteArray("1\r\n"));
    EXPECT_TRUE(run.errors.startsWith("VellConvertToPDF: ")) << run.errors.toStdString();
    // The whole reason fits on one line of standard error.
    EXPECT_EQ(run.errors.trimmed().count('\n'), 0) << run.errors.toStdString();
    // The program reads the same reason in the work folder.
    EXPECT_EQ(readFile(workFolder() + "ProcessReason.dat"), run.errors.mid(18).trimmed() + "\r\n");
    EXPECT_EQ(readFile(printed()), previous);
    EXPECT_EQ(workFolderEntries(), QStringList({"ProcessReason.dat", "ProcessResult.dat", "tmp.pdf"}));
}

// inverted_range asks for 4 to 2, range_beyond_the_end for 7 to 9 of six pages, and bad_page_type
// for 5, outside the 0, 1 and 2 the other cases use.
INSTANTIATE_TEST_SUITE_P(
    Jobs, FailedJobs,
    ::testing::Values(FailureCase{"not_a_pdf", {}, "this is not a PDF\n"},
                      FailureCase{"truncated_pdf", {}, "%PDF-1.4\n1 0 obj\n<< /Type /Catalog"},
                      FailureCase{"inverted_range", {"--from", "4", "--to", "2"}, {}},
                      FailureCase{"range_beyond_the_end", {"--from", "7", "--to", "9"}, {}},
                      FailureCase{"missing_job", {}, {}, true},
                      FailureCase{"bad_page_type", {"--page-type", "5"}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrinterSideFixture, AMissingWorkFolderIsReportedWithoutAnAnswer)
{
    // The work folder passed does not exist; the fixture's own folder is left alone.
    const platform::RunResult run = RunPrinterSide({"--work-folder", workFolder() + "missing", SixPageJob()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains("work folder")) << run.errors.toStdString();
    // The seeded answer is untouched, since the printer side cannot write into the folder it was
    // given.
    EXPECT_EQ(answer(), QByteArray("2\r\n"));
}
