// The command-line conversion end to end: the real orvalis binary, engine, printer side
// and ePub converter, on real documents, each run in a private set of user folders.
#include "commandlinesupport.h"
#include "corpusdocuments.h"
#include "documenttext.h"
#include "engineprocesses.h"
#include "testenv.h"
#include "testworld.h"
#include "toolrunner.h"

#include "base/engine/userengine.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include <unistd.h>

namespace {

// Every corpus path in this file goes through this, so corpus documents are always named relative
// to ORVALIS_CORPUS_DIR.
QString Corpus(const QString &relative)
{
    return CorpusPath(relative);
}

QString Orvalis()
{
    return OrvalisProgram();
}

// One user's world, shared by the runs of one test suite so the document engine stays warm
// between them.
class CommandLine : public testing::Test {
protected:
    // One TestWorld lives from before the suite's first test until after its last. Environment(),
    // Out() and RunLog() dereference s_world, so they work only between these two calls.
    static void SetUpTestSuite()
    {
        s_world = new TestWorld;
        // Out() paths need this folder to exist. Only paths that go deeper, such as
        // no/such/folder, are meant to miss their parent.
        QDir(s_world->root()).mkpath("out");
    }
    static void TearDownTestSuite()
    {
        delete s_world;
        s_world = nullptr;
    }

    static QProcessEnvironment Environment() { return s_world->environment(); }

    static QString Out(const QString &name) { return s_world->root() + "/out/" + name; }

    // Each conversion runs with the world's environment and a 600-second limit, set in RunOrvalis.
    static platform::RunResult Convert(const QString &input, const QString &output)
    {
        return RunOrvalis(input, output, Environment());
    }

    static QString RunLog() { return s_world->runLog(); }

    static TestWorld *s_world;
};

TestWorld *CommandLine::s_world = nullptr;

// The document's own words, and whether the book must match them as a whole or may carry
// more.
struct Expectation {
    QStringList words;
    // When true, the book is scored with SimilarityRatio against the words as a whole. When false,
    // Coverage is used, so extra words in the book do not lower the score.
    bool whole = true;
};

// The ASSERT here returns only from this helper. The calling test goes on, with the failure
// recorded.
void ExpectBookOf(const QString &epub, const Expectation &expected)
{
    ASSERT_TRUE(QFileInfo(epub).isFile()) << epub.toStdString();
    const platform::RunResult check = EpubCheck(epub);
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();
    // Exit code 0 alone is not enough: any "ERROR" in EpubCheck's output or errors fails the book
    // too.
    EXPECT_FALSE((check.output + check.errors).contains("ERROR")) << check.output.toStdString();
    const QStringList words = NormalisedWords(EpubText(epub));
    // Both measures are held to 0.98, which leaves room for small differences in how words are
    // split.
    const double score = expected.whole ? SimilarityRatio(expected.words, words) : Coverage(expected.words, words);
    EXPECT_GE(score, 0.98) << "expected: " << expected.words.join(' ').toStdString()
                           << "\nbook: " << words.join(' ').toStdString();
}

// Every document of the corpus (the empty one aside: it makes no book), each a test of its
// own so that a failing document is named and can be run alone.
class CorpusBooks : public CommandLine, public testing::WithParamInterface<CorpusDocument> {};

// Entries marked empty are left out, because they make no book; FailuresEndWithTheirCodeAndAReason
// covers an empty document instead.
std::vector<CorpusDocument> DocumentsWithText()
{
    std::vector<CorpusDocument> documents;
    for (const CorpusDocument &document : CorpusDocuments()) {
        if (!document.empty)
            documents.push_back(document);
    }
    return documents;
}

} // namespace

// Cases show by name in test listings.
void PrintTo(const CorpusDocument &document, std::ostream *os)
{
    *os << document.path.toStdString();
}

