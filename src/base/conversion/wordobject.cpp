#include "base/conversion/wordobject.h"

#include "base/engine/documentengine.h"
#include "base/platform/printerlist.h"
#include "base/platform/process.h"
#include "base/printer/printerhelpers.h"
#include "base/printer/printernames.h"
#include "base/printer/printersidejob.h"
#include "base/runlog/runlog.h"
#include "base/workfolder/converterfolders.h"
#include "base/workfolder/exchangefiles.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

std::unique_ptr<TWordObject> WordObject;

namespace {

engine::DocumentEngine &Engine()
{
    return engine::DocumentEngine::instance();
}

// A fresh job file name in the converter's document folder, private to the user.
QString NewJobPdfPath()
{
    static QAtomicInteger<int> counter;
    QString folder = DocumentFolder();
    if (folder.isEmpty())
        throw EngineError(QStringLiteral("no private temporary folder for the print job"));
    QDir().mkpath(folder);
    return folder + QStringLiteral("job-%1-%2.pdf").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

TWordObject::TWordObject()
{
    QString error;
    if (!Engine().begin(&error))
        throw EngineError(error);
}

TWordObject::~TWordObject()
{
    // The printer side reads the job file while it runs; a file removed under it stays
    // readable until it closes it.
    if (!m_jobPdf.isEmpty())
        QFile::remove(m_jobPdf);
    if (m_documentOpen) {
        QString ignored;
        Engine().close(&ignored);
    } else {
        // The turn taken at the start goes back; the engine stays warm.
        Engine().release();
    }
}

void TWordObject::SetVisible(bool) {}

void TWordObject::OpenDocument(const QString &path)
{
    QString error;
    if (!Engine().open(path, &error))
        throw EngineError(error, Engine().documentRefused());
    m_documentOpen = true;
    m_documentPath = path;
}

void TWordObject::PrintDocument(int pageType, int item, int fromPage, int toPage, bool useRange,
                                const QString &workFolder)
{
    // The engine renders only the selected pages, so their structure tree stays whole; the
    // job then holds just those pages and the printer side takes all of them.
    PageSelection pages;
    if (pageType >= 0 && pageType <= 2)
        pages.pageType = static_cast<PageSelection::PageType>(pageType);
    if (useRange) {
        pages.fromPage = fromPage;
        pages.toPage = toPage;
    }
    const int printItem = item >= 0 && item <= 6 ? item : 0;
    PrinterSideJob job;
    job.workFolder = workFolder;
    job.documentPath = m_documentPath;

    const QString program = platform::PrinterList::programOf(QString::fromLatin1(VirtualPrinterName));
    if (program.isEmpty())
        throw EngineError(QStringLiteral("the virtual printer \"%1\" is not installed").arg(VirtualPrinterName));

    job.jobPdf = NewJobPdfPath();
    if (!m_jobPdf.isEmpty())
        QFile::remove(m_jobPdf);
    m_jobPdf = job.jobPdf;
    QString error;
    if (!Engine().exportPdf(job.jobPdf, printItem, pages, &error)) {
        QFile::remove(job.jobPdf);
        throw EngineError(error, Engine().documentRefused());
    }

    // Nothing of an earlier print may be taken for this one's answer. The "2" is also the
    // room the printer side's answer takes when the disk runs full meanwhile; a work folder
    // that cannot take even that cannot take the PDF, and is reported now.
    QFile::remove(workFolder + QString::fromLatin1(PrintedPdfFileName));
    QFile::remove(workFolder + QString::fromLatin1(ProcessReasonFileName));
    QFile result(workFolder + QString::fromLatin1(ProcessResultFileName));
    const QByteArray nothing = ExchangeFileBytes({QString::fromLatin1(ResultNothing)});
    if (!result.open(QIODevice::WriteOnly | QIODevice::Truncate) || result.write(nothing) != nothing.size()
        || !result.flush()) {
        QFile::remove(job.jobPdf);
        throw EngineError(QStringLiteral("the work folder %1 cannot be written: %2").arg(workFolder, result.errorString()));
    }
    result.close();

    m_printerSide = 0;
    if (!StartPrinterSide(program, PrinterSideJobArguments(job), &m_printerSide)) {
        QFile::remove(job.jobPdf);
        throw EngineError(QStringLiteral("the virtual printer's program %1 could not be started").arg(program));
    }
}

void TWordObject::CloseDocument()
{
    if (!m_documentOpen)
        return;
    m_documentOpen = false;
    QString error;
    if (!Engine().close(&error))
        throw EngineError(error);
}

bool CreateWordObject(QString *reason)
{
    FreeWordObject();
    try {
        WordObject = std::make_unique<TWordObject>();
        WordObject->SetVisible(false);
        WriteRunLog(QStringLiteral("Orvalis:-WordObject Create OK "));
        return true;
    } catch (const std::exception &e) {
        const QString text = QString::fromStdString(e.what());
        WriteRunLog(QStringLiteral("Orvalis:-WordObject Create Faild :") + text);
        if (reason)
            *reason = text;
        return false;
    }
}

bool OpenWordDocument(const QString &path, QString *reason, OpenFailure *failure)
{
    const auto fail = [&](OpenFailure kind, const QString &text) {
        if (reason)
            *reason = text;
        if (failure)
            *failure = kind;
        return false;
    };
    if (failure)
        *failure = OpenFailure::None;
    QString notStarted;
    if (!CreateWordObject(&notStarted))
        return fail(OpenFailure::EngineNotStarted, QStringLiteral("the document engine could not be started: ") + notStarted);
    try {
        WordObject->OpenDocument(path);
    } catch (const std::exception &e) {
        const QString text = QString::fromStdString(e.what());
        WriteRunLog(QStringLiteral("Orvalis:-WordObject Open DOC: ") + path + QStringLiteral(" Faild :") + text);
        const auto *engineError = dynamic_cast<const EngineError *>(&e);
        return fail(engineError && engineError->documentRefused() ? OpenFailure::DocumentRefused : OpenFailure::EngineFailed,
                    text);
    }
    WriteRunLog(QStringLiteral("Orvalis:-WordObject Open DOC: ") + path + QStringLiteral(" OK "));
    return true;
}

void FreeWordObject()
{
    if (!WordObject)
        return;
    try {
        WordObject->CloseDocument();
    } catch (const std::exception &) {
    }
    WordObject.reset();
    WriteRunLog(QStringLiteral("Orvalis:-WordObject free OK "));
}
