// Another user who takes this user's name in the shared temporary folder first costs this
// user nothing: every run finds the same folder of its own, the same instance lock and the
// same warm engine.
#include "commandlinesupport.h"
#include "testworld.h"
#include "toolrunner.h"

#include "base/engine/userengine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user who acts first: "nobody".
const QStringList kAsAnotherUser{"--reuid=65534", "--regid=65534", "--clear-groups", "--"};

// Long enough for a run to start and take its lock on a busy machine.
constexpr int kStartLimitSeconds = 120;

QString HolderOf(const QString &lockFile)
{
    QFile file(lockFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

} // namespace

TEST(AnotherUsersTemporaryFolder, EveryRunOfTheUserSharesOneFolderOneLockAndOneEngine)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "acting as another user needs root and setpriv";
    TestWorld world;
    // A temporary folder everybody shares, as /tmp is.
    QTemporaryDir shared(QStringLiteral("/tmp/orvalis-shared-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString taken = QStringLiteral("orvalis-%1").arg(::geteuid());
    ASSERT_EQ(RunTool("setpriv", kAsAnotherUser + QStringList{"mkdir", "-m", "777", shared.filePath(taken)}).exitCode, 0);

    // No runtime folder: everything of the user's goes to the temporary folder or its stand-in.
    QProcessEnvironment environment = world.environment();
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("TMPDIR", shared.path());
    environment.insert("XDG_CACHE_HOME", world.root() + "/cache");
    const QString ownFolder = world.root() + "/cache/orvalis";
    const QString engineSocket = ownFolder + "/orvalis-engine.socket";
    const QString document = world.root() + "/note.txt";
    QFile text(document);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("A short note for a book.\n");
    text.close();

    qint64 engine = 0;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const platform::RunResult converted =
            RunTool(OrvalisProgram(), {document, world.root() + QStringLiteral("/note%1.epub").arg(run)}, 600, environment);
        EXPECT_EQ(converted.exitCode, 8) << converted.errors.toStdString();
        const qint64 serving = engine::UserEnginePid(engineSocket);
        EXPECT_NE(serving, 0) << "no engine serves in " << ownFolder.toStdString();
        if (engine != 0) {
            EXPECT_EQ(serving, engine) << "the second run started an engine of its own";
        }
        engine = serving;
    }
    const QStringList inShared = QDir(shared.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(inShared, QStringList{taken}) << inShared.join(' ').toStdString();

    // While one run holds the user's lock (held still), the user's next start is a second start.
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(OrvalisProgram(), {document, world.root() + "/held.epub"});
    ASSERT_TRUE(first.waitForStarted());
    const QString pid = QString::number(first.processId());
    const QDeadlineTimer deadline(kStartLimitSeconds * 1000);
    while (HolderOf(ownFolder + "/Orvalis.lock") != pid && first.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(5);
    const bool held = HolderOf(ownFolder + "/Orvalis.lock") == pid;
    ::kill(pid_t(first.processId()), SIGSTOP);
    const platform::RunResult second = RunTool(OrvalisProgram(), {document, world.root() + "/second.epub"}, 600, environment);
    ::kill(pid_t(first.processId()), SIGCONT);
    EXPECT_TRUE(held) << "the run took no lock in " << ownFolder.toStdString();
    EXPECT_EQ(second.exitCode, 10) << second.errors.toStdString();
    ASSERT_TRUE(first.waitForFinished(600 * 1000));
    EXPECT_EQ(first.exitCode(), 8) << first.readAllStandardError().toStdString();

    // The engines this user's runs started end with the test, wherever they serve.
    engine::EndUserEngine(engineSocket);
    for (const QString &folder : QDir(shared.path()).entryList({taken + "-*"}, QDir::Dirs))
        engine::EndUserEngine(shared.filePath(folder) + "/orvalis-engine.socket");
}
