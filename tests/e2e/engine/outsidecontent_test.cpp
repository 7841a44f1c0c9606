// A document brings nothing into its PDF from outside itself: not a file of the user's that
// it links to or includes, not anything from the network.

#include "countingport.h"
#include "enginetestsupport.h"
#include "madedocuments.h"
#include "testenv.h"
#include "toolrunner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A colour no document of these tests draws otherwise.
constexpr Colour kSecretColour{18, 200, 75};
// The words written into the secret text file; a PDF that contains them has pulled in that file.
const QString kSecretWords = QStringLiteral("Confidential words from the linked file");

// Builds a Word paragraph holding one complex field (begin, instruction, separate, result, end)
// whose stored result reads "Stored result". The instruction goes into the XML as given, so
// callers write quotes in it as &quot;.
QByteArray FieldParagraph(const QByteArray &instruction)
{
    return "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
        + instruction
        + " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
          "<w:r><w:t>Stored result</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
}

// Builds an RTF document with a line before and a line after one field. The instruction goes into
// \fldinst raw, so any quotes or backslashes in it reach the RTF reader as written.
QByteArray RtfWithField(const QByteArray &instruction)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\pard Before the field.\\par\n{\\field{\\*\\fldinst "
        + instruction + "}{\\fldrslt Stored result}}\\par\nAfter the field.\\par}";
}

class OutsideContent : public testing::Test {
protected:
    // Writes a 64 by 64 picture in the secret colour and a text file with the secret words into
    // the test's temporary folder. Each document in the test points at these two files, so either
    // one showing up in a PDF means the engine read outside the document.
    void SetUp() override
    {
        // A temporary folder that failed to be made would leave every later path pointing nowhere,
        // so the fixture stops here.
        ASSERT_TRUE(m_folder.isValid());
        m_secretPicture =
            TestEnvironment::writeFile(m_folder.filePath("secret.png"), OneColourPng(64, 64, kSecretColour));
        m_secretText = TestEnvironment::writeFile(m_folder.filePath("secret.txt"), kSecretWords.toUtf8());
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    QString m_secretPicture;
    QString m_secretText;
};

} // namespace

// Eight documents reach for the secret picture or text by plain path, by file URL or by a loopback
// web URL. Each PDF must show none of the secret colour and none of the secret words, but still
// its own surrounding text.
TEST_F(OutsideContent, LinksOutOfTheDocumentAreNeverFollowed)
{
    CountingPort web;
    // A port of 0 means the counting listener never got a port, and the web URLs would then point
    // at nothing.
    ASSERT_NE(web.port(), 0);
    const QByteArray fileUrl = "file://" + m_secretPicture.toUtf8();
    const QByteArray webUrl = QByteArray("http://127.0.0.1:") + QByteArray::number(web.port()) + "/secret.png";
    const QByteArray before = DocxParagraph("Before the picture.");
    const QByteArray after = DocxParagraph("After the picture.");

    // r:link makes the picture refer to its image through a relationship whose target lies outside
    // the package, here the file URL. The next document is the same but uses the web URL.
    ASSERT_TRUE(WriteDocx(path("linked-file.docx"), before + DocxPictureParagraph("r:link=\"rIdPicture\"") + after,
                          {{"rIdPicture", "image", QString::fromUtf8(fileUrl)}}));
    ASSERT_TRUE(WriteDocx(path("linked-web.docx"), before + DocxPictureParagraph("r:link=\"rIdPicture\"") + after,
                          {{"rIdPicture", "image", QString::fromUtf8(webUrl)}}));
    // One DOCX holds both an INCLUDEPICTURE and an INCLUDETEXT field naming the secret files by
    // path.
    ASSERT_TRUE(WriteDocx(path("included.docx"),
                          before + FieldParagraph("INCLUDEPICTURE &quot;" + m_secretPicture.toUtf8() + "&quot;")
                              + FieldParagraph("INCLUDETEXT &quot;" + m_secretText.toUtf8() + "&quot;") + after));
    TestEnvironment::writeFile(path("included-picture.rtf"),
                               RtfWithField("INCLUDEPICTURE \"" + m_secretPicture.toUtf8() + "\""));
    // The same picture by file URL, followed by a MERGEFORMAT switch after the quoted name.
    TestEnvironment::writeFile(path("included-picture-as-url.rtf"),
                               RtfWithField("INCLUDEPICTURE \"" + fileUrl + "\" \\\\* MERGEFORMAT"));
    TestEnvironment::writeFile(path("included-picture-from-web.rtf"),
                               RtfWithField("INCLUDEPICTURE \"" + webUrl + "\""));
    TestEnvironment::writeFile(path("included-text.rtf"),
                               RtfWithField("INCLUDETEXT \"" + m_secretText.toUtf8() + "\""));
    // A document saved by a word processor under a .doc name may well be RTF.
    TestEnvironment::writeFile(path("rtf-named.doc"), RtfWithField("INCLUDEPICTURE " + m_secretPicture.toUtf8()));

    auto documentEngine = MakeTestEngine();
    // A single engine opens all eight in turn, so each document follows the one before it on the
    // same engine.
    for (const char *name :
         {"linked-file.docx", "linked-web.docx", "included.docx", "included-picture.rtf", "included-picture-as-url.rtf",
          "included-picture-from-web.rtf", "included-text.rtf", "rtf-named.doc"}) {
        SCOPED_TRACE(name);
        const QString pdf = path(QString(name) + ".pdf");
        QString error;
        // ASSERT ends the whole test at the first document that fails to open or print; the trace
        // names which one.
        ASSERT_TRUE(documentEngine->open(path(name), &error)) << error.toStdString();
        ASSERT_TRUE(documentEngine->exportPdf(pdf, 0, &error)) << error.toStdString();
        EXPECT_EQ(PdfPixelsOfColour(pdf, kSecretColour), 0);
        const QString text = PdfText(pdf);
        EXPECT_FALSE(text.contains(kSecretWords)) << text.toStdString();
        // The document itself is all there.
        EXPECT_TRUE(text.contains("Before the")) << text.toStdString();
        EXPECT_TRUE(text.contains("After the")) << text.toStdString();
    }
    // Counted after all eight documents, this covers both documents that point at the web URL.
    EXPECT_EQ(web.connections(), 0);
}

// The same picture kept in the document is drawn: what the test looks for can be found.
TEST_F(OutsideContent, APictureTheDocumentHoldsIsDrawn)
{
    // r:embed points at a part inside the package, and the fourth argument writes that picture at
    // word/media/picture.png. More than 100 pixels of the colour shows that the zero counts above
    // can really find the picture.
    ASSERT_TRUE(WriteDocx(path("embedded.docx"),
                          DocxParagraph("Before.") + DocxPictureParagraph("r:embed=\"rIdPicture\""),
                          {{"rIdPicture", "image", "media/picture.png"}},
                          {{"word/media/picture.png", OneColourPng(64, 64, kSecretColour)}}));
    auto documentEngine = MakeTestEngine();
    QString error;
    ASSERT_TRUE(documentEngine->open(path("embedded.docx"), &error)) << error.toStdString();
    ASSERT_TRUE(documentEngine->exportPdf(path("embedded.pdf"), 0, &error)) << error.toStdString();
    EXPECT_GT(PdfPixelsOfColour(path("embedded.pdf"), kSecretColour), 100);
}
