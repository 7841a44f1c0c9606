/*
 * Helpers for the printer end-to-end tests. They locate the built programs and make job PDFs by
 * running Ghostscript, qpdf and LibreOffice through RunTool. They read results back by running
 * qpdf, pdftotext and pdfinfo and parsing what they print. The makers return the new file's path,
 * or an empty string on any failure, so callers test isEmpty before using it.
 */
#include "printertestsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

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
    // For pageCount 3 the loop runs n over 1, 2 and 3; each page shows "Page " followed by n
    // converted to text, then ends with showpage.
    ps.write(QStringLiteral("1 1 %1 { /n exch def 72 700 moveto (Page ) show n 8 string cvs show showpage } for\n")
                 .arg(pageCount)
                 .toLatin1());
    ps.close();
    const QString pdf = folder + "/" + name;
    const platform::RunResult made = RunTool(
        "gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, program}, 300);
    return made.succeeded() ? pdf : QString();
}

QString MakeRepeatedPdf(const QString &pdf, int copies, const QString &name)
{
    const QString result = QFileInfo(pdf).absolutePath() + "/" + name;
    QStringList arguments{"--empty", "--pages"};
    for (int i = 0; i < copies; ++i)
        arguments << pdf;
    // With 4 copies the arguments read "--empty --pages p p p p -- result", so a 1500-page part
    // gives 6000 pages in order.
    arguments << "--" << result;
    const platform::RunResult made = RunTool("qpdf", arguments, 300);
    return made.succeeded() ? result : QString();
}

QString MakePdfWithoutInfo(const QString &pdf, const QString &name)
{
    const QString result = QFileInfo(pdf).absolutePath() + "/" + name;
    const platform::RunResult made = RunTool("qpdf", {"--empty", "--pages", pdf, "--", result});
    return made.succeeded() ? result : QString();
}

QString MakeLibreOfficePdf(const QString &folder, const QString &baseName, const QByteArray &rtf, bool tagged)
{
    QFile document(folder + "/" + baseName + ".rtf");
    if (!document.open(QIODevice::WriteOnly) || document.write(rtf) != rtf.size())
        return {};
    document.close();
    // The profile lives inside folder, as a file URL, so soffice never uses the user's own
    // profile.
    const QString profile = QUrl::fromLocalFile(folder + "/office-profile").toString();
    // The tagged form passes the export filter's UseTaggedPDF option; the plain form is the
    // default PDF export.
    const QString format = tagged ? R"(pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"}})"
                                  : "pdf";
    const platform::RunResult made = RunTool("soffice",
                                             {"-env:UserInstallation=" + profile, "--headless", "--convert-to", format,
                                              "--outdir", folder, document.fileName()},
                                             300);
    const QString pdf = folder + "/" + baseName + ".pdf";
    // A successful exit alone is not enough; the PDF must also exist under the expected name.
    return made.succeeded() && QFileInfo(pdf).isFile() ? pdf : QString();
}

bool PdfHasStructureTree(const QString &pdf)
{
    const platform::RunResult catalog = RunTool("qpdf", {"--show-object=trailer", pdf});
    // For a trailer holding "/Root 12 0 R", the text between "/Root " and " R" is "12 0", and the
    // next call shows object "12".
    const QString root = QString::fromLatin1(catalog.output).section("/Root ", 1).section(" R", 0, 0).trimmed();
    if (root.isEmpty())
        return false;
    const platform::RunResult shown = RunTool("qpdf", {"--show-object=" + root.section(' ', 0, 0), pdf});
    // Both entries must be in the catalog; either one alone counts as no structure tree.
    return shown.output.contains("/StructTreeRoot") && shown.output.contains("/MarkInfo");
}

bool PdfIsSound(const QString &pdf)
{
    const platform::RunResult check = RunTool("qpdf", {"--check", pdf});
    return check.succeeded();
}

QString PageText(const QString &pdf, int page)
{
    const platform::RunResult text =
        RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    // simplified() collapses newlines and runs of spaces, so multi-line page text compares as one
    // line.
    return QString::fromUtf8(text.output).simplified();
}

QString PdfInfoValue(const QString &pdf, const QString &key)
{
    const platform::RunResult info = RunTool("pdfinfo", {pdf});
    for (const QByteArray &line : info.output.split('\n')) {
        const QString text = QString::fromUtf8(line);
        // The first line beginning with the key and a colon wins; "Title:   Flat fifty" gives
        // "Flat fifty". A key pdfinfo does not print gives an empty string.
        if (text.startsWith(key + ":"))
            return text.mid(key.size() + 1).trimmed();
    }
    return {};
}

platform::RunResult RunPrinterSide(const QStringList &arguments, int timeoutSeconds)
{
    return RunTool(PrinterSidePath(), arguments, timeoutSeconds);
}
