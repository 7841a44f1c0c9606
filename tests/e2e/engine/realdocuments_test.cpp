// Documents as people have them: with comments, tracked changes, a main part of another name,
// from Word 2, or protected by a password. The engine opens whatever LibreOffice opens and
// prints the document as it reads with every change accepted; what it cannot open, it says why.

#include "documenttext.h"
#include "enginetestsupport.h"
#include "madedocuments.h"
#include "taggedexport.h"
#include "testenv.h"
#include "toolrunner.h"
#include "zipfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The opening of a flat OpenDocument text, up to the opening office:text. A body placed between
// this and kFlatEnd must be made of text elements such as text:p. The dc namespace is there for
// the comment's author and date.
const QByteArray kFlatStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>";
// Closes office:text, office:body and office:document, in that order.
const QByteArray kFlatEnd = "</office:text></office:body></office:document>";

// The comment sits between "has a " and "commented word.". If its text were printed in place, the
// expected sentence would be split. Its content is one made-up word, so the test can look for it
// as a single token.
const QByteArray kCommentedBody =
    "<text:p>The first paragraph has a <office:annotation><dc:creator>Ann</dc:creator>"
    "<dc:date>2024-01-01T00:00:00</dc:date><text:p>remarkofthereviewer</text:p></office:annotation>"
    "commented word.</text:p><text:p>The second paragraph closes it.</text:p>";

// LibreOffice's own conversion of a flat document of the test's into `format` (docx, doc).
QString Converted(const QString &folder, const QString &name, const QByteArray &flatBody, const QString &format)
{
    // Writes name.fodt into the folder. The conversion goes to a subfolder named after the format,
    // for example folder/docx. The converted file's path is what the callers open.
    const QString flat = TestEnvironment::writeFile(QDir(folder).filePath(name + ".fodt"), kFlatStart + flatBody + kFlatEnd);
    return ConvertWithLibreOffice(flat, QDir(folder).filePath(format), format, format);
}

