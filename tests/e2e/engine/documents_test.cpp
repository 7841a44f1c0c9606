// What the engine does with the user's file, with broken files and with the print items.

#include "documenttext.h"
#include "enginetestsupport.h"
#include "testenv.h"
#include "toolrunner.h"
#include "ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Lists every entry, hidden and system ones included, leaving out only "." and "..". A lock file
// beside the document would therefore show up.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(EngineDocuments, TruncatedDocxFailsAsDamaged)
{
    QTemporaryDir folder;
    const QByteArray whole = TestEnvironment::readFile(CorpusFile("textract/docx/raw_text.docx"));
    // A DOCX is a zip archive, and a zip keeps its central directory at its end. Cutting the file
    // in half loses it.
    const QString broken = TestEnvironment::writeFile(folder.filePath("broken.docx"), whole.left(whole.size() / 2));
    auto documentEngine = MakeTestEngine();
    QString error;
    EXPECT_FALSE(documentEngine->open(broken, &error));
    EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
    // With the open having failed, the export must fail too and leave no file.
    EXPECT_FALSE(documentEngine->exportPdf(folder.filePath("broken.pdf"), 0, &error));
    EXPECT_FALSE(QFile::exists(folder.filePath("broken.pdf")));
    // The engine goes on with the next document.
    EXPECT_TRUE(documentEngine->open(CorpusFile("textract/docx/raw_text.docx"), &error)) << error.toStdString();
}

TEST(EngineDocuments, MissingDocumentFails)
{
    QTemporaryDir folder;
    auto documentEngine = MakeTestEngine();
    QString error;
    // The name contains a space, and the error message must carry it.
    EXPECT_FALSE(documentEngine->open(folder.filePath("nothing here.doc"), &error));
    EXPECT_TRUE(error.contains("nothing here.doc")) << error.toStdString();
}

// The engine reads the user's file and nothing else: same bytes, same time stamp, and no
// lock file beside it, neither while it is open nor afterwards.
TEST(EngineDocuments, UsersFileIsNeverTouched)
{
    QTemporaryDir folder;
    const QString userFolder = folder.filePath("documents");
    QDir().mkpath(userFolder);
    // The space, '#' and non-ASCII letter in the name exercise path handling.
    const QString document = QDir(userFolder).filePath(QString::fromUtf8("my report #2 é.docx"));
    ASSERT_TRUE(QFile::copy(CorpusFile("textract/docx/raw_text.docx"), document));
    // The owner can write the file, so unchanged bytes and timestamp show the engine did not write
    // to it.
    QFile::setPermissions(document, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray bytes = TestEnvironment::readFile(document);
    // The timestamp is taken before the engine opens the file.
    const QDateTime modified = QFileInfo(document).lastModified();

    auto documentEngine = MakeTestEngine();
    QString error;
    ASSERT_TRUE(documentEngine->open(document, &error)) << error.toStdString();
    // The folder is checked while the document is open.
    EXPECT_EQ(folderEntries(userFolder), QStringList{QFileInfo(document).fileName()});
    ASSERT_TRUE(documentEngine->exportPdf(folder.filePath("report.pdf"), 0, &error)) << error.toStdString();
    // And checked again after the export.
    EXPECT_EQ(folderEntries(userFolder), QStringList{QFileInfo(document).fileName()});
    ASSERT_TRUE(documentEngine->close(&error)) << error.toStdString();
    // The engine process ends before the final checks, so anything left on exit is caught as well.
    documentEngine->shutdown();

    EXPECT_EQ(folderEntries(userFolder), QStringList{QFileInfo(document).fileName()});
    EXPECT_EQ(TestEnvironment::readFile(document), bytes);
    EXPECT_EQ(QFileInfo(document).lastModified(), modified);
    EXPECT_GE(SimilarityRatio(NormalisedWords(QString::fromUtf8(TestEnvironment::readFile(
                                  CorpusFile("textract/docx/raw_text.txt")))),
                              NormalisedWords(PdfText(folder.filePath("report.pdf")))),
              0.98);
}

// Word's print items: the document (0, and numbers Word does not know), its properties (1);
// the rest cannot be rendered and say so.
TEST(EngineDocuments, PrintItems)
{
    QTemporaryDir folder;
    const QString document = CorpusFile("textract/docx/raw_text.docx");
    const QStringList documentWords =
        NormalisedWords(QString::fromUtf8(TestEnvironment::readFile(CorpusFile("textract/docx/raw_text.txt"))));
    auto documentEngine = MakeTestEngine();
    QString error;
    ASSERT_TRUE(documentEngine->open(document, &error)) << error.toStdString();

    const QString properties = folder.filePath("properties.pdf");
    ASSERT_TRUE(documentEngine->exportPdf(properties, 1, &error)) << error.toStdString();
    const QString propertiesText = PdfText(properties);
    EXPECT_TRUE(propertiesText.contains("Filename: raw_text.docx")) << propertiesText.toStdString();
    EXPECT_TRUE(propertiesText.contains("Directory: " + QFileInfo(document).absolutePath())) << propertiesText.toStdString();
    // The creator recorded in the document's own metadata.
    const QByteArray core = ZipArchive::readOne(document, "docProps/core.xml");
    // Takes the text between <dc:creator> and </dc:creator>; 12 is the length of "<dc:creator>".
    // Example: with the open tag at 100 and the close tag at 130, the text starts at 112 and is
    // 130 − 100 − 12 = 18 characters long.
    const QString creator = QString::fromUtf8(core.mid(core.indexOf("<dc:creator>") + 12,
                                                       core.indexOf("</dc:creator>") - core.indexOf("<dc:creator>") - 12));
    ASSERT_FALSE(creator.isEmpty());
    EXPECT_TRUE(propertiesText.contains("Author: " + creator)) << propertiesText.toStdString();

    const struct {
        int item;
        // An empty string means success is expected.
        const char *refusal; // empty: the document itself is printed
    } items[] = {{0, ""},
                 {-1, ""},
                 {7, ""},
                 {2, "Comments cannot be printed by the document engine"},
                 {3, "Styles cannot be printed by the document engine"},
                 {4, "AutoTextEntries cannot be printed by the document engine"},
                 {5, "KeyAssignments cannot be printed by the document engine"},
                 {6, "Envelope cannot be printed by the document engine"}};
    for (const auto &c : items) {
        SCOPED_TRACE(c.item);
        const QString pdf = folder.filePath(QString("item%1.pdf").arg(c.item));
        // Cleared each time so that a previous case's message cannot satisfy the check.
        error.clear();
        const bool printed = documentEngine->exportPdf(pdf, c.item, &error);
        // A non-empty refusal means the export must fail with exactly that message and write no
        // PDF.
        if (*c.refusal) {
            EXPECT_FALSE(printed);
            EXPECT_EQ(error, QString(c.refusal));
            EXPECT_FALSE(QFile::exists(pdf));
        } else {
            ASSERT_TRUE(printed) << error.toStdString();
            EXPECT_GE(SimilarityRatio(documentWords, NormalisedWords(PdfText(pdf))), 0.98);
        }
    }
}