// Exit code 8 is the success code throughout these tests. Each case writes its own book, named by
// the document's test name, so cases do not overwrite each other.
TEST_P(CorpusBooks, ConvertsIntoAValidBookWithTheDocumentsWords)
{
    const CorpusDocument &document = GetParam();
    const QString epub = Out(document.testName() + ".epub");
    const platform::RunResult run = Convert(Corpus(document.path), epub);
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(run.exitCode, 8) << run.errors.toStdString();
    ExpectBookOf(epub, {ExpectedCorpusWords(document, QStringLiteral(ORVALIS_CORPUS_DIR)), true});
    // The run log must also name the path by which the converter made this book.
    EXPECT_FALSE(BookPathInRunLog(RunLog(), epub).isEmpty()) << RunLog().toStdString();
}

// GoogleTest rejects duplicate parameter names and names with characters other than letters,
// digits and underscores. testName() has to give one such name for each document.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusBooks, testing::ValuesIn(DocumentsWithText()),
                         [](const auto &info) { return info.param.testName().toStdString(); });

namespace {

TEST_F(CommandLine, ATemplateConvertsAsANewDocumentFromIt)
{
    const QString dot = Out("template.dot");
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is removed
    // first.
    QFile::remove(dot);
    ASSERT_TRUE(QFile::copy(Corpus("textract/doc/raw_text.doc"), dot));
    const platform::RunResult run = Convert(dot, Out("template.epub"));
    EXPECT_EQ(run.exitCode, 8) << run.errors.toStdString();
    QFile expected(Corpus("textract/doc/raw_text.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // The expected words come from the .txt beside the source .doc, and the default whole = true
    // asks for a match of the whole text.
    ExpectBookOf(Out("template.epub"), {NormalisedWords(QString::fromUtf8(expected.readAll()))});
}

TEST_F(CommandLine, HeadingsGiveTheirTextOnceAndAValidBook)
{
    // Heading styles make the printed PDF carry an outline.
    const QString rtf = Out("headings.rtf");
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Paragraphs in styles s1 and s2 carry outline levels 0 and 1. If the heading text came out
    // twice, once from the outline and once from the body, the whole-text similarity would fall
    // below the bound.
    f.write("{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}{\\s2\\outlinelevel1 heading 2;}}\n"
            "\\pard\\s1\\outlinelevel0 Harbour Chronicle\\par\n"
            "\\pard\\s0 The lighthouse keeper counted seven ships before dawn.\\par\n"
            "\\pard\\s2\\outlinelevel1 Evening Tide\\par\n"
            "\\pard\\s0 Lanterns swayed above the quiet water.\\par}\n");
    f.close();
    const platform::RunResult run = Convert(rtf, Out("headings.epub"));
    EXPECT_EQ(run.exitCode, 8) << run.errors.toStdString();
    ExpectBookOf(Out("headings.epub"),
                 {NormalisedWords("Harbour Chronicle The lighthouse keeper counted seven ships before dawn. "
                                  "Evening Tide Lanterns swayed above the quiet water.")});
}

TEST_F(CommandLine, AwkwardFileNamesAndRelativePathsConvert)
{
    // The folder name holds "$HOME" and the file name holds an apostrophe, double quotes, "$1",
    // accents and an extra dot. Any shell expansion or bad quoting of these paths would make the
    // conversion fail or write elsewhere.
    const QString folder = Out("nested $HOME folder");
    QDir().mkpath(folder);
    const QString name = "Rapport d'été \"final\" $1.v2.rtf";
    const QString input = folder + "/" + name;
    QFile::remove(input);
    ASSERT_TRUE(QFile::copy(Corpus("textract/rtf/raw_text.rtf"), input));

    // Relative to the caller's current folder.
    const platform::RunResult run =
        RunTool(Orvalis(), {name, "Rapport d'été \"final\" $1.v2.epub"}, 600, Environment(), folder);
    // Both paths are relative: RunTool starts the program in `folder`, so they resolve there.
    EXPECT_EQ(run.exitCode, 8) << run.errors.toStdString();
    const QFileInfo book(folder + "/Rapport d'été \"final\" $1.v2.epub");
    EXPECT_TRUE(book.isFile());
    // A book is the user's file like any other, readable as their umask allows.
    EXPECT_TRUE(book.permissions() & QFile::ReadGroup);
}

TEST_F(CommandLine, FailuresEndWithTheirCodeAndAReason)
{
    const QString missing = Out("no-such-document.docx");
    const QString truncated = Out("truncated.docx");
    {
        QFile source(Corpus("textract/docx/raw_text.docx"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile cut(truncated);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The first 2000 bytes of a real DOCX make a ZIP package cut short. It is expected to fail
        // with "could not open".
        cut.write(source.readAll().left(2000));
    }
    const QString pdf = Out("input.pdf");
    QFile::remove(pdf);
    // A DOCX's bytes under a .pdf name. The case table expects code 5 with any reason.
    ASSERT_TRUE(QFile::copy(Corpus("textract/docx/raw_text.docx"), pdf));
    const QString rtf = Corpus("textract/rtf/raw_text.rtf");
    // Random bytes under a document's name, and an empty document, are refused, not made
    // into a book of garbage.
    QByteArray noise(64 * 1024, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + (i >> 7) * 104729) & 0xFF);
    QStringList garbage;
    for (const char *suffix : {"docx", "doc", "dot", "rtf", "wri"}) {
        garbage << Out(QStringLiteral("noise.") + suffix);
        TestEnvironment::writeFile(garbage.last(), noise);
    }
    const QString empty = Out("empty.txt");
    TestEnvironment::writeFile(empty, QByteArray());

    struct Case {
        QString input, output;
        int code;
        QString reason;
    };
    // The codes as these cases use them: 2 for a missing input, 3 for a missing output folder, 5
    // for an input that is refused, and 6 for an output that is not .epub. An empty reason matches
    // any message, since every string contains "".
    const Case cases[] = {
        {garbage[0], Out("noise-docx.epub"), 5, "not a DOCX document"},
        {garbage[1], Out("noise-doc.epub"), 5, "not a Word DOC document"},
        {garbage[2], Out("noise-dot.epub"), 5, "not a Word DOT document"},
        {garbage[3], Out("noise-rtf.epub"), 5, "not an RTF document"},
        {garbage[4], Out("noise-wri.epub"), 5, "not a Write document"},
        {empty, Out("empty.epub"), 5, "empty"},
        {missing, Out("missing.epub"), 2, "does not exist"},
        {missing, Out("missing.pdf"), 2, "does not exist"},
        {rtf, Out("no/such/folder/book.epub"), 3, ""},
        {pdf, Out("pdf.epub"), 5, ""},
        {truncated, Out("truncated.epub"), 5, "could not open"},
        {rtf, Out("book.pdf"), 6, ""},
        {rtf, Out("book"), 6, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString() + " -> " + c.output.toStdString());
        const platform::RunResult run = Convert(c.input, c.output);
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_FALSE(run.errors.trimmed().isEmpty());
        EXPECT_TRUE(run.errors.contains(c.reason.toUtf8())) << run.errors.toStdString();
        // The reason must fit on a single line of standard error.
        EXPECT_EQ(run.errors.trimmed().count('\n'), 0) << run.errors.toStdString();
        // A failed run leaves no output file, not even a partial one.
        EXPECT_FALSE(QFileInfo(c.output).exists());
    }

    // Upper-case extension converts.
    const platform::RunResult upper = Convert(rtf, Out("UPPER.EPUB"));
    EXPECT_EQ(upper.exitCode, 8) << upper.errors.toStdString();
}

TEST_F(CommandLine, WithoutGhostscriptTheCodeIsOne)
{
    if (geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
        GTEST_SKIP() << "hiding Ghostscript needs a private mount namespace (root)";
    // unshare -m gives the command a private mount namespace. Inside it, /dev/null is bound over
    // the gs that the shell finds, so Ghostscript cannot run there while the host keeps it. The
    // "sh" fills $0, so "$@" is the program and its two paths.
    const platform::RunResult run =
        RunTool("unshare",
                {"-m", "/bin/sh", "-c", "mount --bind /dev/null \"$(command -v gs)\" && exec \"$@\"", "sh", Orvalis(),
                 Corpus("textract/rtf/raw_text.rtf"), Out("nogs.epub")},
                120, Environment());
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.trimmed().isEmpty());
}

TEST_F(CommandLine, TheRunLogHoldsTheConversionsLines)
{
    const platform::RunResult run = Convert(Corpus("textract/rtf/raw_text.rtf"), Out("logged.epub"));
    ASSERT_EQ(run.exitCode, 8) << run.errors.toStdString();
    const QString log = RunLog();
    // The lines are matched exactly, trailing spaces and the double space included.
    for (const char *line : {"Orvalis:-WordObject Create OK ", "Orvalis:-WordObject Open DOC: ",
                             "Orvalis:-Set Dest PDF name to save(noext) : raw_text OK ",
                             "Orvalis:-WordObject Printing  DOC ...", "Orvalis:-WordObject free OK ",
                             "Orvalis:- command Create output file ..."})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    // The converter names the path that made the book, and why.
    const QString path = BookPathInRunLog(log, Out("logged.epub"));
    // BookPathInRunLog drops only the "Orvalis:-" prefix, so the result starts with "ebook: path:"
    // and the pattern is anchored there.
    EXPECT_TRUE(QRegularExpression("^ebook: path: (structure|calibre) \\(.+\\)$").match(path).hasMatch())
        << path.toStdString() << "\n" << log.toStdString();
}

} // namespace

namespace {

// The options are loaded and then saved back with only hEngineIdle changed. The ASSERTs return
// only from this helper, which is why the caller wraps it in ASSERT_NO_FATAL_FAILURE.
void SaveEngineIdleSeconds(int seconds)
{
    TSecuritySet options;
    options.RegistryKey = SettingsRegistryKey;
    ASSERT_TRUE(options.LoadFromRegistry());
    options.hEngineIdle = seconds;
    ASSERT_TRUE(options.SaveToRegistry());
}

} // namespace

// Two command lines of one user at the same moment: one converts, the other either converts
// too or ends at once with 10 and says why; one engine serves them and ends after its idle
// time.
TEST(CommandLineUsers, TwoAtOnceShareOneEngineThatEndsWhenIdle)
{
    // Any engine left by earlier tests is ended first, so the count of engines below starts from
    // none.
    engine::EndUserEngine(engine::UserEngineSocket());
    ASSERT_NO_FATAL_FAILURE(SaveEngineIdleSeconds(2));
    QTemporaryDir out;
    const QStringList documents{Corpus("textract/rtf/raw_text.rtf"), Corpus("textract/docx/raw_text.docx")};
    std::vector<std::unique_ptr<QProcess>> runs;
    // Both runs are started before either is waited for, so they overlap.
    for (int i = 0; i < 2; ++i) {
        auto run = std::make_unique<QProcess>();
        run->setProcessEnvironment(TestWorld::process().environment());
        run->start(Orvalis(), {documents[i], out.filePath(QString("book-%1.epub").arg(i))});
        runs.push_back(std::move(run));
    }
    QList<int> codes;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(runs[i]->waitForFinished(600000));
        const QString said = QString::fromLocal8Bit(runs[i]->readAllStandardError());
        const int code = runs[i]->exitCode();
        codes << code;
        const bool book = QFileInfo(out.filePath(QString("book-%1.epub").arg(i))).isFile();
        // Code 10 means the other run held the user's lock. Such a run must say "already running"
        // and make no book.
        if (code == 10) {
            EXPECT_TRUE(said.contains("already running")) << said.toStdString();
            EXPECT_FALSE(book);
        } else {
            EXPECT_EQ(code, 8) << said.toStdString();
            EXPECT_TRUE(book);
        }
    }
    EXPECT_TRUE(codes.contains(8));
    // Whichever way the runs ended, exactly one engine process serves this user.
    EXPECT_EQ(EngineProcessesOfThisUser().size(), 1);
    // With the idle time set to 2 seconds, the engine should be gone well within 15.
    EXPECT_TRUE(QTest::qWaitFor([] { return EngineProcessesOfThisUser().isEmpty(); }, 15000)) << "the engine outlived its idle time";
    // The idle time is set back to 600 seconds for the tests that follow.
    SaveEngineIdleSeconds(600);
}
