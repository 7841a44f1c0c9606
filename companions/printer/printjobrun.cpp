#include "printjobrun.h"

#include "documentinfo.h"
#include "base/platform/userfolders.h"
#include "base/printer/printernames.h"
#include "base/runlog/runlog.h"
#include "base/util/paths.h"
#include "writtenpdf.h"
#include "stopsignals.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr auto ReportTimeLimit = 2min;
constexpr auto WriteTimeLimit = 10min;

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// qpdf answers 3 when it could read the file but had to repair something.
bool qpdfSucceeded(const platform::RunResult &run)
{
    return run.finished() && (run.exitCode == 0 || run.exitCode == 3);
}

// "qpdf ran out of time", "qpdf failed: <its last line>" ...
QString qpdfFailure(const platform::RunResult &run)
{
    return StopSignals::Received() ? QStringLiteral("stopped") : run.describeFailure(QStringLiteral("qpdf"));
}

int countPages(const QString &pdf, QString *error)
{
    const platform::RunResult run =
        StopSignals::RunTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf}, ReportTimeLimit);
    bool ok = false;
    const int pages = run.output.trimmed().toInt(&ok);
    if (!qpdfSucceeded(run) || !ok || pages < 1) {
        fail(error,
             QStringLiteral("the job file is not a readable PDF: %1")
                 .arg(qpdfSucceeded(run) ? QStringLiteral("no page count") : qpdfFailure(run)));
        return -1;
    }
    return pages;
}

// qpdf's JSON report of some objects ("trailer", or "13,0" for object 13 0 R) of a PDF.
bool reportObjects(const QString &pdf, const QStringList &objects, QByteArray &report, QString *error)
{
    QStringList arguments{QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf")};
    for (const QString &object : objects)
        arguments << QStringLiteral("--json-object=") + object;
    const platform::RunResult run = StopSignals::RunTool(QStringLiteral("qpdf"), arguments << pdf, ReportTimeLimit);
    if (!qpdfSucceeded(run))
        return fail(error, QStringLiteral("the job file cannot be read: %1").arg(qpdfFailure(run)));
    report = run.output;
    return true;
}

// The update of the job PDF for "qpdf --update-from-json": the document information from
// the settings, its macros expanded, and, when pages are left out, a catalog without the
// structure tree. Empty when nothing needs to change.
bool makeJobUpdate(const PrinterSideJob &job, const QString &pdf, bool leavesPagesOut, QByteArray &update, QString *error)
{
    update.clear();
    const DocumentInfo settings = LoadDocumentInfo();
    if (settings.isEmpty() && !leavesPagesOut)
        return true;
    QByteArray trailerReport;
    if (!reportObjects(pdf, {QStringLiteral("trailer")}, trailerReport, error))
        return false;
    QStringList objects;
    for (const QString &object : {InfoObjectSelector(trailerReport), CatalogObjectSelector(trailerReport)}) {
        if (!object.isEmpty())
            objects << object;
    }
    QByteArray objectsReport;
    if (!objects.isEmpty() && !reportObjects(pdf, objects, objectsReport, error))
        return false;

    QJsonObject changes;
    const auto take = [&changes](const QJsonObject &objects) {
        for (auto it = objects.begin(); it != objects.end(); ++it)
            changes.insert(it.key(), it.value());
    };
    const DocumentInfo info =
        ExpandDocumentInfo(settings, ReportedDocumentInfo(trailerReport, objectsReport), job.documentPath);
    if (!info.isEmpty()) {
        const QJsonObject infoChanges = DocumentInfoObjects(info, trailerReport, objectsReport, error);
        if (infoChanges.isEmpty())
            return false;
        take(infoChanges);
    }
    // qpdf keeps the catalog of the job when it leaves pages out, and with it a structure
    // tree that still describes them. Without the tree the book is made from the pages'
    // layout instead. The engine renders only the pages a print selects, so this is for
    // jobs that come with a page selection of their own.
    if (leavesPagesOut && IsTaggedPdf(trailerReport, objectsReport)) {
        take(UntaggedCatalogObjects(trailerReport, objectsReport));
        WriteRunLog(QStringLiteral("VellConvertToPDF:-The job's page selection leaves pages out of a tagged PDF; its "
                                   "structure tree is dropped, so the book is made from the page layout"));
    }
    if (!changes.isEmpty())
        update = QpdfUpdate(changes);
    return true;
}

// The pages in qpdf's range syntax. Every run of consecutive pages becomes "a-b" and every
// run of every other page "a-b:odd" (the odd positions of a..b), so odd or even pages of a
// long document stay one short range: qpdf reads a long list of single pages very slowly.
QString pageRanges(const QList<int> &pages)
{
    QStringList ranges;
    for (qsizetype first = 0; first < pages.size();) {
        qsizetype last = first;
        const int step = first + 1 < pages.size() ? pages.at(first + 1) - pages.at(first) : 0;
        if (step == 1 || step == 2) {
            while (last + 1 < pages.size() && pages.at(last + 1) - pages.at(last) == step)
                ++last;
        }
        if (last == first)
            ranges.append(QString::number(pages.at(first)));
        else
            ranges.append(QStringLiteral("%1-%2%3").arg(pages.at(first)).arg(pages.at(last))
                              .arg(step == 2 ? QStringLiteral(":odd") : QString()));
        first = last + 1;
    }
    return ranges.join(QLatin1Char(','));
}

// Why the file written beside tmp.pdf is not the PDF it should be. A tool that runs out of
// room does not always say so (qpdf ends with success and leaves the file cut off), so when
// the file system holding it has less room left than the job's size, that is the reason.
// Asked while the cut-off file still takes its room.
QString writeProblem(const QString &target, const QString &partialPath, const QString &jobPdf, const QString &problem)
{
    struct statvfs fileSystem {};
    if (::statvfs(QFile::encodeName(QFileInfo(partialPath).absolutePath()).constData(), &fileSystem) == 0) {
        const qint64 room = qint64(fileSystem.f_bavail) * qint64(fileSystem.f_frsize);
        if (room < QFileInfo(jobPdf).size())
            return QStringLiteral("no space left on device writing %1 (%2 bytes free)").arg(target).arg(room);
    }
    return QStringLiteral("%1 cannot be written: %2").arg(target, problem);
}

// Copies a file; false with the system's reason when a read or write fails.
bool copyFile(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    QFile copy(to);
    if (!source.open(QIODevice::ReadOnly))
        return fail(error, source.errorString());
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(error, copy.errorString());
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0)
            return fail(error, source.errorString());
        if (read == 0)
            break;
        if (copy.write(block.constData(), read) != read)
            return fail(error, copy.errorString());
    }
    if (!copy.flush())
        return fail(error, copy.errorString());
    return true;
}

