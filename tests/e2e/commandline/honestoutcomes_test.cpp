// Bad input and a poor setting end the program with an honest code and a reason that names
// the real problem: no display, a read-only or full output folder, names that begin with a
// blank or are not UTF-8, a folder where a document or a book should be.
#include "anotheruser.h"
#include "commandlinesupport.h"
#include "testworld.h"
#include "toolrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString Document()
{
    return CorpusPath("textract/rtf/raw_text.rtf");
}

class HonestOutcomes : public testing::Test {
protected:
    static void SetUpTestSuite() { s_world = new TestWorld; }
    static void TearDownTestSuite()
    {
        delete s_world;
        s_world = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_out.isValid());
    }

    // The world's environment: no display, no platform named.
    static QProcessEnvironment Environment() { return s_world->environment(); }

    static platform::RunResult Orvalis(const QStringList &arguments,
                                       const QProcessEnvironment &environment = Environment())
    {
        return RunTool(OrvalisProgram(), arguments, 600, environment);
    }

    QString out(const QString &name) const { return m_out.filePath(name); }

    static TestWorld *s_world;
    QTemporaryDir m_out;
};

TestWorld *HonestOutcomes::s_world = nullptr;

// Qt aborts when it cannot reach a display; the starts that show windows say what they need
// first, and how to convert without one.
TEST_F(HonestOutcomes, WithoutADisplayTheWindowsStartsSayWhatTheyNeed)
{
    QProcessEnvironment unreachable = Environment();
    // Nothing listens on display 4711.
    unreachable.insert("DISPLAY", ":4711");
    const struct {
        QStringList arguments;
        QProcessEnvironment environment;
        QString said;
    } cases[] = {
        {{}, Environment(), "the Orvalis window needs a display, and there is none (DISPLAY is not set"},
        {{Document()}, Environment(), "a document alone opens the Orvalis window, which needs a display"},
        {{"plugin_settings"}, Environment(), "the options dialog needs a display"},
        {{}, unreachable, "(the X display :4711 cannot be reached"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const platform::RunResult run = Orvalis(c.arguments, c.environment);
        // Ended by itself, not by Qt's abort.
        ASSERT_TRUE(run.finished());
        EXPECT_EQ(run.exitCode, 13);
        const QString said = QString::fromLocal8Bit(run.errors);
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        EXPECT_TRUE(said.contains("give the document and the book: orvalis <document> <book>.epub")) << said.toStdString();
    }
}

TEST_F(HonestOutcomes, HelpPrintsTheUsageWithOrWithoutADisplay)
{
    QProcessEnvironment offscreen = Environment();
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QProcessEnvironment &environment : {Environment(), offscreen}) {
        for (const char *word : {"--help", "-h"}) {
            const platform::RunResult run = Orvalis({word}, environment);
            ASSERT_TRUE(run.finished()) << word;
            EXPECT_EQ(run.exitCode, 0) << word;
            const QString usage = QString::fromUtf8(run.output);
            EXPECT_TRUE(usage.contains("orvalis \"<document>\" \"<book>.epub\"")) << usage.toStdString();
            EXPECT_TRUE(usage.contains("13  there is no display")) << usage.toStdString();
            EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
        }
    }
}

// A blank that belongs to the name is kept; a folder where a document or a book should be,
// and a name that is not UTF-8, are named as what they are, not as missing files.
TEST_F(HonestOutcomes, NamesAreTakenAsTheyAreGiven)
{
    const QString leading = out(" lead.rtf");
    ASSERT_TRUE(QFile::copy(Document(), leading));
    const platform::RunResult converted = Orvalis({leading, out(" lead.epub")});
    EXPECT_EQ(converted.exitCode, 8) << converted.errors.toStdString();
    EXPECT_TRUE(QFileInfo(out(" lead.epub")).isFile());
    EXPECT_FALSE(QFileInfo::exists(out("lead.epub")));

    ASSERT_TRUE(QDir().mkpath(out("x.docx")));
    ASSERT_TRUE(QDir().mkpath(out("y.epub")));
    const struct {
        QString input, output;
        int code;
        QString said;
    } cases[] = {
        {out("x.docx"), out("x.epub"), 5, out("x.docx") + " is a folder, not a document"},
        {Document(), out("y.epub"), 3, "the book's path " + out("y.epub") + " is a folder"},
    };
    // Started from a folder of the user's own: the refusal goes to the run log of the work
    // folder, never into the folder the program was started from.
    QTemporaryDir startedIn;
    ASSERT_TRUE(startedIn.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString() + " -> " + c.output.toStdString());
        const platform::RunResult run = RunTool(OrvalisProgram(), {c.input, c.output}, 600, Environment(), startedIn.path());
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_TRUE(QString::fromLocal8Bit(run.errors).contains(c.said)) << run.errors.toStdString();
        EXPECT_TRUE(s_world->runLog().contains(c.said)) << s_world->runLog().toStdString();
    }
    EXPECT_TRUE(QDir(startedIn.path()).isEmpty());
    EXPECT_TRUE(QDir(out("y.epub")).isEmpty());

    // "café.rtf" in Latin-1: its name is not UTF-8.
    const platform::RunResult latin1 = RunTool(
        "/bin/sh",
        {"-c", "name=\"$2/$(printf 'caf\\351.rtf')\"; cp \"$1\" \"$name\" && exec \"$3\" \"$name\" \"$2/cafe.epub\"",
         "sh", Document(), m_out.path(), OrvalisProgram()},
        600, Environment());
    EXPECT_EQ(latin1.exitCode, 5) << latin1.errors.toStdString();
    EXPECT_TRUE(latin1.errors.contains("is not valid UTF-8")) << latin1.errors.toStdString();
    // Qt cannot name that file to remove it either.
    RunTool("/bin/sh", {"-c", "rm -f \"$1/$(printf 'caf\\351.rtf')\"", "sh", m_out.path()});
}

