// The ebook companion on PDFs the document engine made: valid EPUB 3 books holding the
// text once, with a language and a real title; failures leave no book behind.

#include "documenttext.h"
#include "base/engine/documentengine.h"
#include "testenv.h"
#include "toolrunner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

const QString kEbook = QStringLiteral(ORVALIS_PROGRAM_DIR "/ebook");

// A short document with two heading levels, which LibreOffice exports as a PDF outline;
// its language ("zxx": none) becomes the PDF's.
QByteArray headingDocument(const QString &title, const QString &language)
{
    const QString tag = language.section('-', 0, 0);
    const QString country = language.contains('-') ? language.section('-', 1) : QStringLiteral("none");
    const QString meta = title.isEmpty()
        ? QString()
        : QString("<office:meta><dc:title>%1</dc:title><meta:initial-creator>Ada Gardener</meta:initial-creator>"
                  "</office:meta>")
              .arg(title);
    return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/"
  xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" office:version="1.2"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:mimetype="application/vnd.oasis.opendocument.text">%1
<office:styles><style:default-style style:family="paragraph">
<style:text-properties fo:language="%2" fo:country="%3"/></style:default-style></office:styles>
<office:body><office:text>
<text:h text:outline-level="1">Spring planting</text:h>
<text:p>Sow the peas early when the soil has warmed.</text:p>
<text:h text:outline-level="2">Tomatoes indoors</text:h>
<text:p>Start tomatoes on the windowsill in March.</text:p>
<text:h text:outline-level="1">Autumn harvest</text:h>
<text:p>Gather pumpkins before the first frost arrives.</text:p>
</office:text></office:body></office:document>
)")
        .arg(meta, tag, country)
        .toUtf8();
}

// The PDF the engine renders from that document, as the printer side would leave it: tmp.pdf.
QString headingPdf(const QString &folder, const QString &title, const QString &language = QStringLiteral("zxx"))
{
    QDir().mkpath(folder);
    const QString source = TestEnvironment::writeFile(QDir(folder).filePath("garden.fodt"), headingDocument(title, language));
    engine::DocumentEngine documentEngine;
    documentEngine.setProgramPath(QStringLiteral(ORVALIS_PROGRAM_DIR "/vellengine"));
    QString error;
    const QString pdf = QDir(folder).filePath("tmp.pdf");
    EXPECT_TRUE(documentEngine.open(source, &error)) << error.toStdString();
    EXPECT_TRUE(documentEngine.exportPdf(pdf, 0, &error)) << error.toStdString();
    return pdf;
}

QProcessEnvironment localeEnvironment(const QString &lang)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    environment.insert("LANG", lang);
    return environment;
}

void expectValidBook(const QString &epub)
{
    const platform::RunResult check = EpubCheck(epub);
    EXPECT_TRUE(check.finished());
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();
    EXPECT_FALSE((check.output + check.errors).contains("ERROR"))
        << check.output.toStdString() << check.errors.toStdString();
}

// 400 copies of that PDF's pages without its structure tree: calibre's route, and long enough
// that calibre works for a while (more than a second). Empty when qpdf fails.
QString longUntaggedPdf(const QString &folder)
{
    const QString pdf = headingPdf(folder, "Garden Almanac");
    QStringList pages{"--empty", "--pages"};
    for (int i = 0; i < 400; ++i)
        pages << pdf;
    const QString big = QDir(folder).filePath("big.pdf");
    return RunTool("qpdf", pages + QStringList{"--", big}).exitCode == 0 ? big : QString();
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The processes whose command line names any of the paths: what of a conversion still runs.
QStringList ProcessesNaming(const QStringList &paths)
{
    QStringList found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        const QByteArray commandLine = TestEnvironment::readFile("/proc/" + entry + "/cmdline");
        if (std::any_of(paths.cbegin(), paths.cend(),
                        [&](const QString &path) { return commandLine.contains(QFile::encodeName(path)); }))
            found << entry;
    }
    return found;
}

} // namespace

