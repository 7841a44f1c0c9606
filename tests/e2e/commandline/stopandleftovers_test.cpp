// A command-line conversion stopped by SIGTERM or Ctrl+C ends what it started and removes
// what it made, and says so; what a killed run leaves behind is removed by the next start,
// while a running process keeps its files.
#include "commandlinesupport.h"
#include "testworld.h"
#include "toolrunner.h"

#include "base/engine/userengine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <unistd.h>

namespace {

QByteArray ProcFile(qint64 pid, const char *entry)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processes started in a world (they carry its temporary folder in their environment),
// without the world's shared engine and what runs in its session: that one stays warm.
struct WorldProcess {
    qint64 pid;
    QString executable;
};

QList<WorldProcess> ProcessesOf(const TestWorld &world)
{
    const QByteArray mark = "TMPDIR=" + QFile::encodeName(world.root() + "/tmp") + '\0';
    const qint64 engine = engine::UserEnginePid(world.root() + "/runtime/orvalis-engine.socket");
    QList<WorldProcess> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || !('\0' + ProcFile(pid, "environ")).contains('\0' + mark))
            continue;
        const QByteArray stat = ProcFile(pid, "stat");
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // state ppid pgrp session
        if (fields.size() < 4 || fields[0] == "Z" || (engine != 0 && fields[3].toLongLong() == engine))
            continue;
        found.append({pid, QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName()});
    }
    return found;
}

QString Describe(const QList<WorldProcess> &processes)
{
    QStringList text;
    for (const WorldProcess &process : processes)
        text << QStringLiteral("%1 %2").arg(process.pid).arg(process.executable);
    return text.join(", ");
}

// Every file below a folder, hidden ones included; folders themselves are not counted.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// What a world's temporary folder holds that belongs to no running engine: the engine's log
// and the folder of a running engine are the warm engine's own.
QStringList RunFilesLeft(const TestWorld &world)
{
    const QString engineFolder = world.root() + "/tmp/orvalis-" + QString::number(::geteuid()) + "/engine";
    const bool engineRuns = engine::UserEnginePid(world.root() + "/runtime/orvalis-engine.socket") != 0;
    QStringList left;
    for (const QString &file : FilesBelow(world.root() + "/tmp")) {
        if (file.endsWith("/engine.log") || (engineRuns && file.startsWith(engineFolder + '/')))
            continue;
        left << file;
    }
    return left;
}

bool WaitFor(const std::function<bool()> &condition, int seconds)
{
    const QDeadlineTimer deadline(seconds * 1000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

qint64 ProcessNamed(const TestWorld &world, const QString &executable)
{
    for (const WorldProcess &process : ProcessesOf(world)) {
        if (process.executable == executable)
            return process.pid;
    }
    return 0;
}

class StopAndLeftovers : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_world = new TestWorld;
        // Long enough that the engine takes seconds over it and the converter runs a while.
        QFile text(s_world->root() + "/long.txt");
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        for (int line = 1; line <= 20000; ++line)
            text.write(QStringLiteral("Line %1: harbour lantern tide keeper ship dawn quiet water evening\n").arg(line).toUtf8());
    }
    static void TearDownTestSuite()
    {
        delete s_world;
        s_world = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(m_out.isValid()); }

    static QString LongDocument() { return s_world->root() + "/long.txt"; }

    // `orvalis long.txt <out>/long.epub`, started and left running.
    void start(QProcess &orvalis)
    {
        orvalis.setProcessEnvironment(s_world->environment());
        orvalis.start(OrvalisProgram(), {LongDocument(), m_out.filePath("long.epub")});
        ASSERT_TRUE(orvalis.waitForStarted());
    }

public:
    // The converter's unfinished book, hidden beside the book.
    bool unfinishedBookThere() const
    {
        return !QDir(m_out.path()).entryList({".long-*.epub"}, QDir::Files | QDir::Hidden).isEmpty();
    }

protected:
    static TestWorld *s_world;
    QTemporaryDir m_out;
};

TestWorld *StopAndLeftovers::s_world = nullptr;

} // namespace

