/*
 * Converts a PrinterSideJob to and from the printer side's argument vector.
 * PrinterSideJobArguments writes the work folder and the job file always, but the page type, range
 * and document only when they differ from their defaults, and it puts "--" before the job file.
 * ParsePrinterSideJob reads that form back in any order, so a job that has both a work folder and
 * a job file reads back as it was written.
 */
#include "base/printer/printersidejob.h"

namespace {

// Stores the reason only when the caller asked for one, and always answers false so that a caller
// can return the call directly.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Leaves page untouched when the text is not an integer. Any integer is accepted, including zero
// or a negative one, because SelectPages clamps the range to the document later.
bool parsePageNumber(const QString &text, std::optional<int> &page)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return false;
    page = value;
    return true;
}

} // namespace

QStringList PrinterSideJobArguments(const PrinterSideJob &job)
{
    QStringList arguments{QStringLiteral("--work-folder"), job.workFolder};
    if (job.pageType != PrinterSideJob::PageType::AllPages)
        arguments << QStringLiteral("--page-type") << QString::number(int(job.pageType));
    if (job.fromPage)
        arguments << QStringLiteral("--from") << QString::number(*job.fromPage);
    if (job.toPage)
        arguments << QStringLiteral("--to") << QString::number(*job.toPage);
    if (!job.documentPath.isEmpty())
        arguments << QStringLiteral("--document") << job.documentPath;
    // "--" keeps a job file whose name begins with a dash from being read as an option.
    arguments << QStringLiteral("--") << job.jobPdf;
    return arguments;
}

bool ParsePrinterSideJob(const QStringList &arguments, PrinterSideJob &job, QString *error)
{
    // The job is reset first, so every field these arguments do not name keeps its default and
    // never a previous job's value.
    job = PrinterSideJob();
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // After "--" every argument is the job file, even one that begins with "--". Before it,
        // every argument that does not begin with "--" is the job file.
        const bool isOption = !optionsEnded && argument.startsWith(QLatin1String("--"));
        if (!isOption) {
            // A second positional argument is refused rather than replacing the first.
            if (!job.jobPdf.isEmpty())
                return fail(error, QStringLiteral("more than one job file: %1").arg(argument));
            job.jobPdf = argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Every option except "--" takes the next argument as its value, so an option at the very
        // end fails here. The value is consumed even when it begins with "--".
        if (i + 1 >= arguments.size())
            return fail(error, QStringLiteral("%1 needs a value").arg(argument));
        const QString value = arguments.at(++i);
        if (argument == QLatin1String("--work-folder")) {
            job.workFolder = value;
        } else if (argument == QLatin1String("--page-type")) {
            // Only the literal texts 0, 1 and 2 are accepted, which are the numbers
            // PrinterSideJobArguments writes from the enum.
            if (value == QLatin1String("0"))
                job.pageType = PrinterSideJob::PageType::AllPages;
            else if (value == QLatin1String("1"))
                job.pageType = PrinterSideJob::PageType::OddPages;
            else if (value == QLatin1String("2"))
                job.pageType = PrinterSideJob::PageType::EvenPages;
            else
                return fail(error, QStringLiteral("page type %1 is not 0, 1 or 2").arg(value));
        } else if (argument == QLatin1String("--document")) {
            job.documentPath = value;
        } else if (argument == QLatin1String("--from")) {
            if (!parsePageNumber(value, job.fromPage))
                return fail(error, QStringLiteral("--from %1 is not a page number").arg(value));
        } else if (argument == QLatin1String("--to")) {
            if (!parsePageNumber(value, job.toPage))
                return fail(error, QStringLiteral("--to %1 is not a page number").arg(value));
        } else {
            // An unknown option ends the parse at once, and the arguments after it are not read.
            return fail(error, QStringLiteral("unknown option %1").arg(argument));
        }
    }
    // The required parts are checked only after every argument has been read, so options and the
    // job file may come in any order.
    if (job.workFolder.isEmpty())
        return fail(error, QStringLiteral("no --work-folder given"));
    if (job.jobPdf.isEmpty())
        return fail(error, QStringLiteral("no job file given"));
    return true;
}
