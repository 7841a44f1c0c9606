/*
 * Turns one PDF print into an ePub book in the user's book folder. ConvertPrintedJob first checks
 * the print and makes a private folder for the job's work. It runs the printer side on the PDF in
 * that folder, then runs the ePub conversion on the folder into a hidden file in the book folder.
 * Finally it moves the book under the first free name built from the job name. A requested
 * cancellation ends the job as "stopped", and every failure returns an outcome that carries its
 * reason.
 */
#include "base/printerapp/printedjob.h"

#include "base/conversion/epubconverter.h"
#include "base/platform/atomicfile.h"
#include "base/platform/programfile.h"
#include "base/platform/runprogram.h"
#include "base/platform/userfolders.h"
#include "base/printer/printernames.h"
#include "base/printer/printersidejob.h"
#include "base/printerapp/printerplaces.h"
#include "base/settings/documentoptions.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"
#include "base/util/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>

using namespace std::chrono_literals;

namespace printerapp {

namespace {

// The printer side copies or rewrites one PDF; a large print of many pages takes minutes.
constexpr auto PrinterSideTimeLimit = 15min;

PrintedJobOutcome failed(const QString &reason)
{
    PrintedJobOutcome outcome;
    outcome.reason = reason;
    return outcome;
}

// Answers false when the file cannot be opened, so an unreadable print is reported as not a PDF.
bool startsAsPdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A PDF may carry a few bytes of junk before its header; readers look in the first 1024.
    return file.read(1024).contains("%PDF-");
}

} // namespace

QString DefaultBookFolder()
{
    // Falls back to the home folder when Qt knows no documents folder.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return documents + QLatin1String("/ePub books");
}

QString ConfiguredBookFolder()
{
    // Loads the settings explicitly, with AutoLoad off, and takes only the chosen book folder from
    // them.
    TSecuritySet settings;
    settings.AutoLoad = false;
    settings.RegistryKey = SettingsRegistryKey;
    settings.LoadFromRegistry();
    const QString chosen = settings.hPrinterBookDir.trimmed();
    // A relative choice is resolved from the home folder, so "Books/ePub" becomes
    // <home>/Books/ePub. An empty or blank choice gives the default folder.
    return chosen.isEmpty() ? DefaultBookFolder() : QDir::cleanPath(QDir(QDir::homePath()).absoluteFilePath(chosen));
}

