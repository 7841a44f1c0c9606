#include "base/conversion/printerhandshake.h"
#include "base/lang/languagestrings.h"
#include "base/runlog/runlog.h"
#include "testenv.h"
#include "base/workfolder/workfolder.h"

#include <stdexcept>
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
