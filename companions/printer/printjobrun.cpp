#include "printjobrun.h"

#include "documentinfo.h"
#include "platform/findghostscript.h"
#include "platform/userfolders.h"
#include "printer/printernames.h"
#include "toolrunner.h"
#include "util/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr auto PageCountTimeLimit = 2min;
constexpr auto GhostscriptTimeLimit = 10min;

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

int countPages(const QString &pdf, QString *error)
{
    const ToolRunner::Result run =
        ToolRunner::Run(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf}, PageCountTimeLimit);
    bool ok = false;
    const int pages = run.output.trimmed().toInt(&ok);
    // qpdf answers 3 when it could read the file but had to repair something.
    if (!run.finished || (run.exitCode != 0 && run.exitCode != 3) || !ok || pages < 1) {
        fail(error, QStringLiteral("the job file is not a readable PDF: %1")
                        .arg(run.error.isEmpty() ? QStringLiteral("no page count") : run.error));
        return -1;
    }
    return pages;
}

QString pageList(const QList<int> &pages)
{
    QStringList numbers;
    for (int page : pages)
        numbers.append(QString::number(page));
    return numbers.join(QLatin1Char(','));
}

bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool looksLikePdf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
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

} // namespace

bool RunPrintJob(const PrintJob &job, QString *error)
{
    const QString workFolder = util::IncludeTrailingBackslash(job.workFolder);
    if (!QFileInfo(workFolder).isDir())
        return fail(error, QStringLiteral("the work folder %1 does not exist").arg(workFolder));
    // An absolute path can never be taken for a Ghostscript option.
    const QString jobPdf = QFileInfo(job.jobPdf).absoluteFilePath();
    if (!QFileInfo(jobPdf).isFile())
        return fail(error, QStringLiteral("the job file %1 does not exist").arg(jobPdf));

    const QString ghostscriptFolder = platform::FindGhostscript();
    if (ghostscriptFolder.isEmpty())
        return fail(error, QStringLiteral("Ghostscript is not installed"));

    const int pageCount = countPages(jobPdf, error);
    if (pageCount < 1)
        return false;
    const QList<int> pages = SelectPages(pageCount, job);
    if (pages.isEmpty())
        return fail(error, QStringLiteral("no page of the %1 pages lies in the requested range").arg(pageCount));

    QTemporaryFile infoFile(platform::UserFolders::temp() + QLatin1String("/docinfo-XXXXXX.ps"));
    const DocumentInfo info = LoadDocumentInfo();
    if (!info.isEmpty()) {
        if (!infoFile.open() || infoFile.write(DocumentInfoPdfmark(info)) < 0 || !infoFile.flush())
            return fail(error, QStringLiteral("the document information cannot be written"));
        infoFile.close();
    }

    const QString target = workFolder + QLatin1String(PrintedPdfFileName);
    PartialFile partial(QStringLiteral("%1.part-%2").arg(target).arg(::getpid()));
    QString outputName = partial.path();
    // Ghostscript reads "%" in an output name as a page-number format.
    outputName.replace(QLatin1Char('%'), QLatin1String("%%"));

    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                          QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pdfwrite"),
                          QStringLiteral("-sOutputFile=") + outputName};
    if (pages.size() != pageCount)
        arguments << QStringLiteral("-sPageList=") + pageList(pages);
    arguments << QStringLiteral("-f") << jobPdf;
    if (!info.isEmpty())
        arguments << infoFile.fileName();

    const ToolRunner::Result run = ToolRunner::Run(ghostscriptFolder + QLatin1String("gs"), arguments, GhostscriptTimeLimit);
    if (!run.finished || run.exitCode != 0)
        return fail(error, QStringLiteral("Ghostscript failed: %1")
                               .arg(run.error.isEmpty() ? QStringLiteral("exit code %1").arg(run.exitCode) : run.error));
    if (!looksLikePdf(partial.path()))
        return fail(error, QStringLiteral("Ghostscript left no PDF"));
    if (ToolRunner::StopSignal())
        return fail(error, QStringLiteral("stopped"));

    if (!syncFile(partial.path())
        || std::rename(QFile::encodeName(partial.path()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(error, QStringLiteral("%1 cannot be written: %2").arg(target, QString::fromLocal8Bit(strerror(errno))));
    partial.keep();
    syncFolder(workFolder);
    return true;
}
