/*
 * Runs an outside program under a deadline and collects what it prints. RunTool starts the program
 * in a session of its own, with standard input from the null device and its two output streams
 * merged, and drains the output in short waits until it exits or the deadline passes. On timeout
 * it kills the whole process group. lastLine then pulls a short reason out of that output.
 */
#include "toolrun.h"

#include <QProcess>

#include <algorithm>
#include <csignal>
#include <unistd.h>

QString ToolRun::lastLine() const
{
    const QList<QByteArray> lines = output.split('\n');
    // Scans from the end and skips blank lines, cutting the first non-blank line found to 300
    // characters. If every line is blank the result is empty.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromUtf8(it->trimmed());
        if (!line.isEmpty())
            return line.left(300);
    }
    return {};
}

ToolRun RunTool(const QString &program, const QStringList &arguments, const QDeadlineTimer &deadline)
{
    ToolRun run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // setsid in the child makes its pid the process group id, which is what the kill with a
    // negative pid below relies on.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start();
    // The start wait is held between 1 and 30000 ms. A program that fails to start returns with
    // started false and exitCode -1.
    if (!process.waitForStarted(int(std::clamp<qint64>(deadline.remainingTime(), 1, 30000))))
        return run;
    run.started = true;
    // Read as it comes: a tool that fills the pipe would otherwise stop and look hung.
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            run.timedOut = true;
            ::kill(-pid_t(process.processId()), SIGKILL);
            process.waitForFinished(5000);
            break;
        }
        // Each wait lasts at most 200 ms, so the deadline is checked often and the pipe is emptied
        // as output arrives.
        process.waitForFinished(int(std::clamp<qint64>(deadline.remainingTime(), 1, 200)));
        run.output += process.readAll();
    }
    run.output += process.readAll();
    // The exit code is kept only for a run that was not killed and did not crash; otherwise it
    // stays -1.
    if (!run.timedOut && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}
