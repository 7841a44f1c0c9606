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
class PrinterAnswerWatch {
public:
    explicit PrinterAnswerWatch(const QString &workFolder);
    PrinterAnswerWatch(const PrinterAnswerWatch &) = delete;
    PrinterAnswerWatch &operator=(const PrinterAnswerWatch &) = delete;
    ~PrinterAnswerWatch();

    bool isWatching() const { return m_fd >= 0; }

    // Waits at most `limit`; true as soon as the answer file was written meanwhile.
    bool waitForAnswer(std::chrono::milliseconds limit);

private:
    int m_fd = -1;
};
