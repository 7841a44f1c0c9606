// Prints the seconds per document of a batch of 20 corpus documents through the real
// chain (engine, printer side, ePub converter), the printer poll on a one-second timer as
// in the program. Built and run by batch_run_bench.sh.
#include "base/batch/batchrun.h"
#include "base/conversion/printerhandshake.h"
#include "base/engine/documentengine.h"
#include "base/lang/languagestrings.h"
#include "base/platform/runprogram.h"
#include "base/platform/programfile.h"
#include "base/printer/printernames.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {
struct Quiet : TBatchRunView {
    std::atomic<int> converted{0};
    void progressPosition(int) override {}
    void rowStarted(const TBatchItem &, int, int) override {}
    void rowMarked(quint64, int icon, const QString &) override
    {
        if (icon == 3)
            ++converted;
    }
    void rowResult(quint64, const QString &, const QString &) override {}
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: batch_run_bench <program folder> <corpus folder>\n");
        return 2;
    }
    platform::SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    LoadInterfaceStrings();
    platform::RunAndWait(platform::ProgramFile(QString::fromLatin1(PrinterInstallerProgram)), {QStringLiteral("install")},
                         std::chrono::seconds(60), true);
    const QString work = WorkFolderOnDrive(QLatin1Char('C'));
    CreateWorkFolder(work);
    WriteExchangeFilesTo(work);
    QTemporaryDir out;
    OutputFolder.set(out.path());
    const QString corpus = QString::fromLocal8Bit(argv[2]);
    const QStringList documents = {"textract/doc/raw_text.doc", "textract/docx/paragraphs_and_tables.docx",
                                   "textract/rtf/raw_text.rtf", "textract/txt/standardized_text.txt", "made/letter.wri"};
    QList<TBatchItem> items;
    for (int i = 0; i < 20; ++i)
        items << TBatchItem{static_cast<quint64>(i + 1), corpus + QLatin1Char('/') + documents.at(i % documents.size()), {}};
    auto view = std::make_shared<Quiet>();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] { PrinterPoll(); });
    poll.start(1000);
    // A user's engine is warm from their last run: one document, not timed, starts it.
    QElapsedTimer clock;
    clock.start();
    QThread *warmUp = QThread::create([&] {
        ConvertList(items.mid(0, 1), out.path(), [](const QString &p, const ConversionHooks &h) { ConvertDocument(p, h); },
                    view, std::chrono::minutes(10));
    });
    QObject::connect(warmUp, &QThread::finished, &app, &QCoreApplication::quit);
    warmUp->start();
    app.exec();
    warmUp->wait();
    delete warmUp;
    std::printf("first document, engine cold: %.2f s\n", clock.nsecsElapsed() / 1e9);
    view->converted = 0;

    clock.restart();
    QThread *worker = QThread::create([&] {
        ConvertList(items, out.path(), [](const QString &p, const ConversionHooks &h) { ConvertDocument(p, h); }, view,
                    std::chrono::minutes(10));
    });
    QObject::connect(worker, &QThread::finished, &app, &QCoreApplication::quit);
    worker->start();
    app.exec();
    worker->wait();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("%lld documents, %d converted: %.1f s, %.2f s per document\n", static_cast<long long>(items.size()),
                view->converted.load(), seconds, seconds / items.size());
    delete worker;
    engine::DocumentEngine::instance().shutdown();
    return 0;
}
