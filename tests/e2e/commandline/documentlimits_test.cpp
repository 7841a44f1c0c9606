// What a document may take from the user who converts it: nothing outside itself (a picture
// linked to the user's files or to the network stays out of the book), and no more memory
// than the engine's limit (a small file that expands to a gigabyte fails with that reason,
// and the next document converts).
#include "commandlinesupport.h"
#include "countingport.h"
#include "madedocuments.h"
#include "testenv.h"
#include "testworld.h"
#include "toolrunner.h"
#include "ziparchive.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr Colour kHolidayColour{18, 200, 75};

// The members of a book that are pictures.
QStringList PictureMembers(const QString &epub)
{
    QStringList pictures;
    for (const QString &name : ZipArchive(epub, ZipArchive::Mode::Open).names()) {
        const QString suffix = QFileInfo(name.trimmed()).suffix().toLower();
        if (QStringList{"png", "jpg", "jpeg", "gif", "svg", "webp", "bmp", "tif", "tiff"}.contains(suffix))
            pictures << name.trimmed();
    }
    return pictures;
}

} // namespace

TEST(DocumentLimits, APictureLinkedOutsideTheDocumentStaysOutOfTheBook)
{
    TestWorld world;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray holiday = OneColourPng(64, 64, kHolidayColour);
    // The check below finds the picture where it is.
    ASSERT_EQ(PngPixelsOfColour(holiday, kHolidayColour), 64 * 64);
    const QString secret = TestEnvironment::writeFile(folder.filePath("holiday.png"), holiday);
    CountingPort web;
    ASSERT_NE(web.port(), 0);

    const QString document = folder.filePath("linked.docx");
    ASSERT_TRUE(WriteDocx(document,
                          DocxParagraph("Before the pictures.") + DocxPictureParagraph("r:link=\"rIdFile\"")
                              + DocxPictureParagraph("r:link=\"rIdWeb\"") + DocxParagraph("After the pictures."),
                          {{"rIdFile", "image", "file://" + secret},
                           {"rIdWeb", "image", QString("http://127.0.0.1:%1/holiday.png").arg(web.port())}}));
    const QString book = folder.filePath("linked.epub");
    const platform::RunResult run = RunOrvalis(document, book, world.environment());

    ASSERT_EQ(run.exitCode, 8) << run.errors.toStdString();
    // The book may show where the pictures would be, not what they show.
    for (const QString &member : PictureMembers(book)) {
        SCOPED_TRACE(member.toStdString());
        EXPECT_EQ(PngPixelsOfColour(ZipArchive::readOne(book, member), kHolidayColour), 0);
    }
    EXPECT_EQ(web.connections(), 0);
    ExpectEpubCheckClean(book);
}

TEST(DocumentLimits, ADocumentOverTheEnginesMemoryLimitFailsWithThatReason)
{
    TestWorld world;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // About 2 MB on disk, a gigabyte of text for LibreOffice; the limit is lowered so that the
    // test stays quick, and stays well above what an ordinary document needs.
    const QString bomb = folder.filePath("expanding.docx");
    ASSERT_TRUE(WriteExpandingDocx(bomb, qint64(1) << 30));
    ASSERT_LT(QFileInfo(bomb).size(), 4 << 20);
    QProcessEnvironment environment = world.environment();
    environment.insert("VELLENGINE_MEMORY_LIMIT_MB", "700");

    const QString failedBook = folder.filePath("expanding.epub");
    const platform::RunResult failed = RunOrvalis(bomb, failedBook, environment);
    EXPECT_EQ(failed.exitCode, 5) << failed.errors.toStdString();
    const QString reason = "The document needs more memory than the document engine may use (700 MiB)";
    EXPECT_TRUE(QString::fromUtf8(failed.errors).contains(reason)) << failed.errors.toStdString();
    EXPECT_TRUE(world.runLog().contains(reason)) << world.runLog().toStdString();
    EXPECT_FALSE(QFileInfo::exists(failedBook));

    // The engine that ended is replaced for the next document.
    const QString book = folder.filePath("next.epub");
    const platform::RunResult next = RunOrvalis(CorpusPath("textract/rtf/raw_text.rtf"), book, environment);
    EXPECT_EQ(next.exitCode, 8) << next.errors.toStdString();
    EXPECT_TRUE(QFileInfo(book).isFile());
}
