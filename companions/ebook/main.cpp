// ebook: ebook <in.pdf> <out.epub> [ebook-convert arguments ...] [--time-limit=<seconds>]
//
// Turns the printer's PDF into an EPUB 3 book. A tagged PDF whose structure tree carries the
// document is converted here, keeping its headings, paragraphs, lists, tables, figures,
// links and notes; any other PDF goes to calibre's ebook-convert as before. One line on
// standard error says which path made the book and why.
//
// The book is written under a temporary name beside the target and renamed only when the
// conversion succeeded. Exit code 0 on success; otherwise 1 (2 for wrong arguments) with a
// one-line reason on standard error; 128 + the signal when stopped by SIGTERM, SIGINT or
// SIGHUP. Whatever way it ends, its work folder (calibre's temporary files included) and the
// unfinished book are removed; when it is killed, the next start of Orvalis removes them.

#include "bookoptions.h"
#include "calibreconversion.h"
#include "epubpackage.h"
#include "pdfsource.h"
#include "stopsignals.h"
#include "structureconversion.h"
#include "ziparchive.h"

#include "base/platform/atomicfile.h"
#include "base/platform/runfiles.h"
#include "base/platform/userfolders.h"
#include "base/util/filenamelength.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kDefaultTimeLimitSeconds = 600;
// The random letters that make a run file's name its own.
constexpr int kRandomLetters = 6;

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

enum class RunFileKind { File, Folder };

// A new, private file or folder of this run, named prefix + six random letters + suffix in
// `folder`: recorded as the run's before it is made, so nothing of it is ever left unrecorded.
// Empty, with the reason, when it cannot be made.
QString MakeRunFile(const QString &folder, const QString &prefix, const QString &suffix, RunFileKind kind, QString *error)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = prefix;
        for (int i = 0; i < kRandomLetters; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const QString path = QDir(folder).filePath(name + suffix);
        platform::RunFiles::note(path);
        const QByteArray native = QFile::encodeName(path);
        const int made = kind == RunFileKind::Folder ? ::mkdir(native.constData(), 0700)
                                                     : ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const int reason = errno;
        if (made >= 0) {
            if (kind == RunFileKind::File)
                ::close(made);
            return path;
        }
        platform::RunFiles::forget(path);
        if (reason != EEXIST) {
            *error = QString::fromLocal8Bit(std::strerror(reason));
            return {};
        }
    }
    *error = QStringLiteral("no free name");
    return {};
}

} // namespace

namespace {

int convert(int argc, char **argv)
{
    const auto tidy = qScopeGuard([] { platform::RunFiles::removeAll(); });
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
    QString unmade;
    const QString workFolder = MakeRunFile(platform::UserFolders::temp(), "ebook-", QString(), RunFileKind::Folder, &unmade);
    if (workFolder.isEmpty())
        return fail("no private temporary folder: " + unmade);
    const QDir work(workFolder);
    // calibre's own temporary files go with the work folder, also when it is killed.
    if (work.mkdir("calibre"))
        qputenv("CALIBRE_TEMP_DIR", QFile::encodeName(work.filePath("calibre")));
    const QString copy = work.filePath("input.pdf");
    // A scratch copy: it needs no sync to disk.
    QByteArray inputBytes;
    if (platform::readWholeFile(input, inputBytes) != platform::FileReadResult::Read
        || !platform::writeFileAtomically(copy, inputBytes, nullptr, platform::FileAccess::OwnerOnly,
                                          platform::Durability::Transient))
        return fail("the PDF cannot be read: " + input);
    inputBytes = QByteArray();

    QString unreadable;
    const std::unique_ptr<PdfSource> pdf = PdfSource::Open(copy, &unreadable);
    if (!pdf)
        return fail(unreadable);

    const CallerOptions options = ParseCallerOptions(extra);
    const QString title = BookTitle(options, pdf->title(), input, output.filePath());
    const QString authors = options.authors ? *options.authors : pdf->author();

    StructureReading structure;
    if (!options.foreign.isEmpty()) {
        structure.reason = "the option " + options.foreign.first() + " needs calibre";
    } else {
        structure = ReadStructuredBook(*pdf, work.filePath("book"), deadline);
        if (structure.outcome == StructureReading::Outcome::OutOfTime)
            return fail("the conversion ran out of time");
    }

    // The document names its language on its catalog, else on its elements; the locale only guesses.
    const QString language = BookLanguage(options, !pdf->language().isEmpty() ? pdf->language() : structure.language);

    QString unwritable;
    // Hidden beside the book under its stem, cut where the letters (and libzip's own temporary
    // name) would make the name too long: wherever the book's own name fits, so does this one.
    const QString hiddenTail = "." + QString(kRandomLetters + 1, 'x') + ".epub" + ZipArchive::TemporarySuffix;
    const QString hiddenPrefix = "." + util::StemThatFits(output.completeBaseName(), hiddenTail) + "-";
    const QString bookName = MakeRunFile(output.absolutePath(), hiddenPrefix, ".epub", RunFileKind::File, &unwritable);
    if (bookName.isEmpty())
        return fail("the book cannot be written in " + output.absolutePath() + ": " + unwritable);
    QFile book(bookName);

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
    platform::RunFiles::forget(book.fileName());
    if (structure.outcome == StructureReading::Outcome::Usable)
        announcePath("structure", structure.reason);
    else
        announcePath("calibre", structure.reason);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    EndTidilyOnStopSignals();
    const int code = convert(argc, argv);
    // A step whose tool the stop ended fails; the converter still ends as stopped.
    LeaveTheEndToAStop();
    return code;
}
