#include "printeranswer.h"

#include "fulldisk.h"
#include "testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>


using TestEnvironment::readFile;
using TestEnvironment::writeFile;

namespace {

class Answers : public ::testing::Test {
protected:
    // The program sets the answer to "2" before it starts a job.
    void SetUp() override { writeFile(result(), "2\r\n"); }
    QString result() const { return m_work.filePath("ProcessResult.dat"); }
    QString reason() const { return m_work.filePath("ProcessReason.dat"); }
    QStringList entries() const { return QDir(m_work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir m_work;
};

} // namespace

TEST_F(Answers, AFailureLeavesItsReasonBeforeItsAnswer)
{
    {
        PrinterAnswer answer(m_work.path());
        QString error;
        ASSERT_TRUE(answer.failed("qpdf failed:\n exit code 2", &error)) << error.toStdString();
    }
    EXPECT_EQ(readFile(result()), "1\r\n");
    EXPECT_EQ(readFile(reason()), "qpdf failed: exit code 2\r\n");
}

TEST_F(Answers, ASuccessLeavesNoReason)
{
    writeFile(reason(), "an earlier failure\r\n");
    {
        PrinterAnswer answer(m_work.path());
        ASSERT_TRUE(answer.succeeded(nullptr));
    }
    EXPECT_EQ(readFile(result()), "0\r\n");
    EXPECT_EQ(entries(), QStringList{"ProcessResult.dat"});
}

TEST_F(Answers, ARunStoppedBeforeItsAnswerLeavesTheProgramsResultAndNoReason)
{
    { PrinterAnswer answer(m_work.path()); }
    EXPECT_EQ(readFile(result()), "2\r\n");
    EXPECT_EQ(entries(), QStringList{"ProcessResult.dat"});
}

namespace {

// The answer on a work folder whose disk the job filled to its last block: what the folder
// holds then ("<answer>|<reason>|<written>").
QByteArray AnswerOnAFullDisk(const QString &workFolder, bool *skipped)
{
    return OnASmallDisk(workFolder, [&] {
        writeFile(workFolder + "/ProcessResult.dat", "2\r\n");
        QString error;
        bool written = false;
        {
            PrinterAnswer answer(workFolder);
            FillDisk(workFolder);
            written = answer.failed("no space left on device writing tmp.pdf", &error);
        }
        return readFile(workFolder + "/ProcessResult.dat") + "|" + readFile(workFolder + "/ProcessReason.dat") + "|"
            + (written ? QByteArray("written") : error.toUtf8());
    }, skipped);
}

} // namespace

// A disk the job filled must not keep the answer from the program: the answer goes over the
// program's "2" and the reason into the room set aside before the job.
TEST_F(Answers, AFullDiskStillGetsTheAnswerAndItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small disk of its own needs a private mount namespace (root)";
    bool skipped = false;
    const QByteArray report = AnswerOnAFullDisk(m_work.path(), &skipped);
    if (skipped)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(report.toStdString(), "1\r\n|no space left on device writing tmp.pdf\r\n|written");
}
