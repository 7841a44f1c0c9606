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

    // qpdf at work for the printer side (its child whose executable is qpdf).
    std::optional<platform::ProcessInfo> waitForQpdf()
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_printer.state() == QProcess::Running) {
            for (const platform::ProcessInfo &child : childrenOf(m_printer.processId())) {
                if (child.executableName() == QLatin1String("qpdf"))
                    return child;
            }
            QThread::msleep(20);
        }
        return std::nullopt;
    }

    QString workFolder() const { return m_work.path() + "/"; }
    // The printer side leaves no answer, no tmp.pdf and no partial file when it is stopped.
    void expectNothingLeft() const
    {
        EXPECT_EQ(readFile(workFolder() + "ProcessResult.dat"), QByteArray("2\r\n"));
        EXPECT_EQ(QDir(m_work.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"ProcessResult.dat"}));
    }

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

TEST_F(PrinterStop, EndPrinterHelpersEndsThePrinterSideAndItsQpdfOnly)
{
    // An unrelated Ghostscript of the same user, busy forever.
    QProcess unrelated;
    unrelated.start("gs", {"-q", "-dNODISPLAY", "-dSAFER", "-c", "{ } loop"});
    ASSERT_TRUE(unrelated.waitForStarted(10000));

    const auto qpdf = waitForQpdf();
    ASSERT_TRUE(qpdf.has_value()) << "the printer side never ran qpdf";
    EXPECT_GE(EndPrinterHelpers(), 2);
    EXPECT_TRUE(m_printer.waitForFinished(10000));
    EXPECT_FALSE(isRunning(*qpdf));
    EXPECT_EQ(unrelated.state(), QProcess::Running);
    expectNothingLeft();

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
