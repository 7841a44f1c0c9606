#include "base/batch/batchrunstart.h"

#include "base/conversion/documentconversion.h"
#include "base/runlog/runlog.h"
#include "base/settings/securityset.h"
#include "base/workfolder/exchangefiles.h"

std::optional<QString> ReclaimExchangeFiles()
{
    if (!ConfigBelongsToOtherProduct())
        return std::nullopt;
    const QString product = ReadConfigProduct();
    QString error;
    if (!WriteExchangeFiles(&error))
        WriteRunLog(QStringLiteral("Orvalis: WriteExchangeFiles failed: ") + error);
    return product;
}

QString OfferedOutputFolder()
{
    return SecuritySet && !SecuritySet->hSaveallpdfpath.trimmed().isEmpty() ? SecuritySet->hSaveallpdfpath : QString();
}

void UseOutputFolder(const QString &folder)
{
    if (SecuritySet)
        SecuritySet->hSaveallpdfpath = folder;
    QString error;
    if (!SetConfigOutputFolder(folder, &error))
        WriteRunLog(QStringLiteral("Orvalis: SetConfigOutputFolder failed: ") + error);
    OutputFolder.set(folder);
}

QList<TBatchItem> BatchItems(const QList<TDocumentRow> &rows)
{
    QList<TBatchItem> items;
    items.reserve(rows.size());
    for (const TDocumentRow &row : rows)
        items << TBatchItem{row.id, row.subItem(rowfield::FullPath), row.caption};
    return items;
}
