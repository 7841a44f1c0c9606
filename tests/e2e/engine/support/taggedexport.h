#pragma once

// LibreOffice's own conversions of the tests' documents: into another format, and as a tagged
// PDF, the input of the ebook companion's structure path.

#include "toolrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

inline const QString kTaggedExport = QStringLiteral(
    R"(pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"},"ExportBookmarks":{"type":"boolean","value":"true"}})");

// LibreOffice's conversion of a document into `folder` with `filter` ("docx", or a filter with
// its options), with a profile of the folder's own; the path of the result, named `suffix`.
inline QString ConvertWithLibreOffice(const QString &document, const QString &folder, const QString &filter,
                                      const QString &suffix)
{
    QDir().mkpath(folder);
    const QString profile = QUrl::fromLocalFile(QDir(folder).filePath("profile")).toString();
    const QString result = QDir(folder).filePath(QFileInfo(document).completeBaseName() + "." + suffix);
    platform::RunResult run;
    // A first start on a new profile may end asking to be started again (exit code 81).
    for (int attempt = 0; attempt < 2 && !QFileInfo::exists(result); ++attempt)
        run = RunTool("soffice",
                      {"--headless", "--norestore", "-env:UserInstallation=" + profile, "--convert-to", filter,
                       "--outdir", folder, document},
                      300);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(result)) << "LibreOffice made no " << result.toStdString();
    return result;
}

inline QString ExportPdf(const QString &document, const QString &folder, const QString &filter)
{
    return ConvertWithLibreOffice(document, folder, filter, "pdf");
}
