#include "printertestsupport.h"

#include <QFile>

QString PrinterSidePath()
{
    return QStringLiteral(ORVALIS_PROGRAM_DIR "/VellConvertToPDF");
}

QString PrinterInstallerPath()
{
    return QStringLiteral(ORVALIS_PROGRAM_DIR "/ConvertToPDF/printerconfig");
}

QString MakeNumberedPdf(const QString &folder, int pageCount, const QString &name)
{
    const QString program = folder + "/" + name + ".ps";
    QFile ps(program);
    if (!ps.open(QIODevice::WriteOnly))
        return {};
    ps.write("%!PS\n/Helvetica findfont 24 scalefont setfont\n");
    ps.write(QStringLiteral("1 1 %1 { /n exch def 72 700 moveto (Page ) show n 8 string cvs show showpage } for\n")
                 .arg(pageCount)
                 .toLatin1());
    ps.close();
    const QString pdf = folder + "/" + name;
    const ToolResult made = RunTool("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                           "-sOutputFile=" + pdf, program}, 300);
    return made.finished && made.exitCode == 0 ? pdf : QString();
}

QString PageText(const QString &pdf, int page)
{
    const ToolResult text = RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    return QString::fromUtf8(text.out).simplified();
}

QString PdfInfoValue(const QString &pdf, const QString &key)
{
    const ToolResult info = RunTool("pdfinfo", {pdf});
    for (const QByteArray &line : info.out.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(key + ":"))
            return text.mid(key.size() + 1).trimmed();
    }
    return {};
}

ToolResult RunPrinterSide(const QStringList &arguments, int timeoutSeconds)
{
    return RunTool(PrinterSidePath(), arguments, timeoutSeconds);
}
