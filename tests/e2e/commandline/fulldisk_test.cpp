// A work folder whose disk runs full while the printer side writes the PDF: the program
// hears so within seconds, with the reason, instead of waiting out its time-out for an
// answer that cannot come.
#include "commandlinesupport.h"
#include "base/settings/documentoptions.h"
#include "testenv.h"
#include "testworld.h"
#include "toolrunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

namespace {

// The time-out the command line waits for the printer at the least (the default setting).
constexpr int PrinterTimeoutSeconds = 60;

QString Document()
{
    return CorpusPath("textract/docx/raw_text.docx");
}

struct FullDiskCase {
    const char *name;
    const char *title; // the document information to set: the printer side rewrites the job with qpdf
};

// Cases show by name in test listings.
void PrintTo(const FullDiskCase &c, std::ostream *os)
{
    *os << c.name;
}

class FullWorkFolder : public testing::TestWithParam<FullDiskCase> {
protected:
    static void SetUpTestSuite()
    {
        // The engine is started and warm before the clock runs: only the printer's part is timed.
        QTemporaryDir out;
        const platform::RunResult warm = RunOrvalis(Document(), out.filePath("warm.epub"), World().environment());
        ASSERT_EQ(warm.exitCode, 8) << warm.errors.toStdString();
    }
    void TearDown() override { ASSERT_TRUE(SaveDocumentProperties({})); }

    static TestWorld &World() { return TestWorld::process(); }
    QTemporaryDir m_out;
};

} // namespace

TEST_P(FullWorkFolder, IsReportedWithinSecondsWithItsReason)
{
    if (geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
        GTEST_SKIP() << "a small disk of its own needs a private mount namespace (root)";
    const FullDiskCase &c = GetParam();
    TDocumentProperties properties;
    properties.Title = QString::fromLatin1(c.title);
    ASSERT_TRUE(SaveDocumentProperties(properties));
    const QString work = World().workFolder();
    ASSERT_TRUE(QDir().mkpath(work));
    const QString logCopy = m_out.filePath("run.log");

    // A 40 KB disk mounted as the work folder: room for the exchange files and the run log,
    // not for the PDF. What the run logged there is copied out before the disk goes.
    QElapsedTimer clock;
    clock.start();
    const platform::RunResult run = RunTool(
        "unshare",
        {"-m", "/bin/sh", "-c",
         "work=\"$1\" log=\"$2\"; shift 2; mount -t tmpfs -o size=40k tmpfs \"$work\" || exit 97; "
         "\"$@\"; code=$?; cat \"$work\"/*.log > \"$log\"; ls -l \"$work\" >&2; exit $code",
         "sh", work, logCopy, OrvalisProgram(), Document(), m_out.filePath("book.epub")},
        PrinterTimeoutSeconds * 3, World().environment());
    const qint64 seconds = clock.elapsed() / 1000;

    const QString said = QString::fromLocal8Bit(run.errors);
    ASSERT_NE(run.exitCode, 97) << "the small disk could not be mounted";
    EXPECT_EQ(run.exitCode, 9) << said.toStdString();
    EXPECT_LT(seconds, PrinterTimeoutSeconds / 3) << "the program waited for an answer that could not come";
    const QString reason = "no space left on device writing " + work + "tmp.pdf";
    const QString failure = "the virtual printer could not print " + Document() + ": " + reason;
    EXPECT_TRUE(said.contains("orvalis: " + failure)) << said.toStdString();
    const QString logged = QString::fromUtf8(TestEnvironment::readFile(logCopy));
    EXPECT_TRUE(logged.contains("Orvalis:-" + failure)) << logged.toStdString();
    EXPECT_FALSE(QFile::exists(m_out.filePath("book.epub")));
}

INSTANTIATE_TEST_SUITE_P(Jobs, FullWorkFolder,
                         testing::Values(FullDiskCase{"copied", ""}, FullDiskCase{"rewritten_by_qpdf", "Full disk"}),
                         [](const auto &info) { return std::string(info.param.name); });