TEST(Ebook, BookFromOutlinedPdfIsValidAndHoldsTheTextOnce)
{
    QTemporaryDir root;
    const QString pdf = headingPdf(root.filePath("work"), "Garden Almanac");
    ASSERT_TRUE(PdfOutlineTitles(pdf).contains("Tomatoes indoors")) << "the PDF carries no outline to remove";
    const QString epub = root.filePath("out/garden.epub");
    QDir().mkpath(root.filePath("out"));

    const platform::RunResult run =
        RunTool(kEbook, {pdf, epub, "--no-default-epub-cover"}, 600, localeEnvironment("C.UTF-8"));
    ASSERT_TRUE(run.finished());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(folderEntries(root.filePath("out")), QStringList{"garden.epub"});
    expectValidBook(epub);

    const QStringList bookWords = NormalisedWords(EpubText(epub));
    EXPECT_EQ(bookWords, NormalisedWords(PdfText(pdf)));
    EXPECT_EQ(bookWords.count("tomatoes"), 2) << bookWords.join(' ').toStdString(); // heading and text, once each
    EXPECT_FALSE(bookWords.contains("outline"));
    EXPECT_EQ(EpubMetadata(epub, "title"), QString("Garden Almanac"));
    EXPECT_EQ(EpubMetadata(epub, "creator"), QString("Ada Gardener"));
    EXPECT_EQ(EpubMetadata(epub, "language"), QString("en"));
    // The input is left as it was.
    EXPECT_TRUE(QFile::exists(pdf));
}

// Title and language when the PDF has no title; the language from the PDF, else from the
// locale, or as the caller gives them.
TEST(Ebook, TitleAndLanguage)
{
    QTemporaryDir root;
    const QString untitled = headingPdf(root.filePath("work"), {});
    const QString titledTmp = headingPdf(root.filePath("titled-tmp"), "tmp");
    const QString german = headingPdf(root.filePath("german"), {}, "de");
    const struct {
        const QString &pdf;
        QString lang;
        QStringList extra;
        QString book;
        QString title;
        QString language;
    } cases[] = {
        {untitled, "de_DE.UTF-8", {"--no-default-epub-cover"}, "Spring Notes.epub", "Spring Notes", "de"},
        {untitled, "POSIX", {}, "notes.epub", "notes", "en"},
        {untitled, "pt_BR.UTF-8", {"--title=Caderno", "--language=fr"}, "x.epub", "Caderno", "fr"},
        // A title that is only the printer's file name is no title.
        {titledTmp, "en_GB.UTF-8", {}, "Allotment Diary.epub", "Allotment Diary", "en"},
        // The document's own language wins over the locale's.
        {german, "en_GB.UTF-8", {}, "Gartenbuch.epub", "Gartenbuch", "de"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.book.toStdString());
        const QString epub = root.filePath(c.book);
        const platform::RunResult run =
            RunTool(kEbook, QStringList{c.pdf, epub} + c.extra, 600, localeEnvironment(c.lang));
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(EpubMetadata(epub, "title"), c.title);
        EXPECT_EQ(EpubMetadata(epub, "language"), c.language);
        expectValidBook(epub);
    }
}

// A failed conversion exits non-zero with one line of reason and leaves no book, not even a
// partial one; a book that was there before stays as it was.
TEST(Ebook, FailureLeavesNoBook)
{
    QTemporaryDir root;
    const QString pdf = headingPdf(root.filePath("work"), "Garden Almanac");
    const QByteArray whole = TestEnvironment::readFile(pdf);
    const QString truncated = TestEnvironment::writeFile(root.filePath("work/truncated.pdf"), whole.left(whole.size() / 3));
    const QString out = root.filePath("out");
    const QString earlier = TestEnvironment::writeFile(QDir(out).filePath("book.epub"), "earlier book");

    const struct {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"truncated PDF", {truncated, QDir(out).filePath("book.epub")}},
        {"missing PDF", {root.filePath("work/none.pdf"), QDir(out).filePath("book.epub")}},
        {"option calibre refuses", {pdf, QDir(out).filePath("book.epub"), "--no-such-option"}},
        {"missing folder", {pdf, root.filePath("nowhere/book.epub")}},
        {"time limit", {pdf, QDir(out).filePath("book.epub"), "--time-limit=0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::RunResult run = RunTool(kEbook, c.arguments, 600);
        ASSERT_TRUE(run.finished());
        EXPECT_NE(run.exitCode, 0);
        const QString reason = QString::fromUtf8(run.errors).trimmed();
        EXPECT_TRUE(reason.startsWith("ebook: ")) << reason.toStdString();
        EXPECT_FALSE(reason.contains('\n')) << reason.toStdString();
        EXPECT_EQ(folderEntries(out), QStringList{"book.epub"});
        EXPECT_EQ(TestEnvironment::readFile(earlier), QByteArray("earlier book"));
    }
}

// A conversion that runs past its limit is ended with all of calibre's processes.
TEST(Ebook, ConversionPastItsTimeLimitIsStopped)
{
    QTemporaryDir root;
    const QString big = longUntaggedPdf(root.filePath("work"));
    ASSERT_FALSE(big.isEmpty());
    const QString out = root.filePath("out");
    QDir().mkpath(out);

    const platform::RunResult run = RunTool(kEbook, {big, QDir(out).filePath("big.epub"), "--time-limit=1"}, 600);
    ASSERT_TRUE(run.finished());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains("ran out of time")) << run.errors.toStdString();
    EXPECT_TRUE(folderEntries(out).isEmpty()) << folderEntries(out).join(", ").toStdString();

    // Nothing of that conversion runs on: no process names the book's folder.
    const QStringList running = ProcessesNaming({out});
    EXPECT_TRUE(running.isEmpty()) << running.join(", ").toStdString();
}

