#include "base/conversion/printerhandshake.h"
#include "base/lang/languagestrings.h"
#include "base/platform/process.h"
#include "base/runlog/runlog.h"
#include "testenv.h"
#include "base/workfolder/workfolder.h"

#include <ostream>
#include <stdexcept>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestEnvironment::readFile;
using TestEnvironment::writeFile;

namespace {

class PrinterPollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Strings.table()[106] = "The printer could not make the PDF";
        WorkFolder.set(folder());
        PrinterWaiting = true;
        PrinterSucceeded = false;
        LastStatusText.set("converting");
    }
    void TearDown() override
    {
        Strings.table()[106].clear();
        WorkFolder.set(QString());
    }
    QString folder() const { return m_dir.path() + "/"; }
    QByteArray resultFile() const { return readFile(folder() + "ProcessResult.dat"); }
    QByteArray runLog() const { return readFile(RunLogFilePath(folder(), QDateTime::currentDateTime())); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PrinterPollTest, SuccessEndsTheWaitAndIsLogged)
{
    writeFile(folder() + "ProcessResult.dat", " 0 \r\n");
    EXPECT_EQ(PrinterPollIn(folder()), QString("0"));
    EXPECT_TRUE(PrinterSucceeded);
    EXPECT_FALSE(PrinterWaiting);
    EXPECT_EQ(LastStatusText.get(), QString("converting"));
    EXPECT_EQ(resultFile(), QByteArray("2\r\n"));
    EXPECT_TRUE(runLog().endsWith(": Orvalis:-Get G_CreatePdf OK MSG \r\n")) << runLog().toStdString();
}

TEST_F(PrinterPollTest, FailureEndsTheWaitWithItsStatusText)
{
    PrinterSucceeded = true;
    writeFile(folder() + "ProcessResult.dat", " 1 \r\n");
    EXPECT_EQ(PrinterPollIn(folder()), QString("1"));
    EXPECT_FALSE(PrinterSucceeded);
    EXPECT_FALSE(PrinterWaiting);
    EXPECT_EQ(LastStatusText.get(), QString("The printer could not make the PDF"));
    EXPECT_EQ(resultFile(), QByteArray("2\r\n"));
    EXPECT_TRUE(runLog().endsWith(": Orvalis:-Get G_CreatePdf Failed MSG \r\n")) << runLog().toStdString();
}

TEST_F(PrinterPollTest, NoAnswerChangesNothing)
{
    for (const QByteArray &content : {QByteArray("2\r\n"), QByteArray()}) {
        if (!content.isEmpty())
            writeFile(folder() + "ProcessResult.dat", content);
        EXPECT_EQ(PrinterPollIn(folder()), QString("2"));
        EXPECT_TRUE(PrinterWaiting);
        EXPECT_FALSE(PrinterSucceeded);
        EXPECT_EQ(LastStatusText.get(), QString("converting"));
    }
    EXPECT_TRUE(runLog().isEmpty());
}

namespace {

// The wait after printing ends in each of its three ways; the test writes the printer's
// answer or asks to cancel from another thread, as the window's poll and Cancel do.
struct WaitCase {
    const char *name;
    PrinterWaitEnd end;
};

class PrinterWaitTest : public PrinterPollTest, public ::testing::WithParamInterface<WaitCase> {};

} // namespace

TEST_P(PrinterWaitTest, EveryWayOutEndsTheWaitingState)
{
    const WaitCase c = GetParam();
    PrinterWaiting = false;
    CancelRequested = false;
    int steps = 0;
    bool finished = false;
    PrinterWaitHooks hooks;
    hooks.waitStep = [&] {
        // The answer comes (or the user cancels) while the wait is under way.
        if (++steps == 2) {
            EXPECT_TRUE(PrinterWaiting);
            if (c.end == PrinterWaitEnd::Answered) {
                writeFile(folder() + "ProcessResult.dat", "0\r\n");
                PrinterPollIn(folder());
            } else if (c.end == PrinterWaitEnd::Cancelled) {
                CancelRequested = true;
            }
        }
    };
    hooks.waitFinished = [&] { finished = true; };
    const auto timeout = c.end == PrinterWaitEnd::TimedOut ? std::chrono::milliseconds(400) : std::chrono::seconds(20);
    EXPECT_EQ(WaitForPrinterAnswer(timeout, hooks), c.end);
    EXPECT_FALSE(PrinterWaiting) << "a wait that ended left the waiting state behind";
    EXPECT_TRUE(finished);
    EXPECT_EQ(PrinterSucceeded.load(), c.end == PrinterWaitEnd::Answered);
    CancelRequested = false;
}

