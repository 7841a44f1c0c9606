// ebook: ebook <in.pdf> <out.epub> [ebook-convert arguments ...] [--time-limit=<seconds>]
//
// Turns the printer's PDF into an EPUB 3 book. A tagged PDF whose structure tree carries the
// document is converted here, keeping its headings, paragraphs, lists, tables, figures,
// links and notes; any other PDF goes to calibre's ebook-convert as before. One line on
// standard error says which path made the book and why.
//
// The book is written under a temporary name beside the target and renamed only when the
// conversion succeeded. Exit code 0 on success; otherwise 1 (2 for wrong arguments) with a
// one-line reason on standard error.

#include "bookoptions.h"
#include "calibreconversion.h"
#include "epubpackage.h"
#include "pdfsource.h"
#include "structureconversion.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

void announcePath(const char *path, const QString &reason)
{
    std::fprintf(stderr, "ebook: path: %s (%s)\n", path, qPrintable(reason.simplified()));
    std::fflush(stderr);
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

    // Our own copy: the caller may write the next document's PDF over the input meanwhile.
    QTemporaryDir work(QDir::tempPath() + "/ebook-XXXXXX");
    if (!work.isValid())
        return fail("no private temporary folder: " + work.errorString());
    const QString copy = work.filePath("input.pdf");
    if (!QFile::copy(input, copy))
        return fail("the PDF cannot be read: " + input);

    QString unreadable;
    const std::unique_ptr<PdfSource> pdf = PdfSource::Open(copy, &unreadable);
    if (!pdf)
        return fail(unreadable);

    const CallerOptions options = ParseCallerOptions(extra);
    const QString title = BookTitle(options, pdf->title(), input, output.filePath());
    const QString language = BookLanguage(options, pdf->language());
    const QString authors = options.authors ? *options.authors : pdf->author();

    StructureReading structure;
    if (!options.foreign.isEmpty()) {
        structure.reason = "the option " + options.foreign.first() + " needs calibre";
    } else {
        structure = ReadStructuredBook(*pdf, work.filePath("book"), deadline);
        if (structure.outcome == StructureReading::Outcome::OutOfTime)
            return fail("the conversion ran out of time");
    }

    QTemporaryFile book(output.absoluteDir().filePath("." + output.completeBaseName() + "-XXXXXX.epub"));
    if (!book.open())
        return fail("the book cannot be written in " + output.absolutePath() + ": " + book.errorString());
    book.close();

    // The path is told once the book is there; a failure has its own one line.
    if (structure.outcome == StructureReading::Outcome::Usable) {
        book::Metadata &metadata = structure.book.metadata;
        metadata.title = title;
        for (const QString &author : authors.split('&', Qt::SkipEmptyParts)) {
            if (!author.trimmed().isEmpty())
                metadata.authors << author.trimmed();
        }
        metadata.language = language;
        metadata.subject = pdf->subject();
        metadata.keywords = pdf->keywords();
        metadata.modified = pdf->modified().isValid() ? pdf->modified() : QDateTime::currentDateTimeUtc();
        metadata.identifier = BookIdentifier(structure.book);
        EpubOptions epub;
        epub.cover = !options.noDefaultCover;
        QString error;
        if (!WriteEpub(structure.book, book.fileName(), epub, &error))
            return fail(error);
        if (deadline.hasExpired())
            return fail("the conversion ran out of time");
    } else {
        CalibreMetadata metadata{title, authors, language, {}};
        if (!pdf->subject().isEmpty())
            metadata.tags << pdf->subject();
        metadata.tags << pdf->keywords();
        const QString problem = ConvertWithCalibre(copy, book.fileName(), extra, metadata, work.path(), deadline);
        if (!problem.isEmpty())
            return fail(problem);
    }

    // The temporary name was made private; the book gets the mode any new file of the user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(book.fileName()).constData(), 0666 & ~mask);
    // rename(2) replaces an older book in one step.
    if (::rename(QFile::encodeName(book.fileName()).constData(), QFile::encodeName(output.absoluteFilePath()).constData()) != 0)
        return fail("the book cannot be named " + output.absoluteFilePath() + ": " + QString::fromLocal8Bit(std::strerror(errno)));
    book.setAutoRemove(false);
    if (structure.outcome == StructureReading::Outcome::Usable)
        announcePath("structure", structure.reason);
    else
        announcePath("calibre", structure.reason);
    return 0;
}
