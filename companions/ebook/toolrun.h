#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

// One run of an outside tool (ebook-convert, qpdf, pdfinfo) with an argument vector and a
// deadline. The tool gets a session of its own, so when the deadline passes it is killed
// together with every helper it started.
struct ToolRun {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1; // -1 when it did not end by itself
    QByteArray output; // standard output and standard error together

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
    // The last line the tool printed, the usual place of its reason for failing.
    QString lastLine() const;
};

ToolRun RunTool(const QString &program, const QStringList &arguments, const QDeadlineTimer &deadline);
