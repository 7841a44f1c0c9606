// VellConvertToPDF: the virtual printer's side. Started by the program for each print job:
//   VellConvertToPDF --work-folder <dir> [--page-type 0|1|2] [--from N --to N]
//                    [--document <path>] <job.pdf>
// Leaves "tmp.pdf" in the work folder and then answers "0" (success) or "1" (failure) in
// "ProcessResult.dat", with the reason for a failure in "ProcessReason.dat" and on standard
// error. Stopped by a signal, it ends its tools and leaves no answer.

#include "base/printer/printersidejob.h"
#include "printeranswer.h"
#include "printjobrun.h"
#include "stopsignals.h"
#include "base/util/paths.h"
#include "base/workfolder/workfolder.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

int reportFailure(const QString &reason)
{
    std::fprintf(stderr, "VellConvertToPDF: %s\n", qPrintable(reason));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    StopSignals::Install();
    QCoreApplication app(argc, argv);

    PrinterSideJob job;
    QString error;
    const bool parsed = ParsePrinterSideJob(app.arguments().mid(1), job, &error);
    if (job.workFolder.isEmpty() || !QFileInfo(job.workFolder).isDir())
        return reportFailure(parsed ? QStringLiteral("the work folder %1 does not exist").arg(job.workFolder) : error);

    // The run log lies in the work folder, beside the program's own lines.
    WorkFolder.set(util::IncludeTrailingBackslash(QFileInfo(job.workFolder).absoluteFilePath()));
    PrinterAnswer answer(job.workFolder);
    const bool printed = parsed && RunPrintJob(job, &error);
    if (const int signal = StopSignals::Received())
        return 128 + signal;

    QString answerError;
    if (printed ? !answer.succeeded(&answerError) : !answer.failed(error, &answerError))
        return reportFailure(printed ? QStringLiteral("the answer cannot be written: %1").arg(answerError)
                                     : QStringLiteral("%1; the answer cannot be written: %2").arg(error, answerError));
    return printed ? 0 : reportFailure(error);
}
