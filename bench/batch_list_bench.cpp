// Prints how long the batch list takes to add 10,000 documents, to sort them by each
// column, and to scan a tree of 100,000 files. Built and run by batch_list_bench.sh.
#include "base/batch/documentlistmodel.h"
#include "base/batch/documentrow.h"
#include "base/batch/folderscan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const int documents = 10000;
    QStringList paths;
    for (int i = 0; i < documents; ++i) {
        const QString path = root.path() + QStringLiteral("/list/doc%1.docx").arg((i * 7919) % documents, 5, 10, QLatin1Char('0'));
        QDir().mkpath(root.path() + QStringLiteral("/list"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray((i * 131) % 50000, 'x'));
        paths << path;
    }
    TDocumentListModel model;
    QElapsedTimer clock;
    clock.start();
    QList<TDocumentRow> rows;
    for (const QString &path : paths) {
        if (auto row = MakeDocumentRow(path, QStringLiteral("Waiting")))
            rows << *row;
    }
    model.appendRows(rows);
    std::printf("add %d rows: %.3f s\n", model.rowCount(), clock.nsecsElapsed() / 1e9);
    for (int column = 0; column < TDocumentListModel::ColumnCount; ++column) {
        for (bool ascending : {true, false}) {
            clock.restart();
            model.sortRows(column, ascending);
            std::printf("sort column %d %s: %.3f s\n", column, ascending ? "up  " : "down", clock.nsecsElapsed() / 1e9);
        }
    }
    clock.restart();
    model.Removefilehaslisted();
    std::printf("duplicate removal: %.3f s\n", clock.nsecsElapsed() / 1e9);

    const int files = 100000;
    for (int i = 0; i < files; ++i) {
        const QString folder = root.path() + QStringLiteral("/tree/d%1/e%2").arg(i % 100).arg(i % 37);
        if (i < 3700)
            QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/f%1.%2").arg(i).arg(i % 3 ? QStringLiteral("doc") : QStringLiteral("pdf")));
        f.open(QIODevice::WriteOnly);
    }
    clock.restart();
    TFolderScan scan(SplitMasks(QStringLiteral("*.docx,*.doc,*.dot,*.txt,*.rtf,*.wri")),
                     [](const QString &) { QCoreApplication::processEvents(); return true; });
    scan.ScanFolder(root.path() + QStringLiteral("/tree"), true);
    std::printf("scan %d files, %lld found: %.3f s\n", files, static_cast<long long>(scan.found().size()),
                clock.nsecsElapsed() / 1e9);
    return 0;
}