// Removes the file beside tmp.pdf unless it was moved into place.
class PartialFile {
public:
    explicit PartialFile(QString path) : m_path(std::move(path)) {}
    ~PartialFile()
    {
        if (!m_kept)
            QFile::remove(m_path);
    }
    const QString &path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

// The job's pages and document information written by qpdf into partialPath, and the
// number of pages that makes.
bool rewriteJob(const PrinterSideJob &job, const QString &jobPdf, const QString &partialPath, int *pageCountWritten,
                QString *error)
{
    const int pageCount = countPages(jobPdf, error);
    if (pageCount < 1)
        return false;
    const QList<int> pages = SelectPages(pageCount, job);
    if (pages.isEmpty())
        return fail(error, QStringLiteral("no page of the %1 pages lies in the requested range").arg(pageCount));

    QByteArray update;
    if (!makeJobUpdate(job, jobPdf, pages.size() != pageCount, update, error))
        return false;
    QTemporaryFile updateFile(platform::UserFolders::temp() + QLatin1String("/jobupdate-XXXXXX.json"));
    if (!update.isEmpty()
        && (!updateFile.open() || updateFile.write(update) != update.size() || !updateFile.flush()))
        return fail(error, QStringLiteral("the document information cannot be written"));
    updateFile.close();

    // qpdf copies the pages as they are: the fonts and their text mappings stay the ones the
    // document engine wrote, so the text reads the same in the book.
    QStringList arguments{jobPdf};
    if (!update.isEmpty())
        arguments << QStringLiteral("--update-from-json=") + QFileInfo(updateFile.fileName()).absoluteFilePath();
    if (pages.size() != pageCount)
        arguments << QStringLiteral("--pages") << QStringLiteral(".") << pageRanges(pages) << QStringLiteral("--");
    arguments << partialPath;

    const platform::RunResult run = StopSignals::RunTool(QStringLiteral("qpdf"), arguments, WriteTimeLimit);
    if (!qpdfSucceeded(run))
        return fail(error, qpdfFailure(run));
    *pageCountWritten = int(pages.size());
    return true;
}

} // namespace

bool RunPrintJob(const PrinterSideJob &job, QString *error)
{
    if (!QFileInfo(job.workFolder).isDir())
        return fail(error, QStringLiteral("the work folder %1 does not exist").arg(job.workFolder));
    // Absolute paths can never be taken for a qpdf option or an "@" argument file.
    const QString workFolder = util::IncludeTrailingBackslash(QFileInfo(job.workFolder).absoluteFilePath());
    const QString jobPdf = QFileInfo(job.jobPdf).absoluteFilePath();
    if (!QFileInfo(jobPdf).isFile())
        return fail(error, QStringLiteral("the job file %1 does not exist").arg(jobPdf));

    const QString target = workFolder + QLatin1String(PrintedPdfFileName);
    PartialFile partial(QStringLiteral("%1.part-%2").arg(target).arg(::getpid()));
    // A job that takes every page and has no document information to set is the engine's
    // PDF as it stands: copied, not rewritten, which saves two starts of qpdf per document.
    int expectedPages = 0;
    if (job.takesEveryPage() && LoadDocumentInfo().isEmpty()) {
        if (!LooksCompletePdf(jobPdf))
            return fail(error, QStringLiteral("the job file %1 is not a complete PDF").arg(jobPdf));
        QString reason;
        expectedPages = ReadablePdfPages(jobPdf, &reason);
        if (expectedPages < 1)
            return fail(error, QStringLiteral("the job file %1 is not a readable PDF: %2").arg(jobPdf, reason));
        if (!copyFile(jobPdf, partial.path(), &reason))
            return fail(error, writeProblem(target, partial.path(), jobPdf, reason));
    } else if (!rewriteJob(job, jobPdf, partial.path(), &expectedPages, error)) {
        return false;
    }
    // What was written is checked, not the tool's word for it.
    if (const QString problem = WrittenPdfProblem(partial.path(), expectedPages); !problem.isEmpty())
        return fail(error, writeProblem(target, partial.path(), jobPdf, problem));
    if (StopSignals::Received())
        return fail(error, QStringLiteral("stopped"));

    // The print is made afresh by every job: renamed into place whole, not synced to disk.
    if (std::rename(QFile::encodeName(partial.path()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(error, QStringLiteral("%1 cannot be written: %2").arg(target, QString::fromLocal8Bit(strerror(errno))));
    partial.keep();
    return true;
}
