/*
 * Tests turning a document into an EPUB book: which documents are accepted, how the book's path is
 * named and made unique, and what is checked before the document engine starts. It also covers how
 * command-line paths are read. Several tests create a work folder on drive C with its exchange
 * files first. They then check that ConversionState, the DocumentEngine singleton and the global
 * WordObject are left untouched when a conversion stops early.
 */
#include "base/conversion/conversionstate.h"
#include "base/conversion/documentconversion.h"
#include "base/conversion/printerhandshake.h"
#include "base/conversion/printtopdf.h"
#include "base/runlog/runlog.h"
#include "base/conversion/wordobject.h"
#include "base/engine/documentengine.h"
#include "testenv.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DocumentKinds, OnlyTheSixWordProcessorKindsInAnyLetterCase)
{
    // Only the last extension counts, in any case, and it must be doc, docx, dot, txt, rtf or wri.
    // "a.doc/b" fails because that extension belongs to a folder, and "a.doc.pdf" because it ends
    // in pdf.
    const struct {
        const char *path;
        bool accepted;
    } cases[] = {
        {"/in/a.doc", true},          {"/in/a.DOCX", true},       {"/in/a.Dot", true},
        {"/in/a.txt", true},          {"/in/a.rtf", true},        {"/in/a.WRI", true},
        {"/in/a.DoCx", true},         {"/in/a.pdf", false},       {"/in/a.docm", false},
        {"/in/doc", false},           {"/in/a.doc/b", false},     {"/in/report.final.docx", true},
        {"/in/a.doc.pdf", false},     {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsAcceptedDocument(QString::fromUtf8(c.path)), c.accepted) << c.path;
}

TEST(DocumentKinds, TheBookIsNamedByDroppingOnlyTheLastExtension)
{
    // Only the last extension is replaced. The folder is joined with a slash as given, so "/out/"
    // yields a doubled slash.
    EXPECT_EQ(EpubPathFor("/out", "/in/Report.Final.DOCX"), "/out/Report.Final.epub");
    EXPECT_EQ(EpubPathFor("/out/", "/in/x.rtf"), "/out//x.epub");
    // Quotes, apostrophes, blanks, accents and '$' pass into the name unchanged.
    EXPECT_EQ(EpubPathFor("/out", "/in/Rapport d'été \"v2\" $1.txt"), "/out/Rapport d'été \"v2\" $1.epub");
}

// A book's name takes at most 255 bytes, as a Linux file name does: a document whose name
// leaves no room for ".epub" (or " (2).epub") gets its stem cut, never inside a character.
TEST(DocumentKinds, ABookNameTooLongForAFileNameIsCutAtACharacterBoundary)
{
    const QString e = QString::fromUtf8("\u00e9");        // 2 bytes
    const QString face = QString::fromUtf8("\U0001F600"); // 4 bytes, two UTF-16 units
    // The stem may keep 250 bytes, leaving room for ".epub". "a" plus 125 two-byte characters is
    // 251 bytes, and cutting whole characters leaves 249. "abc" plus 62 four-byte characters is
    // 251, and dropping one leaves 247.
    const struct {
        const char *what;
        QString stem;           // of a ".txt" document
        qsizetype keptBytes;    // of the stem in the book's name
    } cases[] = {
        {"250 bytes fit as they are", QString(250, 'a'), 250},
        {"251 single-byte characters", QString(251, 'a'), 250},
        {"two-byte characters", QStringLiteral("a") + e.repeated(125), 249},
        {"characters of two UTF-16 units", QStringLiteral("abc") + face.repeated(62), 247},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString book = EpubPathFor("/out", "/in/" + c.stem + ".txt");
        // mid(5) drops "/out/", leaving only the file name.
        const QString name = book.mid(5);
        ASSERT_TRUE(name.endsWith(".epub")) << book.toStdString();
        const QString kept = name.chopped(5);
        EXPECT_TRUE(c.stem.startsWith(kept));
        EXPECT_EQ(kept.toUtf8().size(), c.keptBytes);
        // A cut inside a character would show up as a replacement character once converted to
        // UTF-8.
        EXPECT_FALSE(kept.toUtf8().contains(QString(QChar::ReplacementCharacter).toUtf8()));
        EXPECT_LE(name.toUtf8().size(), 255);
    }
    const QString longest = "/out/" + QString(250, 'b') + ".epub";
    // The only taken path is the full-length name, so " (2)" is added. Its four bytes come out of
    // the stem, which shrinks from 250 to 246, keeping the name at 255 bytes.
    const QString numbered = FreeEpubPath(longest, [&longest](const QString &p) { return p == longest; });
    EXPECT_EQ(numbered, "/out/" + QString(246, 'b') + " (2).epub");
}

TEST(ConvertDocument, AnotherKindIsSkippedWithoutStartingTheEngine)
{
    const Cancellation stop;
    // A pdf is not an accepted kind, so nothing is printed and conversion state, the engine and
    // WordObject stay untouched.
    EXPECT_NE(ConvertDocument("/nowhere/list.pdf", stop).end, PrintOutcome::End::Printed);
    EXPECT_FALSE(ConversionState::program().converted());
    EXPECT_FALSE(ConversionState::program().waiting());
    EXPECT_FALSE(engine::DocumentEngine::instance().isRunning());
    EXPECT_EQ(WordObject, nullptr);
}

TEST(ConvertFromCommandLine, WithoutBothPathsTheProgramStartsNormally)
{
    const Cancellation stop;
    // An empty document path or a book path of blanks alone means no command-line conversion.
    EXPECT_EQ(ConvertFromCommandLine("", "out.epub", stop), NoCommandLineConversion);
    EXPECT_EQ(ConvertFromCommandLine("in.docx", "  ", stop), NoCommandLineConversion);
}

} // namespace

