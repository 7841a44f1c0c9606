// What the engine's private copy takes from the user's file: nothing larger than its limit,
// no file that is not a regular one, no package with a damaged part; RTF fields are read in
// linear time, and a field that names the file shows the user's document name.
#include "enginetestsupport.h"
#include "taggedexport.h"
#include "testenv.h"
#include "toolrunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Opens the document in a fresh engine; answers the error, empty when it opened.
QString OpenError(const QString &document)
{
    auto documentEngine = MakeTestEngine();
    QString error;
    if (documentEngine->open(document, &error))
        return {};
    return error.isEmpty() ? QString("failed without a reason") : error;
}

QByteArray NestedGroups(int depth, const QByteArray &inside)
{
    return QByteArray(depth, '{') + inside + QByteArray(depth, '}');
}

} // namespace

TEST(EnginePrivateCopy, ADocumentLargerThanTheLimitIsRefusedBeforeItIsRead)
{
    QTemporaryDir folder;
    const QString huge = folder.filePath("huge.docx");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(3) << 30)); // sparse: no disk, no time
    file.close();
    const QString error = OpenError(huge);
    EXPECT_TRUE(error.contains("larger") && error.contains("1024 MiB")) << error.toStdString();
    // The engine goes on with the next document.
    auto documentEngine = MakeTestEngine();
    QString next;
    EXPECT_TRUE(documentEngine->open(CorpusFile("textract/docx/raw_text.docx"), &next)) << next.toStdString();
}

TEST(EnginePrivateCopy, AFifoUnderADocumentNameIsRefusedWithoutWaiting)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath("x.docx");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString error = OpenError(fifo);
    EXPECT_TRUE(error.contains("is not a regular file")) << error.toStdString();
}

TEST(EnginePrivateCopy, ADocxWithAPartFailingItsChecksumIsRefusedAsDamaged)
{
    QTemporaryDir folder;
    QByteArray bytes = TestEnvironment::readFile(CorpusFile("textract/docx/raw_text.docx"));
    // The checksum of word/document.xml, in its local header and in the central directory.
    const QByteArray part("word/document.xml");
    int edited = 0;
    for (qsizetype at = bytes.indexOf(part); at >= 0; at = bytes.indexOf(part, at + 1)) {
        if (at >= 30 && bytes.mid(at - 30, 4) == "PK\x03\x04")
            bytes[at - 30 + 14] = char(bytes[at - 30 + 14] ^ 0x5A), ++edited;
        else if (at >= 46 && bytes.mid(at - 46, 4) == "PK\x01\x02")
            bytes[at - 46 + 16] = char(bytes[at - 46 + 16] ^ 0x5A), ++edited;
    }
    ASSERT_EQ(edited, 2);
    const QString damaged = TestEnvironment::writeFile(folder.filePath("damaged.docx"), bytes);
    const QString error = OpenError(damaged);
    EXPECT_TRUE(error.contains("damaged (part word/document.xml)")) << error.toStdString();
}

// One field around 300,000 nested groups takes no longer to read than the groups alone, but
// for a small factor: both timed in one run.
TEST(EnginePrivateCopy, AFieldAroundDeeplyNestedGroupsIsReadInLinearTime)
{
    constexpr int kDepth = 300000;
    QTemporaryDir folder;
    const QByteArray groups = NestedGroups(kDepth, "text");
    const QString plain = TestEnvironment::writeFile(folder.filePath("plain.rtf"), "{\\rtf1 " + groups + "}");
    const QString field = TestEnvironment::writeFile(
        folder.filePath("field.rtf"), "{\\rtf1 {\\field{\\*\\fldinst PAGE " + groups + "}{\\fldrslt 1}}}");
    QElapsedTimer timer;
    timer.start();
    OpenError(plain);
    const qint64 plainMs = timer.restart();
    OpenError(field);
    const qint64 fieldMs = timer.elapsed();
    EXPECT_LT(fieldMs, 3 * plainMs + 5000) << "groups alone " << plainMs << " ms, in a field " << fieldMs << " ms";
}

// A FILENAME field with \p would show the private copy's path; it shows the user's document
// name (the path's folder would tell a reader of the book about the user's machine).
TEST(EnginePrivateCopy, AFieldThatNamesTheFileShowsTheUsersDocumentName)
{
    QTemporaryDir folder;
    const QString flat = TestEnvironment::writeFile(
        folder.filePath("named.fodt"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
        "<text:p>Full <text:file-name text:display=\"full\">x</text:file-name> end</text:p>"
        "<text:p>Name <text:file-name text:display=\"name-and-extension\">x</text:file-name> end</text:p>"
        "</office:text></office:body></office:document>");
    for (const QString suffix : {"docx", "doc", "rtf"}) {
        SCOPED_TRACE(suffix.toStdString());
        const QString made = ConvertWithLibreOffice(flat, folder.filePath("made"), suffix, suffix);
        const QString document = folder.filePath("My named document." + suffix);
        ASSERT_TRUE(QFile::copy(made, document));
        auto documentEngine = MakeTestEngine();
        QString error;
        ASSERT_TRUE(documentEngine->open(document, &error)) << error.toStdString();
        const QString pdf = folder.filePath(suffix + ".pdf");
        ASSERT_TRUE(documentEngine->exportPdf(pdf, 0, &error)) << error.toStdString();
        const QString text = PdfText(pdf).simplified();
        EXPECT_TRUE(text.contains("Full My named document." + suffix + " end")) << text.toStdString();
        EXPECT_TRUE(text.contains("Name My named document." + suffix + " end")) << text.toStdString();
        EXPECT_FALSE(text.contains('/')) << text.toStdString();
    }
}
