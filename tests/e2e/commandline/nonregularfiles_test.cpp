// A document path that names no regular file (a FIFO, a device, a socket) is refused at once
// and never holds the user's other starts; a termination signal stops the command line from
// the moment it starts.
#include "commandlinesupport.h"
#include "testworld.h"
#include "toolrunner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Far more than a refused start takes, far less than the program's own limits: a start that
// blocks runs into it instead of hanging the suite.
constexpr int kRefusalLimitSeconds = 30;

bool MakeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool MakeDeviceLink(const QString &path)
{
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

// A bound socket file; the descriptor stays open for the test's life.
bool MakeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (fd < 0 || native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(native.begin(), native.end(), address.sun_path);
    return ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

// Whether the process catches the signal, as /proc tells it.
bool Catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

class NonRegularFiles : public testing::Test {
protected:
    static void SetUpTestSuite() { s_world = new TestWorld; }
    static void TearDownTestSuite()
    {
        delete s_world;
        s_world = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    static TestWorld *s_world;
    QTemporaryDir m_folder;
};

TestWorld *NonRegularFiles::s_world = nullptr;

} // namespace

TEST_F(NonRegularFiles, ADocumentThatIsNoRegularFileIsRefusedAtOnce)
{
    const struct {
        const char *what;
        std::function<bool(const QString &)> make;
    } cases[] = {
        {"a FIFO", MakeFifo},
        {"a device", MakeDeviceLink},
        {"a socket", MakeSocket},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString document = m_folder.filePath(QStringLiteral("%1.docx").arg(QString::fromLatin1(c.what).remove(' ')));
        ASSERT_TRUE(c.make(document));
        const platform::RunResult run = RunTool(OrvalisProgram(), {document, m_folder.filePath("out.epub")},
                                                kRefusalLimitSeconds, s_world->environment());
        ASSERT_TRUE(run.finished()) << "the start did not end by itself";
        EXPECT_EQ(run.exitCode, 5) << run.errors.toStdString();
        EXPECT_EQ(run.errors.trimmed().toStdString(),
                  QStringLiteral("orvalis: the document %1 is not a regular file").arg(document).toStdString());
        EXPECT_FALSE(QFile::exists(m_folder.filePath("out.epub")));
    }
}

// From the moment the program catches SIGTERM, one SIGTERM ends it with its own code and
// reason, whatever it was doing: here it is still starting.
TEST_F(NonRegularFiles, ASignalWhileTheProgramStartsStopsIt)
{
    const QString document = m_folder.filePath("start.txt");
    QFile text(document);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("A document that is never converted.\n");
    text.close();

    QProcess orvalis;
    orvalis.setProcessEnvironment(s_world->environment());
    orvalis.start(OrvalisProgram(), {document, m_folder.filePath("start.epub")});
    ASSERT_TRUE(orvalis.waitForStarted());
    const QDeadlineTimer deadline(kRefusalLimitSeconds * 1000);
    while (!Catches(orvalis.processId(), SIGTERM) && orvalis.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_EQ(orvalis.state(), QProcess::Running);
    ::kill(pid_t(orvalis.processId()), SIGTERM);

    ASSERT_TRUE(orvalis.waitForFinished(kRefusalLimitSeconds * 1000));
    EXPECT_EQ(orvalis.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(orvalis.exitCode(), 14);
    EXPECT_TRUE(QString::fromLocal8Bit(orvalis.readAllStandardError()).contains("orvalis: stopped by SIGTERM"));
    EXPECT_FALSE(QFile::exists(m_folder.filePath("start.epub")));
}
