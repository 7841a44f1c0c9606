// Printing to "Orvalis ePub" from any program, through a private CUPS scheduler and the real
// printer application, as a user prints: each print becomes a book, a raster print is refused
// with its reason, another local user can neither print to it nor stand in its place.

#include "cupsscheduler.h"
#include "epubbook.h"
#include "structuredbookchecks.h"
#include "taggedexport.h"
#include "testenv.h"
#include "toolrunner.h"

#include "base/printerapp/printerplaces.h"
#include "base/runlog/runlog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const QString kFixture = QStringLiteral(ORVALIS_SOURCE_DIR "/tests/e2e/data/structured.fodt");
const QString kQueue = QString::fromLatin1(printerapp::QueueName);

// One scheduler, one runtime folder and one printer for the whole suite, as one user has.
struct PrintWorld {
    CupsScheduler cups;
    // Beside /tmp's other entries: the printing system's backend has to reach its socket.
    QTemporaryDir runtime{QStringLiteral("/tmp/orvalis-rt-XXXXXX")};
    QTemporaryDir home{TestEnvironment::root() + QStringLiteral("/home-XXXXXX")};
    QTemporaryDir documents{TestEnvironment::root() + QStringLiteral("/documents-XXXXXX")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString taggedPdf;
    QString untaggedPdf;

    QString bookFolder() const { return home.path() + QStringLiteral("/Documents/ePub books"); }
    QString socket() const { return printerapp::SocketPath(runtime.path()); }
};

PrintWorld *g_world = nullptr;

platform::RunResult Printer(const QStringList &words)
{
    return RunTool(QStringLiteral(ORVALIS_PROGRAM_DIR "/orvalis"), QStringList{"printer"} + words, 180, g_world->env);
}

platform::RunResult Cups(const QString &tool, const QStringList &arguments)
{
    return RunTool(tool, arguments, 60, g_world->env);
}

class PrintEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_world = std::make_unique<PrintWorld>();
        QString error;
        ASSERT_TRUE(m_world->cups.start(&error)) << error.toStdString();
        ::chmod(QFile::encodeName(m_world->runtime.path()).constData(), 0700);
        m_world->env.insert("CUPS_SERVER", m_world->cups.socketPath());
        m_world->env.insert("XDG_RUNTIME_DIR", m_world->runtime.path());
        m_world->env.insert("HOME", m_world->home.path());
        qputenv("CUPS_SERVER", m_world->cups.socketPath().toUtf8());
        g_world = m_world.get();

        // The printer and its queue, as a user installs them once.
        const platform::RunResult install = Printer({"install", "--media", "A4"});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString() << install.errors.toStdString();

        // A tagged PDF from the document engine and the same pages as a cairo print makes them.
        m_world->taggedPdf = ExportPdf(kFixture, m_world->documents.filePath("tagged"), kTaggedExport);
        m_world->untaggedPdf = m_world->documents.filePath("untagged.pdf");
        const platform::RunResult cairo = RunTool("pdftocairo", {"-pdf", m_world->taggedPdf, m_world->untaggedPdf});
        ASSERT_EQ(cairo.exitCode, 0) << cairo.errors.toStdString();
    }
    void TearDown() override
    {
        if (m_world)
            Printer({"stop"});
        g_world = nullptr;
        m_world.reset();
    }

private:
    std::unique_ptr<PrintWorld> m_world;
};

const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new PrintEnvironment);

// "request id is Orvalis-ePub-12 (1 file(s))" → 12.
int Print(const QString &pdf, const QString &title, const QStringList &options = {})
{
    const platform::RunResult lp = Cups("lp", QStringList{"-d", kQueue, "-t", title} + options + QStringList{pdf});
    EXPECT_EQ(lp.exitCode, 0) << lp.errors.toStdString();
    const QRegularExpressionMatch id = QRegularExpression(kQueue + "-(\\d+)").match(QString::fromUtf8(lp.output));
    return id.hasMatch() ? id.captured(1).toInt() : -1;
}

QString BookPath(const QString &stem)
{
    return g_world->bookFolder() + "/" + stem + ".epub";
}