INSTANTIATE_TEST_SUITE_P(WaysOut, PrinterWaitTest,
                         ::testing::Values(WaitCase{"answered", PrinterWaitEnd::Answered},
                                           WaitCase{"cancelled", PrinterWaitEnd::Cancelled},
                                           WaitCase{"timedout", PrinterWaitEnd::TimedOut}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrinterPollTest, AnErrorInAHookStillEndsTheWaitingState)
{
    PrinterWaitHooks hooks;
    hooks.waitStep = [] { throw std::runtime_error("the window went away"); };
    EXPECT_THROW(WaitForPrinterAnswer(std::chrono::seconds(5), hooks), std::runtime_error);
    EXPECT_FALSE(PrinterWaiting);
}

// The reason the printer side left beside its "1" reaches the row and the run log after the
// printer's own failure text.
TEST_F(PrinterPollTest, AFailureCarriesThePrinterSidesReason)
{
    writeFile(folder() + "ProcessReason.dat", "no space left on device writing /w/tmp.pdf (0 bytes free)\r\n");
    writeFile(folder() + "ProcessResult.dat", "1\r\n");
    EXPECT_EQ(PrinterPollIn(folder()), QString("1"));
    EXPECT_FALSE(PrinterWaiting);
    EXPECT_EQ(LastStatusText.get(),
              QString("The printer could not make the PDF: no space left on device writing /w/tmp.pdf (0 bytes free)"));
    EXPECT_TRUE(runLog().endsWith(
        ": Orvalis:-Get G_CreatePdf Failed MSG no space left on device writing /w/tmp.pdf (0 bytes free)\r\n"))
        << runLog().toStdString();
}

namespace {

// A printer side that ends: what it leaves in the work folder before it does (a shell
// script standing in for it), and how the wait then ends.
struct EndedCase {
    const char *name;
    const char *script; // $1 is the work folder
    bool succeeded;
    const char *status;
};

// Cases show by name in test listings.
void PrintTo(const EndedCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrinterSideEnds : public PrinterPollTest, public ::testing::WithParamInterface<EndedCase> {};

} // namespace

TEST_P(PrinterSideEnds, TheWaitEndsAtOnceWithWhatItLeft)
{
    const EndedCase &c = GetParam();
    writeFile(folder() + "ProcessResult.dat", "2\r\n");
    PrinterWaiting = false;
    CancelRequested = false;
    qint64 printerSide = 0;
    ASSERT_TRUE(platform::ShellRunHidden("/bin/sh", {"-c", QString("sleep 0.3; ") + c.script, "sh", folder()},
                                         &printerSide));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(WaitForPrinterAnswer(std::chrono::seconds(30), {}, folder(), printerSide), PrinterWaitEnd::Answered);
    EXPECT_LT(elapsed.elapsed(), 5000) << "the wait outlasted the printer side";
    EXPECT_FALSE(PrinterWaiting);
    EXPECT_EQ(PrinterSucceeded.load(), c.succeeded);
    EXPECT_EQ(LastStatusText.get().toStdString(), std::string(c.status));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PrinterSideEnds,
    ::testing::Values(
        EndedCase{"without_a_word", "exit 1", false,
                  "The printer could not make the PDF: the virtual printer ended without answering"},
        // It gave its reason but could not write its answer.
        EndedCase{"with_a_reason_only", "printf 'qpdf failed: exit code 2\\r\\n' > \"$1/ProcessReason.dat\"; exit 1",
                  false, "The printer could not make the PDF: the virtual printer ended without answering: qpdf "
                         "failed: exit code 2"},
        EndedCase{"after_its_failure", "printf 'the job file is damaged\\r\\n' > \"$1/ProcessReason.dat\"; "
                                       "printf '1\\r\\n' > \"$1/ProcessResult.dat\"",
                  false, "The printer could not make the PDF: the job file is damaged"},
        EndedCase{"after_its_success", "printf '0\\r\\n' > \"$1/ProcessResult.dat\"", true, "converting"}),
    [](const auto &info) { return std::string(info.param.name); });
