// A document brings nothing into its PDF from outside itself: not a file of the user's that
// it links to or includes, not anything from the network.

#include "documenttext.h"
#include "enginetestsupport.h"
#include "madedocuments.h"
#include "testenv.h"
#include "toolrunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A colour no document of these tests draws otherwise.
constexpr Colour kSecretColour{18, 200, 75};
const QString kSecretWords = QStringLiteral("Confidential words from the linked file");

// A port on this machine that counts who connects to it.
class CountingPort {
public:
    CountingPort()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) == 0 && ::listen(m_socket, 8) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd watch{m_socket, POLLIN, 0};
                if (::poll(&watch, 1, 50) > 0) {
                    const int client = ::accept(m_socket, nullptr, nullptr);
                    if (client >= 0) {
                        ++m_connections;
                        ::close(client);
                    }
                }
            }
        });
    }
    ~CountingPort()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

QByteArray PictureRun(const QByteArray &blipAttribute)
{
    return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"1828800\" cy=\"1828800\"/><wp:docPr id=\"1\" "
           "name=\"Picture\"/>"
           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:nvPicPr><pic:cNvPr id=\"1\" name=\"picture.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
        + blipAttribute
        + "/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
          "<a:ext cx=\"1828800\" cy=\"1828800\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
          "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

QByteArray Paragraph(const QByteArray &text)
{
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

QByteArray FieldParagraph(const QByteArray &instruction)
{
    return "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
        + instruction
        + " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
          "<w:r><w:t>Stored result</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
}

QByteArray RtfWithField(const QByteArray &instruction)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\pard Before the field.\\par\n{\\field{\\*\\fldinst "
        + instruction + "}{\\fldrslt Stored result}}\\par\nAfter the field.\\par}";
}

class OutsideContent : public testing::Test {
protected:
    void SetUp() override
    {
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

TEST_F(OutsideContent, LinksOutOfTheDocumentAreNeverFollowed)
{
    CountingPort web;
    ASSERT_NE(web.port(), 0);
    const QByteArray fileUrl = "file://" + m_secretPicture.toUtf8();
    const QByteArray webUrl = QByteArray("http://127.0.0.1:") + QByteArray::number(web.port()) + "/secret.png";
    const QByteArray before = Paragraph("Before the picture.");
    const QByteArray after = Paragraph("After the picture.");

    ASSERT_TRUE(WriteDocx(path("linked-file.docx"), before + PictureRun("r:link=\"rIdPicture\"") + after,
                          {{"rIdPicture", "image", QString::fromUtf8(fileUrl)}}));
    ASSERT_TRUE(WriteDocx(path("linked-web.docx"), before + PictureRun("r:link=\"rIdPicture\"") + after,
                          {{"rIdPicture", "image", QString::fromUtf8(webUrl)}}));
    ASSERT_TRUE(WriteDocx(path("included.docx"),
                          before + FieldParagraph("INCLUDEPICTURE &quot;" + m_secretPicture.toUtf8() + "&quot;")
                              + FieldParagraph("INCLUDETEXT &quot;" + m_secretText.toUtf8() + "&quot;") + after));
    TestEnvironment::writeFile(path("included-picture.rtf"),
                               RtfWithField("INCLUDEPICTURE \"" + m_secretPicture.toUtf8() + "\""));
    TestEnvironment::writeFile(path("included-picture-as-url.rtf"),
                               RtfWithField("INCLUDEPICTURE \"" + fileUrl + "\" \\\\* MERGEFORMAT"));
    TestEnvironment::writeFile(path("included-picture-from-web.rtf"),
                               RtfWithField("INCLUDEPICTURE \"" + webUrl + "\""));
    TestEnvironment::writeFile(path("included-text.rtf"),
                               RtfWithField("INCLUDETEXT \"" + m_secretText.toUtf8() + "\""));
    // A document saved by a word processor under a .doc name may well be RTF.
    TestEnvironment::writeFile(path("rtf-named.doc"), RtfWithField("INCLUDEPICTURE " + m_secretPicture.toUtf8()));

    auto documentEngine = MakeTestEngine();
    for (const char *name :
         {"linked-file.docx", "linked-web.docx", "included.docx", "included-picture.rtf", "included-picture-as-url.rtf",
          "included-picture-from-web.rtf", "included-text.rtf", "rtf-named.doc"}) {
        SCOPED_TRACE(name);
        const QString pdf = path(QString(name) + ".pdf");
        QString error;
        ASSERT_TRUE(documentEngine->open(path(name), &error)) << error.toStdString();
        ASSERT_TRUE(documentEngine->exportPdf(pdf, 0, &error)) << error.toStdString();
        EXPECT_EQ(PdfPixelsOfColour(pdf, kSecretColour), 0);
        const QString text = PdfText(pdf);
        EXPECT_FALSE(text.contains(kSecretWords)) << text.toStdString();
        // The document itself is all there.
        EXPECT_TRUE(text.contains("Before the")) << text.toStdString();
        EXPECT_TRUE(text.contains("After the")) << text.toStdString();
    }
    EXPECT_EQ(web.connections(), 0);
}

// The same picture kept in the document is drawn: what the test looks for can be found.
TEST_F(OutsideContent, APictureTheDocumentHoldsIsDrawn)
{
    ASSERT_TRUE(WriteDocx(path("embedded.docx"), Paragraph("Before.") + PictureRun("r:embed=\"rIdPicture\""),
                          {{"rIdPicture", "image", "media/picture.png"}},
                          {{"word/media/picture.png", OneColourPng(64, 64, kSecretColour)}}));
    auto documentEngine = MakeTestEngine();
    QString error;
    ASSERT_TRUE(documentEngine->open(path("embedded.docx"), &error)) << error.toStdString();
    ASSERT_TRUE(documentEngine->exportPdf(path("embedded.pdf"), 0, &error)) << error.toStdString();
    EXPECT_GT(PdfPixelsOfColour(path("embedded.pdf"), kSecretColour), 100);
}
