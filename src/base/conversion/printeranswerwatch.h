#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// Wakes a conversion waiting for the printer as soon as the printer side has written
// "ProcessResult.dat" in the work folder, instead of at the next tick. The folder is
// watched, not the file: the printer side replaces the file by a rename, and a watch on the
// file itself would hear nothing after the first answer. Our own reset to "2" also wakes it;
// reading "2" then changes nothing. Without a watch (no inotify) every wait just sleeps, so
// the timers that read the answer anyway stay the bound.
//
// Given the printer side's process, it also wakes when that process ends: the printer side
// writes its answer before it ends, so an answer still missing then will never come, and
// the conversion need not wait for its time-out to learn so.
class PrinterAnswerWatch {
public:
    explicit PrinterAnswerWatch(const QString &workFolder, qint64 printerSide = 0);
    PrinterAnswerWatch(const PrinterAnswerWatch &) = delete;
    PrinterAnswerWatch &operator=(const PrinterAnswerWatch &) = delete;
    ~PrinterAnswerWatch();

    bool isWatching() const { return m_fd >= 0; }

    // Waits at most `limit`; true as soon as the answer file was written or the printer
    // side ended meanwhile.
    bool waitForAnswer(std::chrono::milliseconds limit);

    // The printer side's process has ended (seen by a wait).
    bool printerSideEnded() const { return m_printerSideEnded; }

private:
    int m_fd = -1;
    int m_printerSideFd = -1;
    bool m_printerSideEnded = false;
};
