// The batch run through the real chain (engine, printer side, ePub converter): the documents
// given, converted by ConvertList as the batch window's worker runs it, the engine warm from
// one document converted before. Prints the seconds in all and per document, and how many
// books were made. Run by batch_run_bench.sh, which times LibreOffice on the same documents.
// Usage: batch_run_bench <program folder> <output folder> <document>...
#include "base/batch/batchrun.h"
#include "base/engine/documentengine.h"
#include "base/lang/languagestrings.h"
#include "base/platform/programfile.h"
#include "base/platform/runprogram.h"
#include "base/printer/printernames.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

struct Tally : TBatchRunView {
    std::atomic<int> converted{0};
    std::atomic<int> failed{0};
    void progressPosition(int) override {}
    void rowStarted(const TBatchItem &, int, int) override {}
    void rowMarked(quint64, int icon, const QString &status) override
    {
        if (icon == 3)
            ++converted;
        else if (icon == 4) {
            ++failed;
            std::fprintf(stderr, "failed: %s\n", qPrintable(status));
        }
    }
    void rowResult(quint64, const QString &, const QString &) override {}
};

// Every row final: the books the converter still makes are waited for.
double Run(const QList<TBatchItem> &items, const QString &folder, const std::shared_ptr<Tally> &tally)
{
    QDir().mkpath(folder);
    QElapsedTimer clock;
    clock.start();
    const Cancellation stop;
    ConvertList(items, folder, ConvertFunction(ConvertDocument), tally, 10min, stop);
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: batch_run_bench <program folder> <output folder> <document>...\n");
        return 2;
    }
    platform::SetProgramFolder(QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/'));
    LoadInterfaceStrings();
    platform::RunAndWait(platform::ProgramFile(QString::fromLatin1(PrinterInstallerProgram)),
                         {QStringLiteral("install")}, 60s, true);
    const QString work = WorkFolderOnDrive(QLatin1Char('C'));
    QString error;
    if (!CreateWorkFolder(work, &error) || !WriteExchangeFilesTo(work, &error)) {
        std::fprintf(stderr, "no work folder: %s\n", qPrintable(error));
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    OutputFolder.set(out);
    QList<TBatchItem> items;
    for (int i = 3; i < argc; ++i)
        items << TBatchItem{quint64(i), QString::fromLocal8Bit(argv[i]), {}};

    auto tally = std::make_shared<Tally>();
    // A user's engine is warm from their last run: one document, not counted, starts it.
    std::printf("first document, engine cold: %.2f s\n", Run(items.mid(0, 1), out + QStringLiteral("/warm"), tally));
    tally = std::make_shared<Tally>();
    const double seconds = Run(items, out, tally);
    std::printf("%lld documents, %d converted, %d failed: %.2f s, %.3f s per document\n",
                static_cast<long long>(items.size()), tally->converted.load(), tally->failed.load(), seconds,
                seconds / double(items.size()));
    engine::DocumentEngine::instance().shutdown();
    return tally->failed.load() == 0 ? 0 : 1;
}