bool WaitForBook(const QString &stem, std::chrono::seconds limit = 180s)
{
    const QDeadlineTimer deadline(limit);
    while (!deadline.hasExpired()) {
        if (QFile::exists(BookPath(stem)))
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString RunLog()
{
    QString text;
    QDirIterator logs(RunLogWritingFolder(), {"Korvena*.log"}, QDir::Files);
    while (logs.hasNext())
        text += QString::fromUtf8(TestEnvironment::readFile(logs.next()));
    return text;
}

bool WaitForLogLine(const QString &line, std::chrono::seconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!deadline.hasExpired()) {
        if (RunLog().contains(line))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// The scheduler's word on one job: "completed", "pending", "processing" …
QString JobState(int id)
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
    if (!http)
        return {};
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ipp_t *response = cupsDoRequest(http, request, "/");
    ipp_attribute_t *state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    const QString text = state ? QString::fromUtf8(ippEnumString("job-state", ippGetInteger(state, 0))) : QString();
    ippDelete(response);
    httpClose(http);
    return text;
}

// The printer application's own jobs that ended without a book: job name and message.
QList<std::pair<QString, QString>> RefusedPrinterJobs()
{
    QList<std::pair<QString, QString>> jobs;
    http_t *http = httpConnect2(QFile::encodeName(g_world->socket()).constData(), 0, nullptr, AF_LOCAL,
                                HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
    if (!http)
        return jobs;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/ipp/print");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
    static const char *const wanted[] = {"job-name", "job-state", "job-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t *response = cupsDoRequest(http, request, "/ipp/print");
    QString name, message;
    int state = 0;
    const auto flush = [&] {
        if (!name.isEmpty() && state != IPP_JSTATE_COMPLETED)
            jobs.append({name, message});
        name.clear();
        message.clear();
        state = 0;
    };
    for (ipp_attribute_t *a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char *attribute = ippGetName(a);
        if (!attribute) {
            flush();
            continue;
        }
        if (!std::strcmp(attribute, "job-name"))
            name = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (!std::strcmp(attribute, "job-state-message"))
            message = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (!std::strcmp(attribute, "job-state"))
            state = ippGetInteger(a, 0);
    }
    flush();
    ippDelete(response);
    httpClose(http);
    return jobs;
}

// A program run as the unprivileged user "nobody": its exit code.
int AsAnotherUser(const QStringList &command, QByteArray *errors = nullptr)
{
    const platform::RunResult run = RunTool(
        "setpriv", QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"} + command, 30, g_world->env);
    if (errors)
        *errors = run.errors;
    return run.finished() ? run.exitCode : -1;
}

bool AnotherUserIsAvailable()
{
    return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr;
}

// A Unix-domain socket operation as a small Python program: "connect" to a path or "listen"
// on it. Ends with 0 when it was done, 3 when the system refused it for want of permission,
// 4 for any other failure.
QStringList SocketProgram(const QString &operation, const QString &path)
{
    const QString act = operation == "connect"
        ? QStringLiteral("s.connect(sys.argv[1])\ns.sendall(b'POST /ipp/print HTTP/1.1\\r\\n\\r\\n')\n")
        : QStringLiteral("os.path.exists(sys.argv[1]) and os.unlink(sys.argv[1])\ns.bind(sys.argv[1])\ns.listen()\n");
    const QString code =
        QStringLiteral("import os,socket,sys\ns=socket.socket(socket.AF_UNIX)\ntry:\n") + QStringLiteral("    ")
        + act.trimmed().replace("\n", "\n    ")
        + QStringLiteral(
            "\nexcept PermissionError:\n    sys.exit(3)\nexcept Exception as e:\n    print(e)\n    sys.exit(4)\n");
    return {"-c", code, path};
}

} // namespace

// The engine's tagged PDF keeps its structure through the printing system: the book has the
// document's headings at their levels and the same table of contents, titled after the job.
TEST(PrintToEpub, ATaggedPdfFromTheEngineBecomesABookWithItsHeadingsAndContents)
{
    ASSERT_GT(Print(g_world->taggedPdf, "The Walled Garden"), 0);
    ASSERT_TRUE(WaitForBook("The Walled Garden")) << RunLog().toStdString();
    const EpubBook book(BookPath("The Walled Garden"));
    EXPECT_EQ(book.metadata("title"), QStringList{"The Walled Garden"});
    const QStringList chapters{"The Walled Garden", "Tools of the Trade", "Pests and Remedies"};
    const QList<QStringList> sections{
        {"Soil and Compost", "Sowing Calendar"}, {"Hand Tools", "The Potting Shed"}, {"Slugs and Snails", "Birds"}};
    QList<EpubBook::Heading> expected;
    for (int i = 0; i < 3; ++i) {
        expected.append({1, chapters[i]});
        for (const QString &section : sections[i])
            expected.append({2, section});
    }
    ASSERT_NO_FATAL_FAILURE(ExpectHeadingsAndContents(book, expected));
    EXPECT_EQ(EpubCheckErrors({BookPath("The Walled Garden")}), QList<int>{0});
    // The line follows the book's move into place.
    EXPECT_TRUE(WaitForLogLine(
        "\"The Walled Garden\" became the book " + BookPath("The Walled Garden") + " (ebook: path: structure", 30s))
        << RunLog().toStdString();
    // Nothing of the job is left in its work folder.
    EXPECT_TRUE(QDir(printerapp::JobsFolder(g_world->runtime.path())).isEmpty());
}

TEST(PrintToEpub, AnUntaggedCairoPrintBecomesABookThroughThePageLayout)
{
    ASSERT_GT(Print(g_world->untaggedPdf, "Garden notes.pdf"), 0);
    ASSERT_TRUE(WaitForBook("Garden notes", 600s)) << RunLog().toStdString();
    EXPECT_TRUE(WaitForLogLine(
        "\"Garden notes.pdf\" became the book " + BookPath("Garden notes") + " (ebook: path: calibre", 30s))
        << RunLog().toStdString();
    const EpubBook book(BookPath("Garden notes"));
    EXPECT_EQ(book.metadata("title"), QStringList{"Garden notes"});
    EXPECT_EQ(EpubCheckErrors({BookPath("Garden notes")}), QList<int>{0});
}

// Page images hold no text: the print is refused with the reason, in the job and the run log.
TEST(PrintToEpub, ARasterPrintIsRefusedWithItsReasonAndMakesNoBook)
{
    const QString raster = g_world->documents.filePath("page.pwg");
    const platform::RunResult gs =
        RunTool("gs",
                {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pwgraster", "-r72", "-sOutputFile=" + raster, "-c",
                 "/Helvetica findfont 24 scalefont setfont 72 720 moveto (Seed list) show showpage"});
    ASSERT_EQ(gs.exitCode, 0) << gs.errors.toStdString();
    ASSERT_GT(Print(raster, "Seed list", {"-o", "raw"}), 0);
    ASSERT_TRUE(WaitForLogLine("\"Seed list\" did not become a book", 120s)) << RunLog().toStdString();
    EXPECT_TRUE(RunLog().contains("came as page images (image/pwg-raster)")) << RunLog().toStdString();
    QString message;
    for (const auto &[name, said] : RefusedPrinterJobs()) {
        if (name == "Seed list")
            message = said;
    }
    EXPECT_TRUE(message.contains("Orvalis ePub makes books from PDF prints only")) << message.toStdString();
    EXPECT_FALSE(QFile::exists(BookPath("Seed list")));
}

// A print cancelled in the queue while its book is being made stops at once and leaves nothing.
TEST(PrintToEpub, APrintCancelledWhileItsBookIsMadeLeavesNothing)
{
    const QString jobs = printerapp::JobsFolder(g_world->runtime.path());
    const int job = Print(g_world->untaggedPdf, "Cancelled notes");
    ASSERT_GT(job, 0);
    // The long way through calibre has begun when the print's work folder is there.
    const QDeadlineTimer started(120s);
    while (!started.hasExpired() && QDir(jobs).isEmpty())
        QThread::msleep(20);
    ASSERT_FALSE(QDir(jobs).isEmpty());
    ASSERT_EQ(Cups("cancel", {QStringLiteral("%1-%2").arg(kQueue).arg(job)}).exitCode, 0);
    ASSERT_TRUE(WaitForLogLine("\"Cancelled notes\" did not become a book: stopped", 60s)) << RunLog().toStdString();
    EXPECT_FALSE(QFile::exists(BookPath("Cancelled notes")));
    const QDeadlineTimer cleaned(10s);
    while (!cleaned.hasExpired() && !QDir(jobs).isEmpty())
        QThread::msleep(20);
    EXPECT_TRUE(QDir(jobs).isEmpty());
    EXPECT_TRUE(QDir(g_world->bookFolder()).entryList({".*epub"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PrintToEpub, TwentyPrintsInARowBecomeTwentyBooks)
{
    QStringList books;
    for (int i = 1; i <= 20; ++i)
        ASSERT_GT(Print(g_world->taggedPdf, QStringLiteral("Row %1").arg(i)), 0);
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(WaitForBook(QStringLiteral("Row %1").arg(i), 600s)) << i << RunLog().toStdString();
        books << BookPath(QStringLiteral("Row %1").arg(i));
    }
    EXPECT_EQ(EpubCheckErrors(books), QList<int>(20, 0));
    // Printed again under a taken name, a book gets the next free one and replaces nothing.
    const QByteArray first = TestEnvironment::readFile(BookPath("Row 1"));
    ASSERT_GT(Print(g_world->taggedPdf, "Row 1"), 0);
    ASSERT_TRUE(WaitForBook("Row 1 (2)")) << RunLog().toStdString();
    EXPECT_EQ(TestEnvironment::readFile(BookPath("Row 1")), first);
}

// Only the user and the printing system's backend may reach the printer: another local user
// can neither send it a job nor, while it is stopped, take its place and receive the prints,
// which wait in the queue and become books once the printer runs again.
TEST(PrintToEpub, AnotherUserCanNeitherPrintDirectlyNorTakeThePrintersPlace)
{
    if (!AnotherUserIsAvailable())
        GTEST_SKIP() << "needs root to act as the unprivileged user \"nobody\"";
    const QString socket = g_world->socket();
    EXPECT_EQ(AsAnotherUser(QStringList{"/usr/bin/python3"} + SocketProgram("connect", socket)), 3);
    // Nor through the queue, which is the owner's alone.
    const QTemporaryDir readable(QStringLiteral("/tmp/orvalis-readable-XXXXXX"));
    ::chmod(QFile::encodeName(readable.path()).constData(), 0755);
    const QString strangersPdf = readable.filePath("stranger.pdf");
    ASSERT_TRUE(QFile::copy(g_world->taggedPdf, strangersPdf));
    ::chmod(QFile::encodeName(strangersPdf).constData(), 0644);
    QByteArray said;
    EXPECT_NE(AsAnotherUser({"lp", "-d", kQueue, "-t", "Stranger", strangersPdf}, &said), 0);
    EXPECT_TRUE(said.contains("Not allowed to print")) << said.toStdString();
    const platform::RunResult owner = RunTool("/usr/bin/python3", SocketProgram("connect", socket));
    EXPECT_EQ(owner.exitCode, 0) << owner.errors.toStdString(); // the owner reaches it

    const platform::RunResult stopped = Printer({"stop"});
    ASSERT_EQ(stopped.exitCode, 0) << stopped.errors.toStdString();
    EXPECT_EQ(AsAnotherUser(QStringList{"/usr/bin/python3"} + SocketProgram("listen", socket)), 3);
    // The same program as the other user does listen where it may: the refusals above are the folder's.
    const QTemporaryDir elsewhere(QStringLiteral("/tmp/orvalis-elsewhere-XXXXXX"));
    ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0777);
    EXPECT_EQ(
        AsAnotherUser(QStringList{"/usr/bin/python3"} + SocketProgram("listen", elsewhere.filePath("taken.sock"))), 0);

    const int job = Print(g_world->taggedPdf, "While stopped");
    ASSERT_GT(job, 0);
    QThread::sleep(6);
    EXPECT_FALSE(QFile::exists(BookPath("While stopped")));
    EXPECT_NE(JobState(job), "completed");
    EXPECT_NE(JobState(job), "canceled");

    const platform::RunResult started = Printer({"start"});
    ASSERT_EQ(started.exitCode, 0) << started.errors.toStdString();
    EXPECT_TRUE(WaitForBook("While stopped")) << JobState(job).toStdString() << RunLog().toStdString();
    EXPECT_FALSE(QFile::exists(BookPath("Stranger"))) << said.toStdString();
}

// After a new login the runtime folder holds no socket until the printer starts, and a print
// that met a printer as it was ending made the printing system stop the queue. Starting the
// printer lets the queue print again, and the print waiting in it becomes a book.
TEST(PrintToEpub, AQueueStoppedWhileThePrinterWasGonePrintsAgainWhenItStarts)
{
    const platform::RunResult stopped = Printer({"stop"});
    ASSERT_EQ(stopped.exitCode, 0) << stopped.errors.toStdString();
    ASSERT_TRUE(QFile::remove(g_world->socket()));
    ASSERT_EQ(Cups("cupsdisable", {kQueue}).exitCode, 0);
    const int job = Print(g_world->taggedPdf, "After login");
    ASSERT_GT(job, 0);
    EXPECT_EQ(Printer({"status"}).exitCode, 24);

    const platform::RunResult started = Printer({"start"});
    ASSERT_EQ(started.exitCode, 0) << started.errors.toStdString();
    EXPECT_TRUE(started.output.contains("prints again")) << started.output.toStdString();
    EXPECT_TRUE(WaitForBook("After login")) << JobState(job).toStdString() << RunLog().toStdString();
    EXPECT_EQ(Printer({"status"}).exitCode, 0);
}

// The printer is never on the network: no TCP or UDP socket of its process is bound to any
// address but the loopback interface, and it listens on its socket in the runtime folder.
TEST(PrintToEpub, ThePrinterListensOnNoNetworkAddress)
{
    const QByteArray pidText = TestEnvironment::readFile(printerapp::ProcessIdPath(g_world->runtime.path()));
    const qint64 pid = pidText.trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    QSet<QString> inodes;
    QDirIterator fds(QStringLiteral("/proc/%1/fd").arg(pid), QDir::System | QDir::Files);
    while (fds.hasNext()) {
        const QString target = QFileInfo(fds.next()).symLinkTarget();
        const QRegularExpressionMatch socket = QRegularExpression("socket:\\[(\\d+)\\]").match(target);
        if (socket.hasMatch())
            inodes.insert(socket.captured(1));
    }
    ASSERT_FALSE(inodes.isEmpty());
    for (const char *table : {"tcp", "tcp6", "udp", "udp6"}) {
        const QStringList lines = QString::fromUtf8(TestEnvironment::readFile(QStringLiteral("/proc/net/") + table))
                                      .split('\n', Qt::SkipEmptyParts)
                                      .mid(1);
        for (const QString &line : lines) {
            const QStringList fields = line.simplified().split(' ');
            if (fields.size() < 10 || !inodes.contains(fields[9]))
                continue;
            const QString local = fields[1].section(':', 0, 0);
            const bool loopback = local == "0100007F" || local == "00000000000000000000000001000000";
            EXPECT_TRUE(loopback) << table << " " << line.toStdString();
        }
    }
    bool listening = false;
    for (const QString &line : QString::fromUtf8(TestEnvironment::readFile("/proc/net/unix")).split('\n')) {
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields[7] == g_world->socket() && inodes.contains(fields[6]))
            listening = true;
    }
    EXPECT_TRUE(listening) << g_world->socket().toStdString();
}

// Installing again changes nothing; removing takes the queue away, and back it comes.
TEST(PrintToEpub, InstallingTwiceKeepsOneQueueAndRemovingLeavesNone)
{
    const QByteArray before = TestEnvironment::readFile(g_world->cups.printersConf());
    const platform::RunResult again = Printer({"install"});
    EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
    EXPECT_TRUE(again.output.contains("installed already")) << again.output.toStdString();
    EXPECT_EQ(TestEnvironment::readFile(g_world->cups.printersConf()), before);
    const QString listed = QString::fromUtf8(Cups("lpstat", {"-v"}).output);
    EXPECT_EQ(listed.count("device for " + kQueue + ":"), 1) << listed.toStdString();
    EXPECT_TRUE(listed.contains(printerapp::DeviceUri(g_world->socket()))) << listed.toStdString();
    EXPECT_EQ(Printer({"status"}).exitCode, 0);

    // A queue of that name that sends to another user's printer is not taken over.
    const QString strangers = printerapp::DeviceUri("/run/user/4242/orvalis-printer/printer.sock");
    ASSERT_EQ(Cups("lpadmin", {"-p", kQueue, "-v", strangers}).exitCode, 0);
    const platform::RunResult refused = Printer({"install"});
    EXPECT_EQ(refused.exitCode, 26);
    EXPECT_TRUE(refused.errors.contains("sends to another printer")) << refused.errors.toStdString();
    EXPECT_TRUE(Cups("lpstat", {"-v", kQueue}).output.contains(strangers.toUtf8()));

    const platform::RunResult removed = Printer({"remove"});
    EXPECT_EQ(removed.exitCode, 0) << removed.errors.toStdString();
    EXPECT_FALSE(Cups("lpstat", {"-v"}).output.contains(kQueue.toUtf8()));
    EXPECT_EQ(Printer({"status"}).exitCode, 26);
    EXPECT_TRUE(Printer({"remove"}).output.contains("not installed"));

    const platform::RunResult back = Printer({"install"});
    EXPECT_EQ(back.exitCode, 0) << back.errors.toStdString();
    EXPECT_TRUE(Cups("lpstat", {"-v"}).output.contains(kQueue.toUtf8()));
}
