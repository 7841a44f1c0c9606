#pragma once

#include "base/batch/batchrun.h"
#include "base/batch/documentrow.h"

#include <QList>
#include <QString>

#include <optional>

// The steps of starting a batch run that need no window, in their order: the printer's
// exchange files are checked, the folder for the books is offered and then used, and the
// list's rows become the worker's items.

// When "config.dat" names another product, the exchange files are written anew for Orvalis
// and the run does not start: answers the product named. Nothing when the run may go on.
std::optional<QString> ReclaimExchangeFiles();

// The folder first offered for the books: the one chosen last time, or empty.
QString OfferedOutputFolder();

// The chosen folder is remembered for the next run, written into "config.dat" for the
// printer side and used by the conversion. A failed write is logged; the run goes on.
void UseOutputFolder(const QString &folder);

// The rows in list order, as the worker takes them.
QList<TBatchItem> BatchItems(const QList<TDocumentRow> &rows);
