#pragma once

#include "base/util/cancellation.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

// The ePub converter ("ebook" in the program folder) turns a printed PDF into the book.
// Each run reads its own snapshot of the work folder's "tmp.pdf", taken when it is
// started, so the next print may replace "tmp.pdf" at once; the snapshot is removed when
// the run ends.

struct EpubResult {
    QString documentPath;
    QString epubPath;
    bool succeeded = false;
    QString reason;   // empty on success
    QString bookPath = {}; // how the converter made the book, as it said it (BookPathLine)
    bool ranToItsEnd = false; // the converter ended by itself (with success or its own failure)
};

// The line of the converter's standard error that names the way it made the book:
// "ebook: path: structure (<reason>)" from the document's structure tree, or
// "ebook: path: calibre (<reason>)" from the page layout. Empty when there is none. Each
// conversion writes it into the run log, with the book's path.
QString BookPathLine(const QByteArray &converterErrors);

// How long the ePub step of one document may take, in the window and on the command line
// alike. A 100,000-line text document prints as 1,695 pages; its book takes 8 s from the
// tagged PDF's structure, and 507 to 1,036 s through calibre (a PDF without structure, or a
// print that leaves pages out), measured on two busy cores (bench/bigdocument_bench.sh). The
// bound leaves room above the slow route.
inline constexpr std::chrono::seconds EpubConversionTimeLimit{1800};

// How long after its own time limit the converter is given to report it before it is ended.
inline constexpr std::chrono::seconds EpubConverterGrace{30};

// The longest the converter runs for one book: its limit and the grace. Whoever waits for
// a book's outcome waits this long.
inline constexpr std::chrono::seconds EpubConverterLongestRun = EpubConversionTimeLimit + EpubConverterGrace;

// The converter's arguments: the PDF and the ePub as absolute paths, "--no-default-epub-cover",
// and its time limit as one argument "--time-limit=<seconds>".
QStringList EpubConverterArguments(const QString &pdfPath, const QString &epubPath, std::chrono::seconds timeLimit);

// Converts now and waits: the converter keeps to `timeout` itself and is ended when it has
// not finished shortly after, or as soon as `stop` is requested. Succeeds only when the
// converter ended well and the ePub exists; a failure's reason carries the converter's own
// last words.
// `bookArguments` go to the converter as well ("--title=…", "--authors=…", "--language=…").
EpubResult RunEpubConversion(const QString &workFolder, const QString &epubPath, std::chrono::seconds timeout,
                             const Cancellation &stop, const QStringList &bookArguments = {});

// Starts a conversion in the background (at most two run at once, the rest queue) and
// answers at once; false, with the reason in `result`, when there is no PDF to convert.
// `onDone`, when given, is called on a background thread with the outcome. Once `runStop`
// is requested (the batch run's Cancel) the conversion is ended, or never begins, and its
// unfinished book is gone; it then reports that it was stopped.
using EpubDone = std::function<void(const EpubResult &)>;
bool StartEpubConversion(const QString &documentPath, const QString &workFolder, const QString &epubPath,
                         std::chrono::seconds timeout, EpubDone onDone, EpubResult *result = nullptr,
                         std::shared_ptr<const Cancellation> runStop = {});

// Ends every background conversion, running or queued (each reports that it was stopped),
// and waits until they have ended, at most `timeout`: the program is ending, and nothing it
// started may run on. True when none is left.
bool StopEpubConversions(std::chrono::milliseconds timeout = std::chrono::seconds(10));
