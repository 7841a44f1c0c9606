#include "conversion/printerhandshake.h"
#include "lang/languagestrings.h"
#include "runlog/runlog.h"
#include "testenv.h"
#include "workfolder/workfolder.h"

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
