#pragma once

#include <QString>

// The printer side's answer in the work folder: "0" or "1" in "ProcessResult.dat" and, with
// "1", the reason in "ProcessReason.dat". A disk that runs full during the job must not keep
// the answer from the program, which would otherwise wait for it until its time-out: room
// for the reason is set aside before the work, and when no new answer file can be written
// the answer overwrites the program's "2" in place, which needs no room.
class PrinterAnswer {
public:
    explicit PrinterAnswer(const QString &workFolder);
    // A run that gave no reason (stopped, or succeeded) leaves no reason file behind.
    ~PrinterAnswer();
    PrinterAnswer(const PrinterAnswer &) = delete;
    PrinterAnswer &operator=(const PrinterAnswer &) = delete;

    // "0"; false with the reason when it cannot be written.
    bool succeeded(QString *error);
    // The reason (one line), then "1"; false with the reason when the answer cannot be written.
    bool failed(const QString &reason, QString *error);

private:
    bool writeAnswer(const char *answer, QString *error);

    QString m_resultPath;
    QString m_reasonPath;
    int m_reasonFd = -1;
    bool m_reasonGiven = false;
};