TEST_F(StopAndLeftovers, ASignalStopsTheConversionAndLeavesNothingBehind)
{
    const platform::RunResult usage = RunTool(OrvalisProgram(), {"--help"}, 60, s_world->environment());
    EXPECT_TRUE(usage.output.contains("14  the conversion was stopped by SIGTERM or SIGINT (Ctrl+C)")) << usage.output.toStdString();

    const struct {
        const char *moment;
        int signal;
        const char *named;
        // Whether the moment has come, given what the run has logged so far.
        std::function<bool(const QString &, StopAndLeftovers &)> reached;
    } cases[] = {
        {"the engine renders the document", SIGINT, "SIGINT (Ctrl+C)",
         [](const QString &logged, StopAndLeftovers &) { return logged.contains("long.txt OK"); }},
        {"the converter writes the book", SIGTERM, "SIGTERM",
         [](const QString &, StopAndLeftovers &test) {
             return ProcessNamed(*s_world, "ebook") != 0 && test.unfinishedBookThere();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moment);
        const QString logBefore = s_world->runLog();
        QProcess orvalis;
        start(orvalis);
        ASSERT_TRUE(WaitFor(
            [&] { return c.reached(s_world->runLog().mid(logBefore.size()), *this) || orvalis.state() == QProcess::NotRunning; },
            300));
        ASSERT_EQ(orvalis.state(), QProcess::Running) << orvalis.readAllStandardError().toStdString();
        // A converter about to finish could beat the signal: held still, it is surely at work
        // when the signal comes, and it goes on once the stop has reached it.
        const qint64 converter = ProcessNamed(*s_world, "ebook");
        if (converter != 0)
            ::kill(pid_t(converter), SIGSTOP);
        ::kill(pid_t(orvalis.processId()), c.signal);
        if (converter != 0) {
            QThread::msleep(200);
            ::kill(pid_t(converter), SIGCONT);
        }

        ASSERT_TRUE(orvalis.waitForFinished(30000));
        EXPECT_EQ(orvalis.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(orvalis.exitCode(), 14);
        const QString said = QString::fromLocal8Bit(orvalis.readAllStandardError());
        const QString reason = QStringLiteral("stopped by %1: the conversion of %2 was ended and nothing of it is kept")
                                   .arg(QLatin1String(c.named), LongDocument());
        EXPECT_TRUE(said.contains("orvalis: " + reason)) << said.toStdString();
        EXPECT_TRUE(s_world->runLog().mid(logBefore.size()).contains(reason)) << s_world->runLog().toStdString();

        // Nothing of this run runs on or stays: no process, no private copy, no PDF, no book.
        EXPECT_TRUE(ProcessesOf(*s_world).isEmpty()) << Describe(ProcessesOf(*s_world)).toStdString();
        EXPECT_TRUE(RunFilesLeft(*s_world).isEmpty()) << RunFilesLeft(*s_world).join('\n').toStdString();
        EXPECT_TRUE(FilesBelow(m_out.path()).isEmpty()) << FilesBelow(m_out.path()).join('\n').toStdString();
    }
}

TEST_F(StopAndLeftovers, AStartRemovesWhatKilledRunsLeftAndKeepsARunningOnes)
{
    QProcess orvalis;
    start(orvalis);
    qint64 converter = 0;
    ASSERT_TRUE(WaitFor([&] { return (converter = ProcessNamed(*s_world, "ebook")) != 0 && unfinishedBookThere(); }, 300))
        << orvalis.readAllStandardError().toStdString();
    // The converter still runs (held still); the program and the engine are killed outright.
    ::kill(pid_t(converter), SIGSTOP);
    orvalis.kill();
    ASSERT_TRUE(orvalis.waitForFinished(10000));
    const qint64 engine = engine::UserEnginePid(s_world->root() + "/runtime/orvalis-engine.socket");
    ASSERT_NE(engine, 0);
    ::kill(-pid_t(engine), SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return engine::UserEnginePid(s_world->root() + "/runtime/orvalis-engine.socket") == 0; }, 30));

    const QStringList left = RunFilesLeft(*s_world);
    const auto holds = [](const QStringList &files, const QString &part) {
        return std::any_of(files.cbegin(), files.cend(), [&part](const QString &file) { return file.contains(part); });
    };
    ASSERT_TRUE(holds(left, "/VellConvertToPDF/book-")) << left.join('\n').toStdString();
    // The killed engine's folder (LibreOffice's files, a document's private copy).
    const QString engineFolder = s_world->root() + "/tmp/orvalis-" + QString::number(::geteuid()) + "/engine";
    ASSERT_TRUE(QFileInfo::exists(engineFolder));
    ASSERT_TRUE(holds(left, "/ebook-")) << left.join('\n').toStdString();

    // Any start that gets past the single-instance lock tidies up, even one that fails at once.
    const auto startAgain = [] {
        const platform::RunResult run = RunOrvalis(s_world->root() + "/missing.txt", s_world->root() + "/missing.epub",
                                          s_world->environment());
        EXPECT_EQ(run.exitCode, 2) << run.errors.toStdString();
    };
    startAgain();
    const QStringList kept = RunFilesLeft(*s_world);
    EXPECT_FALSE(holds(kept, "/VellConvertToPDF/book-")) << kept.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(engineFolder));
    // The converter runs yet: its files are still in use.
    EXPECT_TRUE(holds(kept, "/ebook-")) << kept.join('\n').toStdString();
    EXPECT_TRUE(unfinishedBookThere());

    ::kill(pid_t(converter), SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return ProcessNamed(*s_world, "ebook") == 0; }, 30));
    startAgain();
    EXPECT_TRUE(RunFilesLeft(*s_world).isEmpty()) << RunFilesLeft(*s_world).join('\n').toStdString();
    EXPECT_TRUE(FilesBelow(m_out.path()).isEmpty()) << FilesBelow(m_out.path()).join('\n').toStdString();
}