TEST(DocumentKinds, ABookNameInUseGetsTheFirstFreeNumber)
{
    const QStringList taken = {"/out/report.epub", "/out/report (2).epub"};
    const auto inUse = [&taken](const QString &p) { return taken.contains(p); };
    EXPECT_EQ(FreeEpubPath("/out/other.epub", inUse), "/out/other.epub");
    // Numbering starts at 2 and takes the first number not in use. A name that already carries a
    // number gets a second suffix rather than a higher number.
    EXPECT_EQ(FreeEpubPath("/out/report.epub", inUse), "/out/report (3).epub");
    EXPECT_EQ(FreeEpubPath("/out/report (2).epub", inUse), "/out/report (2) (2).epub");
}

namespace {

// Where no book can be written is known before the document is opened.
TEST(BookPathProblem, NamesAFolderInTheWayAndAMissingFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A folder named like the book makes the path unusable, while the empty text for book.epub
    // means there is no problem.
    QDir(root.path()).mkpath("x.epub");
    EXPECT_EQ(BookPathProblem(root.filePath("book.epub")), "");
    EXPECT_EQ(BookPathProblem(root.filePath("x.epub")), "the book's path " + root.filePath("x.epub") + " is a folder");
    EXPECT_EQ(BookPathProblem(root.filePath("none/book.epub")),
              "the output folder " + root.filePath("none") + " does not exist");
    // A file where the folder should be.
    TestEnvironment::writeFile(root.filePath("file"), "x");
    // A plain file where the output folder should be is reported as a folder that does not exist.
    EXPECT_EQ(BookPathProblem(root.filePath("file/book.epub")),
              "the output folder " + root.filePath("file") + " does not exist");
}

// The window's conversion too: a row whose book cannot be written says why, and the engine
// is not started for it.
TEST(ConvertDocument, ABookThatCannotBeWrittenStopsBeforeTheDocumentIsOpened)
{
    const QString work = WorkFolderOnDrive(QLatin1Char('C'));
    ASSERT_TRUE(CreateWorkFolder(work) && WriteExchangeFilesTo(work));
    QTemporaryDir out;
    ASSERT_TRUE(QDir(out.path()).mkpath("Report.epub"));
    ConversionHooks hooks;
    // The hooks point the book path at an existing folder, so the check fails before the document
    // is opened.
    hooks.epubPath = out.filePath("Report.epub");
    const Cancellation stop;
    const PrintOutcome outcome = ConvertDocument("/in/Report.rtf", stop, hooks);
    EXPECT_NE(outcome.end, PrintOutcome::End::Printed);
    EXPECT_EQ(outcome.reason, "the book's path " + out.filePath("Report.epub") + " is a folder");
    // The same reason is also kept as the program's last status.
    EXPECT_EQ(ConversionState::program().lastStatus(), outcome.reason);
    EXPECT_FALSE(engine::DocumentEngine::instance().isRunning());
    EXPECT_EQ(WordObject, nullptr);
}

// An engine that cannot start is the engine's failure, logged as such, not the document's.
TEST(PrintToPdf, AnEngineThatCannotStartIsLoggedWithItsReasonAndNotBlamedOnTheDocument)
{
    const QString work = WorkFolderOnDrive(QLatin1Char('C'));
    ASSERT_TRUE(CreateWorkFolder(work) && WriteExchangeFilesTo(work));
    QTemporaryDir folder;
    engine::DocumentEngine &documentEngine = engine::DocumentEngine::instance();
    const QString program = documentEngine.programPath();
    const QString socket = documentEngine.socketPath();
    // A program path that does not exist and a short start-up timeout make the start fail. The
    // original settings are restored straight after the call, before any assertion can end the
    // test.
    documentEngine.setProgramPath(folder.filePath("missing-engine"));
    documentEngine.setSocketPath(folder.filePath("engine.socket"));
    documentEngine.setStartupTimeout(std::chrono::seconds(2));
    PrintJob job;
    job.documentPath = TestEnvironment::writeFile(folder.filePath("letter.rtf"), "{\\rtf1 letter}");
    job.workFolder = work;
    job.pdfName = "letter";
    const PrintOutcome outcome = PrintToPdf(job, Cancellation());
    documentEngine.setProgramPath(program);
    documentEngine.setSocketPath(socket);
    documentEngine.setStartupTimeout(std::chrono::seconds(60));

    EXPECT_EQ(outcome.end, PrintOutcome::End::Failed);
    EXPECT_TRUE(outcome.reason.startsWith("the document engine could not be started: "))
        << outcome.reason.toStdString();
    EXPECT_EQ(WordObject, nullptr);
    // The run log is found by the current date in the folder the run log writes to, and the
    // failure line by its exact text.
    const QString log =
        QString::fromUtf8(TestEnvironment::readFile(RunLogFilePath(RunLogWritingFolder(), QDateTime::currentDateTime())));
    const QString failed = QStringLiteral("Orvalis:-WordObject Create Faild :");
    ASSERT_TRUE(log.contains(failed)) << log.toStdString();
    // Takes the text after the last failure marker, up to that line's CR, which holds the engine's
    // reason.
    const QString said = log.mid(log.lastIndexOf(failed) + failed.size()).section(QLatin1Char('\r'), 0, 0);
    EXPECT_TRUE(said.contains("cannot be started")) << said.toStdString();
    // Neither the success message nor the open-document message appears, so the document was never
    // opened.
    EXPECT_FALSE(log.contains("WordObject Create OK")) << log.toStdString();
    EXPECT_FALSE(log.contains("WordObject Open DOC")) << log.toStdString();
}

// A shell argument's blanks around a path are the name's own when a file of
// that name is there, else they go.
TEST(CommandLinePaths, AsGivenWhenUsableSoElseTrimmed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    TestEnvironment::writeFile(root.filePath(" lead.txt"), "x");
    TestEnvironment::writeFile(root.filePath("plain.txt"), "x");
    QDir(root.path()).mkpath(" books");
    const QString previous = QDir::currentPath();
    // Relative arguments resolve against the current folder, which is restored at the end.
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    const QString r = root.path() + "/";
    // " lead.txt" keeps its leading blank because a file of that exact name exists, while "
    // gone.txt" and "  plain.txt " are trimmed. Absolute paths follow the same rule.
    const std::pair<QString, QString> documents[] = {
        {" lead.txt", r + " lead.txt"},  {"  plain.txt ", r + "plain.txt"}, {"plain.txt", r + "plain.txt"},
        {" gone.txt", r + "gone.txt"},   {r + " lead.txt", r + " lead.txt"},
    };
    for (const auto &[argument, path] : documents)
        EXPECT_EQ(CommandLineDocumentPath(argument), path) << argument.toStdString();
    // A book need not exist yet. " lead.epub" and " books/a.epub" keep their leading blank, while
    // " nowhere/a.epub", whose folder does not exist, and "book.epub " with a trailing blank are
    // trimmed.
    const std::pair<QString, QString> books[] = {
        {" lead.epub", r + " lead.epub"},          {"book.epub ", r + "book.epub"},
        {" books/a.epub", r + " books/a.epub"},    {" nowhere/a.epub", r + "nowhere/a.epub"},
        {"book.epub", r + "book.epub"},
    };
    for (const auto &[argument, path] : books)
        EXPECT_EQ(CommandLineBookPath(argument), path) << argument.toStdString();
    QDir::setCurrent(previous);
}

} // namespace
