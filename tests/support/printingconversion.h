#pragma once

// A conversion without the document engine, for tests of the windows and the services
// around it: the document counts as printed at once, and then the conversion waits for the
// printer's answer in "ProcessResult.dat" as every conversion does (WaitForPrinterAnswer);
// the test writes the answer, the window's poll reads it. Include only from suites that
// link the conversion library.

#include "base/conversion/documentconversion.h"
#include "base/conversion/printerhandshake.h"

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

    void operator()(const QString &path, const ConversionHooks &hooks)
    {
        const int now = ++m_running;
        int highest = m_highest.load();
        while (now > highest && !m_highest.compare_exchange_weak(highest, now)) {
        }
        {
            QMutexLocker lock(&m_mutex);
            m_started << QFileInfo(path).fileName();
        }
        DocumentConverted = false;
        PrinterSucceeded = false;
        const PrinterWaitEnd end = WaitForPrinterAnswer(timeout, hooks);
        std::this_thread::sleep_for(afterWait);
        if (end == PrinterWaitEnd::Answered && PrinterSucceeded && !CancelRequested) {
            DocumentConverted = true;
            QMutexLocker lock(&m_mutex);
            m_printed << QFileInfo(path).fileName();
        }
        --m_running;
        if (DocumentConverted && hooks.epubDone) {
            EpubResult book;
            book.documentPath = path;
            book.epubPath = hooks.epubPath;
            book.succeeded = true;
            hooks.epubDone(book);
        }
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
