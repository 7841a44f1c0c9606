// Every document of the shared corpus goes through one engine process and comes out as a
// PDF holding the document's words.

#include "corpusdocuments.h"
#include "documenttext.h"
#include "enginetestsupport.h"
#include "testenv.h"
#include "toolrunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Renders a document and answers the PDF's words; empty (with a test failure) when it fails.
QStringList renderWords(engine::DocumentEngine &documentEngine, const QString &document, const QString &pdf)
{
    QString error;
    EXPECT_TRUE(documentEngine.open(document, &error)) << error.toStdString();
    EXPECT_TRUE(documentEngine.exportPdf(pdf, 0, &error)) << error.toStdString();
    EXPECT_TRUE(documentEngine.close(&error)) << error.toStdString();
    EXPECT_GE(PdfPageCount(pdf), 1);
    return NormalisedWords(PdfText(pdf));
}

QString readText(const QString &path)
{
    return QString::fromUtf8(TestEnvironment::readFile(path));
}

} // namespace

TEST(EngineCorpus, EveryDocumentRendersItsWordsInOneEngineProcess)
{
    QTemporaryDir out;
    auto documentEngine = MakeTestEngine();
    qint64 enginePid = 0;
    int index = 0;
    for (const CorpusDocument &c : CorpusDocuments()) {
        SCOPED_TRACE(c.path.toStdString());
        const QString document = CorpusFile(c.path);
        const QStringList actual = renderWords(*documentEngine, document, out.filePath(QString("%1.pdf").arg(++index)));
        const QStringList expected = ExpectedCorpusWords(c, QStringLiteral(ORVALIS_CORPUS_DIR));
        if (c.expected == CorpusDocument::Expected::DocxXml) {
            // A page adds list bullets and footnote numbers to a DOCX's own words.
            EXPECT_DOUBLE_EQ(Coverage(expected, actual), 1.0)
                << "expected: " << expected.join(' ').toStdString() << "\nrendered: " << actual.join(' ').toStdString();
        } else {
            EXPECT_FALSE(expected.isEmpty());
            EXPECT_GE(SimilarityRatio(expected, actual), 0.98) << actual.join(' ').toStdString();
        }
        if (enginePid == 0)
            enginePid = documentEngine->processId();
        EXPECT_EQ(documentEngine->processId(), enginePid) << "the engine was restarted";
    }
    EXPECT_NE(enginePid, 0);
}

// A Word template opens as a document holding the template's content.
TEST(EngineCorpus, TemplateRendersItsContent)
{
    QTemporaryDir folder;
    const QString dot = folder.filePath("raw_text.dot");
    ASSERT_TRUE(QFile::copy(CorpusFile("textract/doc/raw_text.doc"), dot));
    auto documentEngine = MakeTestEngine();
    const QStringList actual = renderWords(*documentEngine, dot, folder.filePath("dot.pdf"));
    EXPECT_GE(SimilarityRatio(NormalisedWords(readText(CorpusFile("textract/doc/raw_text.txt"))), actual), 0.98);
}

// Plain text is read as text in whatever it looks like, and in the code page it was written in.
TEST(EngineCorpus, PlainTextLoadsAsText)
{
    struct TextCase {
        const char *name;
        QByteArray bytes;
        QString expected;
    };
    const TextCase cases[] = {
        {"windows-1252", QByteArray("Caf\xE9 cr\xE8me br\xFBl\xE9" "e costs \x80" "5 \x93today\x94\r\n"),
         QString::fromUtf8("Café crème brûlée costs €5 “today”")},
        {"utf-8", QByteArray("Stra\xC3\x9F" "e und \xC3\x9C" "ber \xE2\x82\xAC\n"), QString::fromUtf8("Straße und Über €")},
        {"utf-16", QByteArray("\xFF\xFE" "h\0i\0 \0\xE9\0", 10), QString::fromUtf8("hi é")},
        {"looks-like-rtf", QByteArray("{\\rtf1 plain words here}\n"), QString("rtf1 plain words here")},
        {"looks-like-html", QByteArray("<html><body><h1>Heading</h1><p>para</p></body></html>\n"),
         QString("html body h1 heading h1 p para p body html")},
        {"looks-like-zip", QByteArray("PK\x03\x04 is how this note starts\n"), QString("pk is how this note starts")},
    };
    QTemporaryDir folder;
    auto documentEngine = MakeTestEngine();
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = TestEnvironment::writeFile(folder.filePath(QString(c.name) + ".txt"), c.bytes);
        const QStringList actual = renderWords(*documentEngine, path, folder.filePath(QString(c.name) + ".pdf"));
        EXPECT_EQ(actual, NormalisedWords(c.expected));
    }
}
