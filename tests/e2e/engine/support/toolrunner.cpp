#include "toolrunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFileInfo>

ToolResult RunTool(const QString &program, const QStringList &arguments, int timeoutSeconds,
                   const QProcessEnvironment &environment)
{
    ToolResult result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return result;
    if (!process.waitForFinished(timeoutSeconds * 1000)) {
        process.kill();
        process.waitForFinished(10000);
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString PdfText(const QString &pdf)
{
    return QString::fromUtf8(RunTool("pdftotext", {"-raw", "-enc", "UTF-8", pdf, "-"}).out);
}

int PdfPageCount(const QString &pdf)
{
    static const QRegularExpression pages("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption);
    const ToolResult info = RunTool("pdfinfo", {pdf});
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(info.out));
    return info.exitCode == 0 && m.hasMatch() ? m.captured(1).toInt() : 0;
}

namespace {

void collectTitles(const QJsonArray &items, QStringList *titles)
{
    for (const QJsonValue &item : items) {
        *titles << item.toObject().value("title").toString();
        collectTitles(item.toObject().value("kids").toArray(), titles);
    }
}

} // namespace

QStringList PdfOutlineTitles(const QString &pdf)
{
    const ToolResult json = RunTool("qpdf", {"--json", "--json-key=outlines", pdf});
    QStringList titles;
    collectTitles(QJsonDocument::fromJson(json.out).object().value("outlines").toArray(), &titles);
    return titles;
}

QByteArray ZipEntry(const QString &zip, const QString &entry)
{
    return RunTool("unzip", {"-p", zip, entry}).out;
}

ToolResult EpubCheck(const QString &epub)
{
    const QString program = QStandardPaths::findExecutable("epubcheck");
    const QString target = QFileInfo(program).canonicalFilePath();
    if (target.endsWith(".jar"))
        return RunTool("java", {"-jar", target, epub}, 300);
    return RunTool(program, {epub}, 300);
}
