#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

// Runs the printer side's tools (qpdf) one at a time, each in a process group
// of its own and with a time limit. When the printer side is asked to stop (SIGTERM,
// SIGINT, SIGHUP) the running tool's group is killed at once, so ending the printer side
// ends exactly its own tools.
namespace ToolRunner {

struct Result {
    bool finished = false; // ended by itself within the time limit
    int exitCode = -1;
    QByteArray output;     // standard output
    QString error;         // why it did not finish, or the last line of its error output
};

// Installs the stop handlers; call once at start.
void InstallStopHandlers();

// The stop signal received, 0 while none was.
int StopSignal();

Result Run(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout);

} // namespace ToolRunner
