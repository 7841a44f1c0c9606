/*
 * Runs outside tools through platform::RunProgram and turns their output into Qt values: page text
 * and page count through pdftotext and pdfinfo, outline titles and structure trees through qpdf's
 * JSON, and epubcheck verdicts directly or through java. PdfObjects parses qpdf's JSON view of a
 * PDF once, giving lookup of objects by reference and of page numbers by page reference.
 * walkStructure then descends the structure tree from the catalog's StructTreeRoot and fills a
 * PdfStructureTree that ReadStructureTree returns. EpubCheckErrors starts a single Java process
 * for many books and reads one answer line per book.
 */
#include "toolrunner.h"

#include <QJsonArray>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFileInfo>

platform::RunResult RunTool(const QString &program, const QStringList &arguments, int timeoutSeconds,
                            const std::optional<QProcessEnvironment> &environment, const QString &workingFolder)
{
    platform::RunOptions options;
    options.timeout = std::chrono::seconds(timeoutSeconds);
    options.captureOutput = true;
    options.captureErrors = true;
    options.environment = environment;
    options.workingFolder = workingFolder;
    return platform::RunProgram(program, arguments, options);
}

QString PdfText(const QString &pdf)
{
    // The final "-" sends the text to standard output, which RunTool captures.
    return QString::fromUtf8(RunTool("pdftotext", {"-raw", "-enc", "UTF-8", pdf, "-"}).output);
}

int PdfPageCount(const QString &pdf)
{
    // A line such as "Pages:   4" gives 4. A failed run or a missing line gives 0.
    static const QRegularExpression pages("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption);
    const platform::RunResult info = RunTool("pdfinfo", {pdf});
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(info.output));
    return info.exitCode == 0 && m.hasMatch() ? m.captured(1).toInt() : 0;
}

namespace {

// Depth first, each title before those of its kids, which follows the outline's reading order. An
// item without a title adds an empty string.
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
    const platform::RunResult json = RunTool("qpdf", {"--json", "--json-key=outlines", pdf});
    QStringList titles;
    // If qpdf fails, its output does not parse, the object is empty, and the list comes back
    // empty.
    collectTitles(QJsonDocument::fromJson(json.output).object().value("outlines").toArray(), &titles);
    return titles;
}

namespace {

// qpdf's JSON v2 view of a PDF: its objects by reference ("12 0 R") and its pages.
class PdfObjects {
public:
    explicit PdfObjects(const QString &pdf)
    {
        const QJsonObject json = QJsonDocument::fromJson(RunTool("qpdf", {"--json=2", pdf}, 300).output).object();
        const QJsonArray parts = json.value("qpdf").toArray();
        // The second element of the "qpdf" array holds every object under a key "obj:<reference>",
        // along with the "trailer".
        m_objects = parts.at(1).toObject();
        for (const QJsonValue &page : json.value("pages").toArray())
            m_pages << page.toObject().value("object").toString();
    }
    QJsonValue value(const QJsonValue &reference) const
    {
        // An unknown reference gives an undefined value, which reads as an empty object.
        return m_objects.value("obj:" + reference.toString()).toObject().value("value");
    }
    QJsonObject catalog() const
    {
        return value(m_objects.value("trailer").toObject().value("value").toObject().value("/Root")).toObject();
    }
    // indexOf gives -1 for a reference that is not a page, so this returns 0 for it; walkStructure
    // then marks the tree's pages as not all known.
    int pageNumber(const QJsonValue &reference) const { return int(m_pages.indexOf(reference.toString())) + 1; }
    int pageCount() const { return int(m_pages.size()); }

private:
    QJsonObject m_objects;
    QStringList m_pages;
};

void walkStructure(const PdfObjects &objects, const QJsonValue &node, int page, PdfStructureTree *tree)
{
    // A kid array passes the inherited page to every kid.
    if (node.isArray()) {
        for (const QJsonValue &kid : node.toArray())
            walkStructure(objects, kid, page, tree);
        return;
    }
    const QJsonObject object = node.isString() ? objects.value(node).toObject() : node.toObject();
    // Numbers, such as marked-content ids, and unresolvable references end here.
    if (object.isEmpty())
        return;
    if (object.contains("/Pg")) {
        page = objects.pageNumber(object.value("/Pg"));
        // Once a /Pg names no page of the document, pagesKnown stays false for the rest of the
        // walk.
        tree->pagesKnown = tree->pagesKnown && page > 0;
    }
    if (object.contains("/S")) {
        // The element is appended before its kids, so elements come out in pre-order, which is
        // document order. Dictionaries without /S only get their /Pg checked.
        tree->elements.append({object.value("/S").toString(), page});
        walkStructure(objects, object.value("/K"), page, tree);
    }
}

} // namespace

