#pragma once

// A conversion without the document engine, for tests of the windows and the services
// around it: the document counts as printed at once, and then the conversion waits for the
// printer's answer in the work folder's "ProcessResult.dat" as every conversion does
// (WaitForPrinterAnswer); the test writes the answer. Include only from suites that link
// the conversion library.

#include "base/conversion/documentconversion.h"
#include "base/conversion/printerhandshake.h"
#include "base/workfolder/workfolder.h"

#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <thread>

class PrintingConversion {
public:
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};
    // What the conversion still takes after its wait (the engine closing the document).
    std::chrono::milliseconds afterWait{0};
    // Where the answer is written; empty: the program's exchange folder.
    QString workFolder;
    // While set, a started conversion has not yet begun to read its answer, as on a busy
    // machine: whatever the window does meanwhile must leave the answer in place.
    std::atomic<bool> holdReading{false};

    PrintOutcome operator()(const QString &path, const Cancellation &stop, const ConversionHooks &hooks)
    {
        const int now = ++m_running;
        int highest = m_highest.load();
        while (now > highest && !m_highest.compare_exchange_weak(highest, now)) {
        }
        {
            QMutexLocker lock(&m_mutex);
            m_started << QFileInfo(path).fileName();
        }
        while (holdReading && !stop.isRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const PrinterWaitResult wait = WaitForPrinterAnswer(timeout, stop, hooks,
                                                         workFolder.isEmpty() ? FindExchangeFolder() : workFolder);
        std::this_thread::sleep_for(afterWait);
        PrintOutcome outcome;
        if (wait.end == PrinterWaitEnd::Answered && wait.answer.kind == PrinterAnswer::Kind::Succeeded
            && !stop.isRequested()) {
            outcome.end = PrintOutcome::End::Printed;
            QMutexLocker lock(&m_mutex);
            m_printed << QFileInfo(path).fileName();
        } else if (wait.end == PrinterWaitEnd::Cancelled) {
            outcome.end = PrintOutcome::End::Cancelled;
        } else if (wait.answer.kind == PrinterAnswer::Kind::Failed) {
            outcome.reason = PrinterFailureStatus(wait.answer.reason);
            outcome.printerFailed = true;
        }
        --m_running;
        if (outcome.end == PrintOutcome::End::Printed && hooks.epubDone) {
            EpubResult book;
            book.documentPath = path;
            book.epubPath = hooks.epubPath;
            book.succeeded = true;
            hooks.epubDone(book);
        }
        return outcome;
    }

    // The documents whose conversion began, and those the printer answered well for.
    QStringList started() const
    {
        QMutexLocker lock(&m_mutex);
        return m_started;
    }
    QStringList printed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_printed;
    }
    bool running() const { return m_running > 0; }
    // The most conversions that ever ran at once.
    int highestAtOnce() const { return m_highest; }

private:
    mutable QMutex m_mutex;
    QStringList m_started;
    QStringList m_printed;
    std::atomic<int> m_running{0};
    std::atomic<int> m_highest{0};
};
