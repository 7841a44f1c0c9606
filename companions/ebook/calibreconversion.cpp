#include "calibreconversion.h"

#include "bookaccessibility.h"
#include "bookoptions.h"
#include "base/platform/runprogram.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// One of calibre's tools within what is left of the conversion's time; what it prints on
// either channel is kept, its reason for failing being the last line.
platform::RunResult runTool(const char *tool, const QStringList &arguments, const QDeadlineTimer &deadline)
{
    platform::RunOptions options;
    options.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
    options.captureOutput = true;
    options.mergeErrors = true;
    return platform::RunProgram(QStandardPaths::findExecutable(QString::fromLatin1(tool)), arguments, options);
}

} // namespace

QString ConvertWithCalibre(const QString &pdf, const QString &book, const QStringList &callerOptions, const CalibreMetadata &metadata,
                           const QString &workFolder, const QDeadlineTimer &deadline)
{
    QString missing;
    for (const char *tool : {"ebook-convert", "qpdf"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty() && missing.isEmpty())
            missing = QString::fromLatin1(tool);
    }
    if (!missing.isEmpty())
        return missing + " is not installed";

    const QString pages = QDir(workFolder).filePath("pages.pdf");
    const platform::RunResult strip = runTool("qpdf", {"--empty", "--pages", pdf, "--", pages}, deadline);
    // qpdf's exit code 3 means it succeeded with warnings.
    if (!strip.finished() || (strip.exitCode != 0 && strip.exitCode != 3))
        return strip.describeFailure("qpdf");

    // Each value rides in its option's own argument ("--title=--version"): calibre acts on an
    // argument such as "--version" wherever it stands, "--" included.
    QStringList arguments = callerOptions;
    const auto add = [&arguments, &callerOptions](const char *option, const QString &value) {
        if (!HasOption(callerOptions, QLatin1String(option)))
            arguments << QLatin1String(option) + QLatin1Char('=') + value;
    };
    add("--title", metadata.title);
    if (!metadata.authors.isEmpty())
        add("--authors", metadata.authors);
    add("--language", metadata.language);
    if (!metadata.tags.isEmpty()) {
        // calibre splits tags at commas; one that holds a comma keeps it as a semicolon.
        QStringList tags;
        for (const QString &tag : metadata.tags)
            tags << QString(tag).replace(',', ';');
        add("--tags", tags.join(", "));
    }
    add("--epub-version", QStringLiteral("3"));

    const platform::RunResult convert = runTool("ebook-convert", QStringList{pages, book} + arguments, deadline);
    if (!convert.succeeded())
        return convert.describeFailure("ebook-convert");
    if (QFileInfo(book).size() == 0)
        return QStringLiteral("ebook-convert wrote no book");
    return DeclareAccessibility(book);
}