QString BookTitle(const QString &jobName)
{
    // Runs of whitespace collapse to one space and one trailing ".pdf" of any case is dropped, so
    // "  Report  1.PDF" becomes "Report 1".
    QString title = jobName.simplified();
    if (title.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        title.chop(4);
    return title.trimmed();
}

QString BookFileStem(const QString &jobName)
{
    QString stem;
    for (const QChar c : BookTitle(jobName)) {
        const bool unfit = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<')
            || c == QLatin1Char('>') || c == QLatin1Char('|') || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format;
        stem += unfit ? QLatin1Char('_') : c;
    }
    // The stem is cut to 120 characters before leading dots are dropped, so it can end up shorter.
    // A title made only of dots or blanks gives "Printed book".
    stem = stem.left(120).trimmed();
    // No hidden file, and never "." or "..".
    while (stem.startsWith(QLatin1Char('.')))
        stem.remove(0, 1);
    stem = stem.trimmed();
    return stem.isEmpty() ? QStringLiteral("Printed book") : stem;
}

// Tries stem, then "stem (2)", "stem (3)" and so on up to 9999, each time moving the file only
// where nothing exists yet. Only a clash that leaves errno at EEXIST moves on to the next number.
// Any other error stops at once and passes on its reason. The answer is empty on failure.
QString PlaceUnderFreeName(const QString &finished, const QString &folder, const QString &stem, QString *error)
{
    QString reason;
    for (int number = 1; number < 10000; ++number) {
        const QString name = number == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(number);
        const QString target = QDir(folder).filePath(name + QLatin1String(".epub"));
        if (platform::moveIntoPlaceDurably(finished, target, &reason, platform::Placing::KeepExisting))
            return target;
        if (errno != EEXIST)
            break;
    }
    if (error)
        *error = reason;
    return {};
}

PrintedJobOutcome ConvertPrintedJob(const PrintedJob &job, const Cancellation &stop)
{
    const QFileInfo print(job.pdfPath);
    if (!print.isFile())
        return failed(QStringLiteral("the print did not arrive"));
    // LargestPrint is in bytes, and the message shows it in decimal megabytes.
    if (print.size() > LargestPrint)
        return failed(QStringLiteral("the print is larger than %1 MB").arg(LargestPrint / 1000 / 1000));
    if (!startsAsPdf(job.pdfPath))
        return failed(QStringLiteral("the print is not a PDF"));
    // The jobs folder is made with mode 0700, while the book folder gets default permissions. The
    // message names the jobs folder unless that already exists as a folder.
    if (!platform::UserFolders::makePrivatePath(job.jobsFolder) || !QDir().mkpath(job.bookFolder))
        return failed(QStringLiteral("the folder %1 cannot be made")
                          .arg(QFileInfo(job.jobsFolder).isDir() ? job.bookFolder : job.jobsFolder));

    // The job's own exchange folder: the printer side leaves tmp.pdf and its answer there.
    QTemporaryDir workFolder(job.jobsFolder + QLatin1String("/job-XXXXXX"));
    // When this function returns, QTemporaryDir removes the work folder together with everything
    // the printer side left in it.
    if (!workFolder.isValid())
        return failed(QStringLiteral("no work folder for the job: %1").arg(workFolder.errorString()));
    // Only the work folder and the job file are set, so the printer side takes every page and gets
    // no document path.
    PrinterSideJob side;
    side.workFolder = workFolder.path();
    side.jobPdf = print.absoluteFilePath();
    platform::RunOptions options;
    options.timeout = PrinterSideTimeLimit;
    options.captureErrors = true;
    // The cancellation is handed to RunProgram. After RunProgram returns, a requested stop is
    // reported before the exit status is checked.
    options.stop = &stop;
    const platform::RunResult printed = platform::RunProgram(platform::ProgramFile(QLatin1String(PrinterSideProgram)),
                                                             PrinterSideJobArguments(side), options);
    if (stop.isRequested())
        return failed(QStringLiteral("stopped"));
    if (!printed.succeeded())
        return failed(printed.describeFailure(QLatin1String(PrinterSideProgram)));

    // The user's document properties name the book when they give a title; otherwise the job does.
    QStringList bookArguments;
    // The job name's title is passed only when the saved document properties give no title and the
    // job name still yields one.
    if (LoadDocumentProperties().Title.trimmed().isEmpty() && !BookTitle(job.jobName).isEmpty())
        bookArguments << QStringLiteral("--title=") + BookTitle(job.jobName);
    // Made under a hidden name beside its place, so that a reader of the folder never sees half a book.
    const QString stem = BookFileStem(job.jobName);
    // The hidden name carries the unique name of the work folder, as in ".job-a1B2c3 Report
    // 1.epub", so two jobs with the same title do not share it.
    const QString unfinished =
        QDir(job.bookFolder).filePath(QStringLiteral(".%1 %2.epub").arg(QFileInfo(workFolder.path()).fileName(), stem));
    const EpubResult book = RunEpubConversion(util::IncludeTrailingBackslash(workFolder.path()), unfinished,
                                              EpubConversionTimeLimit, stop, bookArguments);
    if (!book.succeeded) {
        // The half-made book is removed on any failure. A stop requested in the meantime is
        // reported as "stopped" instead of the conversion's own reason.
        QFile::remove(unfinished);
        return failed(stop.isRequested() ? QStringLiteral("stopped") : book.reason);
    }
    PrintedJobOutcome outcome;
    QString error;
    outcome.bookPath = PlaceUnderFreeName(unfinished, job.bookFolder, stem, &error);
    // When the book cannot be placed, the hidden file is removed too, so no half-made book stays
    // in the folder.
    if (outcome.bookPath.isEmpty()) {
        QFile::remove(unfinished);
        return failed(error);
    }
    outcome.converted = true;
    // howMade takes the conversion's bookPath, while outcome.bookPath is the file as finally
    // placed.
    outcome.howMade = book.bookPath;
    return outcome;
}

} // namespace printerapp
