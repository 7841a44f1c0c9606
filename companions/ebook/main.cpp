// ebook: ebook <in.pdf> <out.epub> [ebook-convert arguments ...] [--time-limit=<seconds>]
//
// Runs calibre's ebook-convert on a private copy of the PDF and adds what a valid book needs
// when the caller did not give it: the language of the user's locale, EPUB 3 output and a
// title (the PDF's own, else the book's file name). The PDF's outline is dropped first:
// calibre would turn it into a "Document outline" section that repeats the headings inside
// the text, in markup that ePub checkers reject.
//
// The book is written under a temporary name beside the target and renamed only when the
// conversion succeeded. Exit code 0 on success; otherwise 1 (2 for wrong arguments) with a
// one-line reason on standard error.

#include "bookoptions.h"
#include "toolrun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kDefaultTimeLimitSeconds = 600;

int fail(const QString &reason, int code = 1)
{
    std::fprintf(stderr, "ebook: %s\n", qPrintable(reason.simplified()));
    return code;
}

QString findTool(const char *name, QString *missing)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty() && missing->isEmpty())
        *missing = QString::fromLatin1(name);
    return path;
}

QString describe(const ToolRun &run, const QString &tool)
{
    if (!run.started)
        return tool + " could not be started";
    if (run.timedOut)
        return tool + " ran out of time";
    const QString line = run.lastLine();
    return tool + " failed" + (line.isEmpty() ? QString() : ": " + line);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const int timeLimit = TakeTimeLimit(arguments, kDefaultTimeLimitSeconds);
    if (arguments.size() < 2 || timeLimit <= 0)
        return fail("usage: ebook <in.pdf> <out.epub> [ebook-convert arguments] [--time-limit=<seconds>]", 2);
    const QDeadlineTimer deadline(qint64(timeLimit) * 1000);

    const QString input = QFileInfo(arguments.takeFirst()).absoluteFilePath();
    const QFileInfo output(arguments.takeFirst());
    const QStringList extra = arguments;
    if (!QFileInfo(input).isFile())
        return fail("the PDF does not exist: " + input);
    if (output.suffix().compare("epub", Qt::CaseInsensitive) != 0)
        return fail("the book's name must end in .epub: " + output.filePath());
    if (!output.absoluteDir().exists())
        return fail("the book's folder does not exist: " + output.absolutePath());

    QString missing;
    const QString ebookConvert = findTool("ebook-convert", &missing);
    const QString qpdf = findTool("qpdf", &missing);
    const QString pdfinfo = findTool("pdfinfo", &missing);
    if (!missing.isEmpty())
        return fail(missing + " is not installed");

    // Our own copy: the caller may write the next document's PDF over the input meanwhile.
    QTemporaryDir work(QDir::tempPath() + "/ebook-XXXXXX");
    if (!work.isValid())
        return fail("no private temporary folder: " + work.errorString());
    const QString copy = work.filePath("input.pdf");
    if (!QFile::copy(input, copy))
        return fail("the PDF cannot be read: " + input);

    const ToolRun info = RunTool(pdfinfo, {"-enc", "UTF-8", copy}, deadline);
    if (!info.succeeded())
        return fail(describe(info, "pdfinfo"));
    const PdfInfo metadata = ParsePdfInfo(info.output);

    const QString pages = work.filePath("pages.pdf");
    const ToolRun strip = RunTool(qpdf, {"--empty", "--pages", copy, "--", pages}, deadline);
    // qpdf's exit code 3 means it succeeded with warnings.
    if (!strip.started || strip.timedOut || (strip.exitCode != 0 && strip.exitCode != 3))
        return fail(describe(strip, "qpdf"));

    // The outline-free copy has lost the document information, so it travels as options.
    QStringList convertArguments = extra;
    if (!HasOption(extra, "--title")) {
        // A title that only repeats the input's file name ("tmp") says nothing about the book.
        const bool titled = !metadata.title.isEmpty() && metadata.title != QFileInfo(input).completeBaseName()
            && metadata.title != QFileInfo(input).fileName();
        const QString title = titled ? metadata.title : output.completeBaseName();
        convertArguments << "--title" << title;
    }
    if (!HasOption(extra, "--authors") && !metadata.author.isEmpty())
        convertArguments << "--authors" << metadata.author;
    if (!HasOption(extra, "--language"))
        convertArguments << "--language" << LanguageFromLocale();
    if (!HasOption(extra, "--epub-version"))
        convertArguments << "--epub-version" << "3";

    QTemporaryFile book(output.absoluteDir().filePath("." + output.completeBaseName() + "-XXXXXX.epub"));
    if (!book.open())
        return fail("the book cannot be written in " + output.absolutePath() + ": " + book.errorString());
    book.close();

    const ToolRun convert = RunTool(ebookConvert, QStringList{pages, book.fileName()} + convertArguments, deadline);
    if (!convert.succeeded())
        return fail(describe(convert, "ebook-convert"));
    if (QFileInfo(book.fileName()).size() == 0)
        return fail("ebook-convert wrote no book");
    // The temporary name was made private; the book gets the mode any new file of the user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(book.fileName()).constData(), 0666 & ~mask);
    // rename(2) replaces an older book in one step.
    if (::rename(QFile::encodeName(book.fileName()).constData(), QFile::encodeName(output.absoluteFilePath()).constData()) != 0)
        return fail("the book cannot be named " + output.absoluteFilePath() + ": " + QString::fromLocal8Bit(std::strerror(errno)));
    book.setAutoRemove(false);
    return 0;
}
