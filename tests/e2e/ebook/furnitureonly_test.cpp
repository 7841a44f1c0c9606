// A document whose pages draw no text but their running header and footer: its tagged PDF's
// tree marks nothing, and the book is the empty document it is, made by the structure path,
// without the page furniture that another converter would take for its text.

#include "epubbook.h"
#include "taggedexport.h"
#include "testenv.h"
#include "toolrunner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FurnitureOnlyBook, HoldsNoRunningHeaderAndPassesEpubcheck)
{
    QTemporaryDir root;
    const QString pdf = ExportPdf(QStringLiteral(ORVALIS_SOURCE_DIR "/tests/e2e/data/furniture.fodt"), root.filePath("tagged"),
                                  kTaggedExport);
    ASSERT_TRUE(PdfText(pdf).contains("Runningheaderword"));
    const QString epub = root.filePath("furniture.epub");
    const platform::RunResult run =
        RunTool(QStringLiteral(ORVALIS_PROGRAM_DIR "/ebook"), {pdf, epub, "--no-default-epub-cover"}, 600);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("ebook: path: structure")) << run.errors.toStdString();
    const EpubBook book(epub);
    for (const EpubBook::Element &paragraph : book.elements("p"))
        EXPECT_FALSE(ElementText(paragraph.element).contains("Running")) << ElementText(paragraph.element).toStdString();

    const platform::RunResult check = EpubCheck(epub);
    ASSERT_TRUE(check.finished());
    EXPECT_TRUE((check.output + check.errors).contains("0 fatals / 0 errors / 0 warnings"))
        << check.output.toStdString() << check.errors.toStdString();
}