// The words of the document's PDF as the engine prints it; empty with a failure when it cannot.
QString PrintedText(engine::DocumentEngine &documentEngine, const QString &document, const QString &folder)
{
    QString error;
    if (!documentEngine.open(document, &error)) {
        // ADD_FAILURE does not end the test, so a loop over formats goes on to the next one. The
        // caller gets an empty text and its own checks fail too.
        ADD_FAILURE() << QFileInfo(document).fileName().toStdString() << ": " << error.toStdString();
        return {};
    }
    // The PDF takes the document's base name, so "commented.docx" prints to
    // "commented-printed.pdf".
    const QString pdf = QDir(folder).filePath(QFileInfo(document).completeBaseName() + "-printed.pdf");
    if (!documentEngine.exportPdf(pdf, 0, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    // simplified() turns line breaks and runs of spaces into single spaces, so a sentence that
    // wraps across PDF lines still matches contains().
    return PdfText(pdf).simplified();
}

// A DOCX whose body holds a tracked insertion, deletion and move (as Word writes them).
const QByteArray kTrackedBody =
    "<w:p><w:r><w:t xml:space=\"preserve\">Kept words </w:t></w:r>"
    "<w:del w:id=\"1\" w:author=\"Ann\" w:date=\"2024-01-01T00:00:00Z\"><w:r><w:delText xml:space=\"preserve\">"
    "deletedwordone </w:delText></w:r></w:del>"
    "<w:ins w:id=\"2\" w:author=\"Ann\" w:date=\"2024-01-01T00:00:00Z\"><w:r><w:t xml:space=\"preserve\">"
    "insertedwordtwo </w:t></w:r></w:ins><w:r><w:t>stay.</w:t></w:r></w:p>"
    "<w:p><w:moveFrom w:id=\"3\" w:author=\"Ann\" w:date=\"2024-01-01T00:00:00Z\"><w:r><w:t>movedwordthree</w:t></w:r>"
    "</w:moveFrom><w:r><w:t xml:space=\"preserve\"> closes the first part.</w:t></w:r></w:p>"
    "<w:p><w:r><w:t xml:space=\"preserve\">The end is </w:t></w:r><w:moveTo w:id=\"4\" w:author=\"Ann\" "
    "w:date=\"2024-01-01T00:00:00Z\"><w:r><w:t>movedwordthree</w:t></w:r></w:moveTo><w:r><w:t>.</w:t></w:r></w:p>";

} // namespace

TEST(EngineRealDocuments, ADocumentWithACommentPrintsItsTextWithoutTheComment)
{
    QTemporaryDir folder;
    auto documentEngine = MakeTestEngine();
    // The same engine prints the DOCX and then the DOC, so the second open also shows that the
    // first document did not hold the engine.
    for (const QString format : {"docx", "doc"}) {
        SCOPED_TRACE(format.toStdString());
        // Each format is converted from the same flat body, so both are expected to print the same
        // words.
        const QString text = PrintedText(*documentEngine, Converted(folder.path(), "commented", kCommentedBody, format),
                                         folder.path());
        EXPECT_TRUE(text.contains("The first paragraph has a commented word.")) << text.toStdString();
        EXPECT_TRUE(text.contains("The second paragraph closes it.")) << text.toStdString();
        EXPECT_FALSE(text.contains("remarkofthereviewer")) << text.toStdString();
    }
}

// The DOCX is written by hand and the DOC is LibreOffice's conversion of it. Both must print with
// the deletion gone, the insertion kept and the moved word only at its destination.
TEST(EngineRealDocuments, TrackedChangesArePrintedAccepted)
{
    QTemporaryDir folder;
    const QString docx = folder.filePath("tracked.docx");
    ASSERT_TRUE(WriteDocx(docx, kTrackedBody));
    // The user's bytes are kept before printing so the end of the test can show that accepting the
    // changes touched only the engine's copy.
    const QByteArray userBytes = TestEnvironment::readFile(docx);
    // The same changes in Word's binary format, as LibreOffice writes them.
    const QString doc = ConvertWithLibreOffice(docx, folder.filePath("doc"), "doc", "doc");

    auto documentEngine = MakeTestEngine();
    for (const QString &document : {docx, doc}) {
        SCOPED_TRACE(QFileInfo(document).fileName().toStdString());
        const QString text = PrintedText(*documentEngine, document, folder.path());
        EXPECT_TRUE(text.contains("Kept words insertedwordtwo stay.")) << text.toStdString();
        EXPECT_FALSE(text.contains("deletedwordone")) << text.toStdString();
        // A count of exactly 1 means the moveFrom copy was dropped and the moveTo copy was
        // printed. A count of 2 would mean the move was shown as a plain copy; 0 would mean it was
        // lost.
        EXPECT_EQ(text.count("movedwordthree"), 1) << text.toStdString();
        EXPECT_TRUE(text.contains("The end is movedwordthree.")) << text.toStdString();
    }
    // Only the engine's copy was changed.
    EXPECT_EQ(TestEnvironment::readFile(docx), userBytes);
}

// A package whose main part is word/main.xml rather than the usual name, and a Word 2 file from
// the corpus. Both are read only because the engine goes by what LibreOffice opens.
TEST(EngineRealDocuments, DocumentsLibreOfficeReadsOpen)
{
    QTemporaryDir folder;
    // The package's relationships name the main part; its name is the author's choice.
    const QByteArray contentTypes =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/main.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    // The officeDocument relationship is what names the main part; the Override above gives that
    // same part the main-document content type.
    const QByteArray relationships =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/main.xml\"/></Relationships>";
    const QByteArray body = "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                            "wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>Main part of another name</w:t>"
                            "</w:r></w:p></w:body></w:document>";
    const QString renamed = folder.filePath("renamed-main.docx");
    // Only these three members are in the zip, with no styles, settings or word/document.xml, so
    // the text can only come from word/main.xml.
    ASSERT_TRUE(WriteZip(renamed, {DeflatedMember("[Content_Types].xml", contentTypes),
                                   DeflatedMember("_rels/.rels", relationships), DeflatedMember("word/main.xml", body)}));

    auto documentEngine = MakeTestEngine();
    EXPECT_TRUE(PrintedText(*documentEngine, renamed, folder.path()).contains("Main part of another name"));
    // "PARTICIPANTS LIST" is text that this Word 2 corpus file holds.
    EXPECT_TRUE(PrintedText(*documentEngine, CorpusFile("poi/word2.doc"), folder.path()).contains("PARTICIPANTS LIST"));
}

TEST(EngineRealDocuments, AProtectedDocumentSaysSoAndTheEngineGoesOn)
{
    auto documentEngine = MakeTestEngine();
    // Corpus names are relative, and CorpusFile joins them to the corpus folder.
    for (const QString document : {"poi/bug53475-password-is-pass.docx", "poi/PasswordProtected.doc"}) {
        SCOPED_TRACE(document.toStdString());
        QString error;
        EXPECT_FALSE(documentEngine->open(CorpusFile(document), &error));
        // Comparing as std::string makes a failure show the engine's actual message next to the
        // one expected.
        EXPECT_EQ(error.toStdString(), "The document is protected by a password");
    }
    QTemporaryDir folder;
    // After both refusals, the same engine still opens and prints an ordinary DOCX with text.
    EXPECT_FALSE(PrintedText(*documentEngine, CorpusFile("textract/docx/raw_text.docx"), folder.path()).isEmpty());
}
