#include "printertestsupport.h"

#include "base/platform/processes.h"
#include "base/printer/printerhelpers.h"
#include "testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using TestEnvironment::readFile;
using TestEnvironment::writeFile;

namespace {

// A job large enough that qpdf is still busy with its odd pages when the test steps in.
QString LargeJob()
{
    static QTemporaryDir folder;
    static const QString pdf = MakeRepeatedPdf(MakeNumberedPdf(folder.path(), 1500, "part.pdf"), 4, "large.pdf");
    return pdf;
}

QList<platform::ProcessInfo> childrenOf(qint64 pid)
{
    QList<platform::ProcessInfo> children;
    for (const platform::ProcessInfo &process : platform::ProcessSnapshot()) {
        if (process.parentPid == pid)
            children.append(process);
    }
    return children;
}

bool isRunning(const platform::ProcessInfo &process)
{
    for (const platform::ProcessInfo &now : platform::ProcessSnapshot()) {
        if (now.pid == process.pid && now.startTime == process.startTime)
            return true;
    }
    return false;
}

class PrinterStop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LargeJob().isEmpty()) << "Ghostscript and qpdf could not make the job PDF";
        writeFile(workFolder() + "ProcessResult.dat", "2\r\n");
        m_printer.setProgram(PrinterSidePath());
        m_printer.setArguments({"--work-folder", workFolder(), "--page-type", "1", LargeJob()});
        m_printer.start();
        ASSERT_TRUE(m_printer.waitForStarted(10000));
    }
    void TearDown() override
    {
        if (m_printer.state() != QProcess::NotRunning) {
            m_printer.kill();
            m_printer.waitForFinished(5000);
        }
    }

    // qpdf at work for a printer side (its child whose executable is qpdf); the fixture's
    // printer side when no other is named.
    std::optional<platform::ProcessInfo> waitForQpdf(qint64 printerSide = 0)
    {
        if (printerSide == 0)
            printerSide = m_printer.processId();
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && platform::ProcessStartTime(printerSide) != 0) {
            for (const platform::ProcessInfo &child : childrenOf(printerSide)) {
                if (child.executableName() == QLatin1String("qpdf"))
                    return child;
            }
            QThread::msleep(20);
        }
        return std::nullopt;
    }

    QString workFolder() const { return m_work.path() + "/"; }
    // The printer side leaves no answer, no tmp.pdf and no partial file when it is stopped.
    static void expectNothingLeftIn(const QString &folder)
    {
        EXPECT_EQ(readFile(folder + "/ProcessResult.dat"), QByteArray("2\r\n"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"ProcessResult.dat"}));
    }
    void expectNothingLeft() const { expectNothingLeftIn(m_work.path()); }

    QTemporaryDir m_work;
    QProcess m_printer;
};

} // namespace

TEST_F(PrinterStop, TerminatedPrinterSideEndsItsQpdf)
{
    const auto qpdf = waitForQpdf();
    ASSERT_TRUE(qpdf.has_value()) << "the printer side never ran qpdf";
    ::kill(pid_t(m_printer.processId()), SIGTERM);
    ASSERT_TRUE(m_printer.waitForFinished(10000));
    EXPECT_EQ(m_printer.exitCode(), 128 + SIGTERM);
    QDeadlineTimer deadline(5000);
    while (isRunning(*qpdf) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_FALSE(isRunning(*qpdf));
    expectNothingLeft();
}

// Several Orvalis processes of one user print at once: each ends only the printer sides it
// started itself. The fixture's printer side stands for another Orvalis's.
TEST_F(PrinterStop, EndPrinterHelpersEndsOnlyThisProcesssOwnPrinterSideAndItsQpdf)
{
    // An unrelated Ghostscript of the same user, busy forever.
    QProcess unrelated;
    unrelated.start("gs", {"-q", "-dNODISPLAY", "-dSAFER", "-c", "{ } loop"});
    ASSERT_TRUE(unrelated.waitForStarted(10000));

    // This process's own printer side, started as a print starts it, on a work folder of its own.
    QTemporaryDir ownWork;
    writeFile(ownWork.path() + "/ProcessResult.dat", "2\r\n");
    qint64 own = 0;
    ASSERT_TRUE(StartPrinterSide(PrinterSidePath(),
                                 {"--work-folder", ownWork.path() + "/", "--page-type", "1", LargeJob()}, &own));
    const auto ownQpdf = waitForQpdf(own);
    ASSERT_TRUE(ownQpdf.has_value()) << "this process's printer side never ran qpdf";
    ASSERT_TRUE(waitForQpdf().has_value()) << "the other printer side never ran qpdf";

    // The printer side, and its qpdf unless that step just ended.
    EXPECT_GE(EndPrinterHelpers(), 1);
    QDeadlineTimer deadline(10000);
    while ((platform::ProcessStartTime(own) != 0 || isRunning(*ownQpdf)) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(platform::ProcessStartTime(own), 0u);
    EXPECT_FALSE(isRunning(*ownQpdf));
    expectNothingLeftIn(ownWork.path());

    EXPECT_EQ(m_printer.state(), QProcess::Running) << "another process's printer side was ended";
    EXPECT_EQ(unrelated.state(), QProcess::Running);
    // Nothing of this process's own is left to end.
    EXPECT_EQ(EndPrinterHelpers(), 0);
    EXPECT_EQ(m_printer.state(), QProcess::Running);

    unrelated.kill();
    unrelated.waitForFinished(5000);
}

TEST(PrinterHelpers, NothingToEndWhenNoPrinterSideRuns)
{
    QProcess unrelated;
    unrelated.start("gs", {"-q", "-dNODISPLAY", "-dSAFER", "-c", "{ } loop"});
    ASSERT_TRUE(unrelated.waitForStarted(10000));
    EXPECT_EQ(EndPrinterHelpers(), 0);
    EXPECT_EQ(unrelated.state(), QProcess::Running);
    unrelated.kill();
    unrelated.waitForFinished(5000);
}
