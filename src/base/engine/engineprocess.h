#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <sys/types.h>

namespace engine {

// The engine's process as its client sees it: started from an argument vector (no shell)
// with a socket as its standard input and output and its standard error in a log file.
// Unlike QProcess it is bound to no thread and needs no event loop, so the engine can
// outlive the worker thread that started it and serve the next one.
class EngineProcess {
public:
    EngineProcess() = default;
    EngineProcess(const EngineProcess &) = delete;
    EngineProcess &operator=(const EngineProcess &) = delete;
    // Kills the process if it still runs.
    ~EngineProcess();

    bool start(const QString &program, const QStringList &arguments, const QString &errorLog, QString *error);

    // False when the engine can no longer be reached.
    bool sendLine(const QByteArray &line);

    enum class ReadStatus { Line, TimedOut, Ended };
    ReadStatus readLine(QByteArray *line, std::chrono::milliseconds timeout);

    // True once the process has ended (it is then reaped).
    bool hasEnded();
    // Waits at most timeout for the process to end by itself.
    bool waitForEnd(std::chrono::milliseconds timeout);
    // Ends the process and everything in its process group at once.
    void kill();

    pid_t pid() const { return m_pid; }

private:
    void closeChannel();

    pid_t m_pid = 0;
    bool m_reaped = true;
    int m_channel = -1;
    QByteArray m_pending;
};

} // namespace engine
