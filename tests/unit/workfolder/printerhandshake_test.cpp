/*
 * Tests the handshake in which the converter waits for the virtual printer's answer in
 * ProcessResult.dat. There, 0 means success, 1 means failure with an optional reason in
 * ProcessReason.dat, and 2 or a missing file means no answer yet. ReadPrinterAnswer resets a found
 * answer to 2 and writes it to the run log. WaitForPrinterAnswer polls, calling the hooks, until
 * an answer, a cancellation, a timeout or the end of a printer-side process, and in each tested
 * way out it clears the program's waiting state. The fixture points WorkFolder at a temporary
 * folder and sets string 106, which opens every failure status.
 */
#include "base/conversion/conversionstate.h"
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

class PrinterAnswerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // String 106 is the text PrinterFailureStatus puts first; TearDown clears it again.
        Strings.table()[106] = "The printer could not make the PDF";
        WorkFolder.set(folder());
    }
    void TearDown() override
    {
        Strings.table()[106].clear();
        WorkFolder.set(QString());
    }
    QString folder() const { return m_dir.path() + "/"; }
    QByteArray resultFile() const { return readFile(folder() + "ProcessResult.dat"); }
    // The run log is looked up for the current date and time in the same folder.
    QByteArray runLog() const { return readFile(RunLogFilePath(folder(), QDateTime::currentDateTime())); }
    // The waiting flag lives in the program-wide ConversionState, so a wait that left it set would
    // affect later tests.
    static bool waiting() { return ConversionState::program().waiting(); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PrinterAnswerTest, SuccessEndsTheWaitAndIsLogged)
{
    // Blanks around the digit are ignored.
    writeFile(folder() + "ProcessResult.dat", " 0 \r\n");
    const PrinterAnswer answer = ReadPrinterAnswer(folder());
    EXPECT_EQ(answer.kind, PrinterAnswer::Kind::Succeeded);
    EXPECT_EQ(answer.reason, QString());
    // After an answer is read the file goes back to 2, so a second read finds no answer.
    EXPECT_EQ(resultFile(), QByteArray("2\r\n"));
    // A success is logged with an empty reason after MSG.
    EXPECT_TRUE(runLog().endsWith(": Orvalis:-Get G_CreatePdf OK MSG \r\n")) << runLog().toStdString();
}

TEST_F(PrinterAnswerTest, FailureEndsTheWaitWithItsStatusText)
{
    writeFile(folder() + "ProcessResult.dat", " 1 \r\n");
    const PrinterAnswer answer = ReadPrinterAnswer(folder());
    EXPECT_EQ(answer.kind, PrinterAnswer::Kind::Failed);
    // Without a reason, the status is the failure text alone.
    EXPECT_EQ(PrinterFailureStatus(answer.reason), QString("The printer could not make the PDF"));
    EXPECT_EQ(resultFile(), QByteArray("2\r\n"));
    EXPECT_TRUE(runLog().endsWith(": Orvalis:-Get G_CreatePdf Failed MSG \r\n")) << runLog().toStdString();
}

TEST_F(PrinterAnswerTest, NoAnswerChangesNothing)
{
    // A 2 and a missing file both read as no answer, and neither writes to the run log.
    for (const QByteArray &content : {QByteArray("2\r\n"), QByteArray()}) {
        if (!content.isEmpty())
            writeFile(folder() + "ProcessResult.dat", content);
        const PrinterAnswer answer = ReadPrinterAnswer(folder());
        EXPECT_EQ(answer.kind, PrinterAnswer::Kind::None);
        EXPECT_EQ(answer.reason, QString());
    }
    EXPECT_TRUE(runLog().isEmpty());
}

namespace {

// The wait after printing ends in each of its three ways; the test writes the printer's
// answer or asks to stop while the wait is under way, as the printer side and Cancel do.
struct WaitCase {
    const char *name;
    PrinterWaitEnd end;
};

class PrinterWaitTest : public PrinterAnswerTest, public ::testing::WithParamInterface<WaitCase> {};

} // namespace