// Document information that reads like calibre's options is only the book's metadata:
// "--version" as the title once made calibre print its version and write no book.
TEST(Ebook, MetadataThatLooksLikeOptionsIsOnlyMetadata)
{
    QTemporaryDir root;
    // An untagged PDF, which goes to calibre, with Ghostscript's own document information.
    const QString postscript = TestEnvironment::writeFile(
        root.filePath("work/options.ps"),
        "%!PS\n[ /Title (--version) /Author (--help) /Subject (--list-recipes) /Keywords (-h) /DOCINFO pdfmark\n"
        "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Harbour lanterns swayed) show showpage\n");
    const QString pdf = root.filePath("work/options.pdf");
    ASSERT_EQ(RunTool("gs", {"-q", "-dSAFER", "-o", pdf, "-sDEVICE=pdfwrite", postscript}).exitCode, 0);
    const QString epub = root.filePath("out/options.epub");
    QDir().mkpath(root.filePath("out"));

    const platform::RunResult run =
        RunTool(kEbook, {pdf, epub, "--no-default-epub-cover"}, 600, localeEnvironment("C.UTF-8"));
    ASSERT_TRUE(run.finished());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("ebook: path: calibre")) << run.errors.toStdString();
    EXPECT_EQ(EpubMetadata(epub, "title"), QString("--version"));
    EXPECT_EQ(EpubMetadata(epub, "creator"), QString("--help"));
    EXPECT_TRUE(NormalisedWords(EpubText(epub)).contains("lanterns"));
    expectValidBook(epub);
}

// A converter stopped by a signal while calibre works ends calibre with it and removes its
// work folder, calibre's temporary files and the unfinished book.
TEST(Ebook, AStopSignalEndsCalibreAndLeavesNothingBehind)
{
    QTemporaryDir root;
    const QString big = longUntaggedPdf(root.filePath("work"));
    ASSERT_FALSE(big.isEmpty());
    const QString out = root.filePath("out");
    const QString temp = root.filePath("tmp");
    QDir().mkpath(out);
    QDir().mkpath(temp);

    QProcess ebook;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temp);
    ebook.setProcessEnvironment(environment);
    ebook.start(kEbook, {big, QDir(out).filePath("big.epub")});
    ASSERT_TRUE(ebook.waitForStarted());
    // calibre has begun: its temporary files are there.
    const auto calibreFiles = [&temp] {
        QDirIterator it(temp, {"*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (it.next().contains("/calibre/"))
                return true;
        }
        return false;
    };
    const QDeadlineTimer deadline(120000);
    while (!calibreFiles() && ebook.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(calibreFiles()) << ebook.readAllStandardError().toStdString();
    ASSERT_EQ(ebook.state(), QProcess::Running);
    ::kill(pid_t(ebook.processId()), SIGTERM);

    ASSERT_TRUE(ebook.waitForFinished(30000));
    EXPECT_EQ(ebook.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ebook.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(ebook.readAllStandardError().contains("ebook: stopped by signal 15"));
    EXPECT_TRUE(folderEntries(out).isEmpty()) << folderEntries(out).join(", ").toStdString();
    QStringList left;
    QDirIterator it(temp, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << it.next();
    EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
    // Nothing of that conversion runs on: no process names the PDF.
    const QStringList running = ProcessesNaming({big, temp});
    EXPECT_TRUE(running.isEmpty()) << running.join(", ").toStdString();
}