// A disk that fills while the book is written: the converter's own reason reaches the user.
TEST_F(HonestOutcomes, AFullDiskEndsWithTheConvertersOwnReason)
{
    if (geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
        GTEST_SKIP() << "a small disk of its own needs a private mount namespace (root)";
    const QString full = out("full");
    ASSERT_TRUE(QDir().mkpath(full));
    // A 64 KB disk, filled up to its last block, mounted where the book goes.
    const platform::RunResult run = RunTool(
        "unshare",
        {"-m", "/bin/sh", "-c",
         "mount -t tmpfs -o size=64k tmpfs \"$1\" && { dd if=/dev/zero of=\"$1/filler\" bs=4k 2>/dev/null; true; } && "
         "shift && exec \"$@\"",
         "sh", full, OrvalisProgram(), Document(), full + "/book.epub"},
        600, Environment());
    EXPECT_EQ(run.exitCode, 7) << run.errors.toStdString();
    const QString said = QString::fromLocal8Bit(run.errors);
    EXPECT_TRUE(said.contains("the ePub converter failed (exit code 1): ")) << said.toStdString();
    EXPECT_TRUE(said.contains("No space left on device")) << said.toStdString();
    EXPECT_TRUE(s_world->runLog().contains("No space left on device")) << s_world->runLog().toStdString();
}

// A user whose output folder is read-only hears so before the document is even opened. The
// modes only hold for an ordinary user: as root the run is made as "nobody".
TEST(HonestOutcomesOfAUser, AReadOnlyOutputFolderIsRefusedBeforeTheDocumentIsOpened)
{
    const bool root = geteuid() == 0;
    if (root && QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "setpriv is needed to run as an ordinary user";
    // A world the user can reach: not below this test's own private temporary folder.
    QTemporaryDir world(QStringLiteral("/tmp/orvalis-user-XXXXXX"));
    ASSERT_TRUE(world.isValid());
    for (const char *sub : {"config", "data", "runtime", "tmp", "books"})
        ASSERT_TRUE(QDir(world.path()).mkpath(sub));
    const QString books = world.filePath("books");
    // The user may not enter the folder the clone or the build lies in.
    const QString document = AnotherUser::Copy(Document(), world.filePath("inputs/raw_text.rtf"));
    const QString program = AnotherUser::CopyProgram(world.filePath("program"));
    ASSERT_FALSE(document.isEmpty() || program.isEmpty());
    QFile::setPermissions(world.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (root) {
        QFile::setPermissions(world.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                | QFile::ExeOther);
        ASSERT_EQ(RunTool("chown", {"-R", "65534:65534", world.path()}).exitCode, 0);
    }
    QFile::setPermissions(books, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, sub] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                                    {"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"}})
        environment.insert(name, world.filePath(sub));
    environment.insert("HOME", world.path());
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    QStringList command{program, document, books + "/book.epub"};
    if (root)
        command = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command;
    const platform::RunResult run = RunTool(root ? "setpriv" : command.takeFirst(), command, 600, environment, world.path());

    EXPECT_EQ(run.exitCode, 3) << run.errors.toStdString();
    EXPECT_EQ(run.errors.trimmed().toStdString(),
              ("orvalis: the output folder " + books + " cannot be written: Permission denied").toStdString());
    // Nothing was prepared for a conversion: no work folder, so no document was opened.
    EXPECT_FALSE(QFileInfo::exists(world.filePath("data/Korvena/C/$VELL"))) << run.errors.toStdString();
    QFile::setPermissions(books, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
