#include "base/conversion/epubconverter.h"

#include "base/platform/programfile.h"
#include "base/platform/runfiles.h"
#include "base/platform/runprogram.h"
#include "base/printer/printernames.h"
#include "base/runlog/runlog.h"
#include "base/workfolder/converterfolders.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRunnable>
#include <QThreadPool>

#include <unistd.h>

namespace {

namespace RunFiles = platform::RunFiles;

const char EpubConverterProgram[] = "ebook";

// Set while StopEpubConversions ends the background conversions.
const std::shared_ptr<Cancellation> g_stopBackground = std::make_shared<Cancellation>();

QThreadPool &ConverterPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// Copies the printed PDF to a file of this run's own; empty with the reason when it fails.
QString TakeSnapshot(const QString &workFolder, QString *reason)
{
    static QAtomicInteger<int> counter;
    const QString printed = workFolder + QString::fromLatin1(PrintedPdfFileName);
    if (!QFileInfo(printed).isFile()) {
        *reason = QStringLiteral("the printer left no PDF (%1)").arg(printed);
        return {};
    }
    QString folder = ConverterFolder();
    if (folder.isEmpty())
        folder = workFolder;
    QDir().mkpath(folder);
    const QString snapshot = folder + QStringLiteral("book-%1-%2.pdf")
                                          .arg(QCoreApplication::applicationPid())
                                          .arg(counter.fetchAndAddRelaxed(1));
    QFile::remove(snapshot);
    RunFiles::note(snapshot);
    // The printer side replaces "tmp.pdf" by rename, so a second name for it is a snapshot
    // that costs no copy; across file systems it is copied.
    if (::link(QFile::encodeName(printed).constData(), QFile::encodeName(snapshot).constData()) != 0
        && !QFile::copy(printed, snapshot)) {
        RunFiles::remove(snapshot);
        *reason = QStringLiteral("the printed PDF could not be copied to %1").arg(snapshot);
        return {};
    }
    return snapshot;
}

// The converter's own reason for a failure, as it said it in its last line: its line that
// names the reason ("ebook: the book cannot be written in …: Permission denied"), else the
// last line it printed at all (a crash's last words). Empty when it said nothing.
QString ConverterFailureLine(const QByteArray &converterErrors)
{
    const QList<QByteArray> lines = converterErrors.split('\n');
    QString last;
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString text = QString::fromUtf8(*line).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1String("ebook: path: ")))
            continue;
        if (text.startsWith(QLatin1String("ebook: ")))
            return text;
        if (last.isEmpty())
            last = text;
    }
    return last;
}

