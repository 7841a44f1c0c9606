#include "printeranswer.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs the answer in a child process with its own mount namespace, in which the work folder
// is a 16 KB disk that the job filled to its last byte. Answers what the child found in the
// work folder then ("<answer>|<reason>|<written>"), or why it could not run.
QString AnswerOnAFullDisk(const QString &workFolder, bool *skipped)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        QByteArray report;
        const QByteArray folder = QFile::encodeName(workFolder);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=16k") != 0) {
            report = "skip";
        } else {
            writeFile(workFolder + "/ProcessResult.dat", "2\r\n");
            QString error;
            bool written = false;
            {
                PrinterAnswer answer(workFolder);
                // The job's output takes every block that is left.
                const int filler = ::open((folder + "/tmp.pdf.part").constData(), O_WRONLY | O_CREAT, 0600);
                const QByteArray block(4096, 'x');
                while (::write(filler, block.constData(), block.size()) > 0) {
                }
                ::close(filler);
                written = answer.failed("no space left on device writing tmp.pdf", &error);
            }
            report = readFile(workFolder + "/ProcessResult.dat") + "|" + readFile(workFolder + "/ProcessReason.dat")
                + "|" + (written ? "written" : error.toUtf8());
        }
        (void)!::write(channel[1], report.constData(), size_t(report.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    *skipped = report == "skip";
    return QString::fromUtf8(report);
}

} // namespace

// A disk the job filled must not keep the answer from the program: the answer goes over the
// program's "2" and the reason into the room set aside before the job.
TEST_F(Answers, AFullDiskStillGetsTheAnswerAndItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small disk of its own needs a private mount namespace (root)";
    bool skipped = false;
    const QString report = AnswerOnAFullDisk(m_work.path(), &skipped);
    if (skipped)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(report.toStdString(), "1\r\n|no space left on device writing tmp.pdf\r\n|written");
}