QList<PdfStructureTree::Element> PdfStructureTree::ofKinds(const QStringList &kinds) const
{
    QList<Element> found;
    for (const Element &element : elements) {
        if (kinds.contains(element.kind))
            found << element;
    }
    return found;
}

PdfStructureTree ReadStructureTree(const QString &pdf)
{
    const PdfObjects objects(pdf);
    const QJsonObject catalog = objects.catalog();
    PdfStructureTree tree;
    tree.pageCount = objects.pageCount();
    QJsonValue markInfo = catalog.value("/MarkInfo");
    // MarkInfo may be written inline or as a reference; a reference is resolved first.
    if (markInfo.isString())
        markInfo = objects.value(markInfo);
    tree.marked = markInfo.toObject().value("/Marked").toBool();
    tree.present = catalog.contains("/StructTreeRoot");
    if (tree.present)
        walkStructure(objects, objects.value(catalog.value("/StructTreeRoot")).toObject().value("/K"), 0, &tree);
    return tree;
}

platform::RunResult EpubCheck(const QString &epub)
{
    const QString program = QStandardPaths::findExecutable("epubcheck");
    // The canonical path follows symbolic links, so a link to an executable JAR is recognised by
    // the .jar suffix of its target.
    const QString target = QFileInfo(program).canonicalFilePath();
    if (target.endsWith(".jar"))
        return RunTool("java", {"-jar", target, epub}, 300);
    return RunTool(program, {epub}, 300);
}

QList<int> EpubCheckErrors(const QStringList &epubs, int timeoutSeconds)
{
    // Every entry starts at -1, so each early return below reports "not checked" for the books
    // left unanswered.
    QList<int> errors(epubs.size(), -1);
    const QString target = QFileInfo(QStandardPaths::findExecutable("epubcheck")).canonicalFilePath();
    if (!target.endsWith(".jar")) {
        for (qsizetype i = 0; i < epubs.size(); ++i)
            errors[i] = EpubCheck(epubs[i]).succeeded() ? 0 : 1;
        return errors;
    }
    QProcess checker;
    // The checker's error output goes straight to this process's error output; only its standard
    // output is read.
    checker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    checker.start("java",
                  {"-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-cp", target,
                   QStringLiteral(ORVALIS_SOURCE_DIR "/bench/EpubcheckCounts.java")});
    if (!checker.waitForStarted(30000))
        return errors;
    // One path per line on standard input; closing the channel afterwards marks the end of the
    // list.
    checker.write((epubs.join('\n') + '\n').toUtf8());
    checker.closeWriteChannel();
    if (!checker.waitForFinished(timeoutSeconds * 1000)) {
        // After a timeout the process is killed and waited on, and every book stays -1.
        checker.kill();
        checker.waitForFinished(10000);
        return errors;
    }
    const QList<QByteArray> answers = checker.readAllStandardOutput().split('\n');
    for (qsizetype i = 0; i < epubs.size() && i < answers.size(); ++i) {
        bool number = false;
        // Answer line i belongs to book i. Its first space-separated field is the count, so a line
        // starting "2 " gives 2; a non-number, or a missing line, leaves -1.
        const int count = answers[i].split(' ').first().toInt(&number);
        errors[i] = number ? count : -1;
    }
    return errors;
}