EpubResult Convert(const QString &snapshot, const QString &epubPath, std::chrono::seconds timeout,
                   const Cancellation &stop, const QStringList &bookArguments = {})
{
    EpubResult result;
    result.epubPath = epubPath;
    platform::RunOptions options;
    // The converter keeps the bound itself and tidies up after itself; the grace lets its own
    // reason arrive before it is ended from here.
    options.timeout = timeout + EpubConverterGrace;
    options.hidden = true;
    options.captureErrors = true;
    options.workingFolder = platform::ProgramFolder();
    options.stop = &stop;
    const platform::RunResult run =
        platform::RunProgram(platform::ProgramFile(QString::fromLatin1(EpubConverterProgram)),
                             EpubConverterArguments(snapshot, epubPath, timeout) + bookArguments, options);
    RunFiles::remove(snapshot);
    // A converter that did not end by itself may not have tidied up: what it left goes here.
    const bool ended = run.status == platform::RunResult::Status::Finished;
    result.ranToItsEnd = ended;
    if (!ended && run.status != platform::RunResult::Status::NotStarted)
        RunFiles::removeLeftovers();
    result.bookPath = BookPathLine(run.errors);
    if (!result.bookPath.isEmpty())
        WriteRunLog(QStringLiteral("Orvalis:-%1 for %2").arg(result.bookPath, epubPath));
    const QString said = ConverterFailureLine(run.errors);
    switch (run.status) {
    case platform::RunResult::Status::NotStarted:
        result.reason = QStringLiteral("the ePub converter could not be started");
        break;
    case platform::RunResult::Status::TimedOut:
        result.reason = QStringLiteral("the ePub converter did not finish within %1 seconds").arg(timeout.count());
        break;
    case platform::RunResult::Status::Crashed:
        result.reason = QStringLiteral("the ePub converter crashed");
        break;
    case platform::RunResult::Status::Stopped:
        result.reason = QStringLiteral("the ePub converter was stopped");
        break;
    case platform::RunResult::Status::Finished:
        if (run.exitCode != 0)
            result.reason = QStringLiteral("the ePub converter failed (exit code %1)").arg(run.exitCode);
        else if (!QFileInfo(epubPath).isFile())
            result.reason = QStringLiteral("the ePub converter made no book");
        else
            result.succeeded = true;
        break;
    }
    if (!result.succeeded && !said.isEmpty()) {
        WriteRunLog(QStringLiteral("Orvalis:-%1 for %2").arg(said, epubPath));
        // The converter's own words name what went wrong; the code alone does not.
        if (ended || run.status == platform::RunResult::Status::Crashed)
            result.reason += QStringLiteral(": ") + (said.startsWith(QLatin1String("ebook: ")) ? said.mid(7) : said);
    }
    return result;
}

} // namespace

QString BookPathLine(const QByteArray &converterErrors)
{
    static const QLatin1String prefix("ebook: path: ");
    for (const QByteArray &line : converterErrors.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(prefix) && text.size() > prefix.size())
            return text;
    }
    return {};
}

QStringList EpubConverterArguments(const QString &pdfPath, const QString &epubPath, std::chrono::seconds timeLimit)
{
    // Absolute, so that no path (an output folder named "--time-limit=1", say) reads as an option.
    return {QFileInfo(pdfPath).absoluteFilePath(), QFileInfo(epubPath).absoluteFilePath(),
            QStringLiteral("--no-default-epub-cover"), QStringLiteral("--time-limit=%1").arg(timeLimit.count())};
}

EpubResult RunEpubConversion(const QString &workFolder, const QString &epubPath, std::chrono::seconds timeout,
                             const Cancellation &stop, const QStringList &bookArguments)
{
    EpubResult result;
    result.epubPath = epubPath;
    const QString snapshot = TakeSnapshot(workFolder, &result.reason);
    if (snapshot.isEmpty())
        return result;
    return Convert(snapshot, epubPath, timeout, stop, bookArguments);
}

bool StartEpubConversion(const QString &documentPath, const QString &workFolder, const QString &epubPath,
                         std::chrono::seconds timeout, EpubDone onDone, EpubResult *result,
                         std::shared_ptr<const Cancellation> runStop)
{
    EpubResult failed;
    failed.documentPath = documentPath;
    failed.epubPath = epubPath;
    const QString snapshot = TakeSnapshot(workFolder, &failed.reason);
    if (snapshot.isEmpty()) {
        if (result)
            *result = failed;
        return false;
    }
    ConverterPool().start(QRunnable::create([=] {
        EpubResult done;
        const Cancellation stop({g_stopBackground, runStop});
        if (stop.isRequested()) {
            RunFiles::remove(snapshot);
            done.epubPath = epubPath;
            done.reason = QStringLiteral("the ePub converter was stopped");
        } else {
            done = Convert(snapshot, epubPath, timeout, stop);
        }
        done.documentPath = documentPath;
        if (onDone)
            onDone(done);
    }));
    return true;
}

bool StopEpubConversions(std::chrono::milliseconds timeout)
{
    g_stopBackground->request();
    const bool ended = ConverterPool().waitForDone(int(timeout.count()));
    g_stopBackground->reset();
    return ended;
}