TEST_P(PrinterWaitTest, EveryWayOutEndsTheWaitingState)
{
    const WaitCase c = GetParam();
    Cancellation stop;
    int steps = 0;
    bool finished = false;
    PrinterWaitHooks hooks;
    // Called on each polling step; on the second step the test acts as the printer side or the
    // Cancel button would.
    hooks.waitStep = [&] {
        // The answer comes (or the user cancels) while the wait is under way.
        if (++steps == 2) {
            EXPECT_TRUE(waiting());
            if (c.end == PrinterWaitEnd::Answered)
                writeFile(folder() + "ProcessResult.dat", "0\r\n");
            else if (c.end == PrinterWaitEnd::Cancelled)
                stop.request();
        }
    };
    hooks.waitFinished = [&] { finished = true; };
    // Only the timeout case gets a short limit; in the other cases the 20 seconds is reached only
    // if the expected end never comes.
    const auto timeout = c.end == PrinterWaitEnd::TimedOut ? std::chrono::milliseconds(400) : std::chrono::seconds(20);
    const PrinterWaitResult result = WaitForPrinterAnswer(timeout, stop, hooks, folder());
    EXPECT_EQ(result.end, c.end);
    EXPECT_FALSE(waiting()) << "a wait that ended left the waiting state behind";
    EXPECT_TRUE(finished);
    // Only an answered wait carries a success.
    EXPECT_EQ(result.answer.kind == PrinterAnswer::Kind::Succeeded, c.end == PrinterWaitEnd::Answered);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, PrinterWaitTest,
                         ::testing::Values(WaitCase{"answered", PrinterWaitEnd::Answered},
                                           WaitCase{"cancelled", PrinterWaitEnd::Cancelled},
                                           WaitCase{"timedout", PrinterWaitEnd::TimedOut}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrinterAnswerTest, AnErrorInAHookStillEndsTheWaitingState)
{
    PrinterWaitHooks hooks;
    // A hook that throws lets the error out of the wait, yet the waiting state must still be
    // cleared.
    hooks.waitStep = [] { throw std::runtime_error("the window went away"); };
    const Cancellation stop;
    EXPECT_THROW(WaitForPrinterAnswer(std::chrono::seconds(5), stop, hooks, folder()), std::runtime_error);
    EXPECT_FALSE(waiting());
}

// The reason the printer side left beside its "1" reaches the row and the run log after the
// printer's own failure text.
TEST_F(PrinterAnswerTest, AFailureCarriesThePrinterSidesReason)
{
    writeFile(folder() + "ProcessReason.dat", "no space left on device writing /w/tmp.pdf (0 bytes free)\r\n");
    writeFile(folder() + "ProcessResult.dat", "1\r\n");
    const PrinterAnswer answer = ReadPrinterAnswer(folder());
    EXPECT_EQ(answer.kind, PrinterAnswer::Kind::Failed);
    // The reason follows the failure text after a colon, with its CR LF dropped.
    EXPECT_EQ(PrinterFailureStatus(answer.reason),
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
    const char *status; // the row's status after a failure
};

// Cases show by name in test listings.
void PrintTo(const EndedCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrinterSideEnds : public PrinterAnswerTest, public ::testing::WithParamInterface<EndedCase> {};

} // namespace

TEST_P(PrinterSideEnds, TheWaitEndsAtOnceWithWhatItLeft)
{
    const EndedCase &c = GetParam();
    writeFile(folder() + "ProcessResult.dat", "2\r\n");
    const Cancellation stop;
    qint64 printerSide = 0;
    // The script sleeps 0.3 seconds so that the wait is already under way, then runs the case's
    // commands with the work folder as $1; its process id goes to printerSide.
    ASSERT_TRUE(platform::ShellRunHidden("/bin/sh", {"-c", QString("sleep 0.3; ") + c.script, "sh", folder()},
                                         &printerSide));
    QElapsedTimer elapsed;
    elapsed.start();
    // Passing the process id lets the wait end as soon as that process is gone, long before the 30
    // seconds.
    const PrinterWaitResult result = WaitForPrinterAnswer(std::chrono::seconds(30), stop, {}, folder(), printerSide);
    // Even a printer side that ends without answering ends the wait as Answered, carrying a failed
    // answer.
    EXPECT_EQ(result.end, PrinterWaitEnd::Answered);
    // Five seconds is far below the thirty-second limit, so passing shows the end of the process
    // was noticed.
    EXPECT_LT(elapsed.elapsed(), 5000) << "the wait outlasted the printer side";
    EXPECT_FALSE(waiting());
    EXPECT_EQ(result.answer.kind == PrinterAnswer::Kind::Succeeded, c.succeeded);
    if (c.succeeded)
        EXPECT_EQ(result.answer.reason, QString());
    else
        EXPECT_EQ(PrinterFailureStatus(result.answer.reason).toStdString(), std::string(c.status));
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
        EndedCase{"after_its_success", "printf '0\\r\\n' > \"$1/ProcessResult.dat\"", true, ""}),
    [](const auto &info) { return std::string(info.param.name); });
