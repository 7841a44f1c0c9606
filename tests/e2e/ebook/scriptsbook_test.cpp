// The structure path on text in several scripts and languages, exported as a tagged PDF by
// LibreOffice: Chinese and Japanese without blanks between their characters, Arabic in reading
// order and marked right-to-left, each passage in its own language, a letter-spaced word
// whole and a link broken across a line as one link; the book passes epubcheck.

#include "epubbook.h"
#include "taggedexport.h"
#include "testenv.h"
#include "toolrunner.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kEbook = QStringLiteral(ORVALIS_PROGRAM_DIR "/ebook");
const QString kFixture = QStringLiteral(ORVALIS_SOURCE_DIR "/tests/e2e/data/scripts.fodt");

// The fixture's paragraphs as written, blanks collapsed.
QStringList FixtureParagraphs()
{
    QXmlStreamReader reader(TestEnvironment::readFile(kFixture));
    QStringList paragraphs;
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.qualifiedName() == QLatin1String("text:p") && depth++ == 0)
            paragraphs << QString();
        else if (token == QXmlStreamReader::EndElement && reader.qualifiedName() == QLatin1String("text:p"))
            --depth;
        else if (token == QXmlStreamReader::Characters && depth > 0)
            paragraphs.back() += reader.text();
    }
    for (QString &paragraph : paragraphs)
        paragraph = paragraph.simplified();
    return paragraphs;
}

class ScriptsBook : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        root = std::make_unique<QTemporaryDir>();
        const QString pdf = ExportPdf(kFixture, root->filePath("tagged"), kTaggedExport);
        epub = root->filePath("scripts.epub");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LANG", "pt_BR.UTF-8"); // the document's language wins over the user's
        environment.remove("LC_ALL");
        run = RunTool(kEbook, {pdf, epub, "--no-default-epub-cover"}, 600, environment);
    }
    static void TearDownTestSuite() { root.reset(); }

    // The book's paragraphs in reading order.
    static QList<EpubBook::Element> Paragraphs(const EpubBook &book) { return book.elements("p"); }

    static std::unique_ptr<QTemporaryDir> root;
    static QString epub;
    static platform::RunResult run;
};

std::unique_ptr<QTemporaryDir> ScriptsBook::root;
QString ScriptsBook::epub;
platform::RunResult ScriptsBook::run;

TEST_F(ScriptsBook, EveryParagraphKeepsItsTextAsWritten)
{
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_TRUE(run.errors.contains("ebook: path: structure")) << run.errors.toStdString();
    const EpubBook book(epub);
    QStringList texts;
    for (const EpubBook::Element &p : Paragraphs(book))
        texts << ElementText(p.element);
    // No blank between Chinese or Japanese characters, nor across the Chinese line break; the
    // Arabic in reading order; the letter-spaced word whole.
    EXPECT_EQ(texts, FixtureParagraphs());
}

TEST_F(ScriptsBook, PassagesCarryTheirLanguageAndDirection)
{
    const EpubBook book(epub);
    ASSERT_TRUE(book.isComplete());
    EXPECT_EQ(book.metadata("language"), QStringList{"en-GB"});
    const QDomElement html = book.readingOrder().front().xml.documentElement();
    EXPECT_EQ(html.attribute("lang"), "en-GB");

    const QList<EpubBook::Element> paragraphs = Paragraphs(book);
    ASSERT_EQ(paragraphs.size(), 6);
    const struct {
        int paragraph;
        QString lang;
        QString dir;
    } cases[] = {
        {0, "", ""},         // the book's own language is not repeated
        {1, "zh-CN", ""},
        {2, "ja-JP", ""},
        {3, "ar-EG", "rtl"},
        {4, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paragraph);
        const QDomElement p = paragraphs[c.paragraph].element;
        EXPECT_EQ(p.attribute("lang"), c.lang);
        EXPECT_EQ(p.attribute("xml:lang"), c.lang);
        EXPECT_EQ(p.attribute("dir"), c.dir);
    }
    // The French passage inside the English paragraph.
    const QList<QDomElement> spans = Descendants(paragraphs[0].element, "span");
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].attribute("lang"), "fr-FR");
    EXPECT_EQ(ElementText(spans[0]), "bonjour tout le monde");
}

TEST_F(ScriptsBook, LinkBrokenAcrossALineIsOneLink)
{
    const EpubBook book(epub);
    const QList<EpubBook::Element> links = book.elements("a");
    QList<QDomElement> outside;
    for (const EpubBook::Element &link : links) {
        if (link.element.attribute("href").startsWith("https:"))
            outside << link.element;
    }
    ASSERT_EQ(outside.size(), 1);
    EXPECT_EQ(outside[0].attribute("href"), "https://example.org/a/long/address");
    EXPECT_EQ(ElementText(outside[0]), "a long link whose text runs on and breaks across the end of the line onto the next");
}

TEST_F(ScriptsBook, PassesEpubcheckWithoutErrorsOrWarnings)
{
    const platform::RunResult check = EpubCheck(epub);
    ASSERT_TRUE(check.finished());
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();
    EXPECT_TRUE((check.output + check.errors).contains("0 fatals / 0 errors / 0 warnings"))
        << check.output.toStdString() << check.errors.toStdString();
}

} // namespace
