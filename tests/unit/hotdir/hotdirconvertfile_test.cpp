#include "base/hotdir/hotdirconvertfile.h"
#include "base/hotdir/hotdiroutputnames.h"
#include "base/hotdir/tfilelogs.h"

#include "base/conversion/printerhandshake.h"
#include "base/lang/languagestrings.h"
#include "testenv.h"

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(HotdirOutputNames, SameBaseNameFromAnotherSourceGetsAFreeName)
{
    QTemporaryDir out;
    const QString report = out.path() + QStringLiteral("/report.epub");
    HotdirOutputNames names;
    EXPECT_EQ(names.claim(report, QStringLiteral("/in/a/report.docx")), report);
    // The same source converted again replaces its own book.
    EXPECT_EQ(names.claim(report, QStringLiteral("/in/a/report.docx")), report);
    const QString second = out.path() + QStringLiteral("/report (2).epub");
    EXPECT_EQ(names.claim(report, QStringLiteral("/in/b/report.docx")), second);
    EXPECT_EQ(names.claim(report, QStringLiteral("/in/b/report.docx")), second);
    // A name taken by a file on disk is skipped too.
    TestEnvironment::writeFile(out.path() + QStringLiteral("/report (3).epub"), "old");
    EXPECT_EQ(names.claim(report, QStringLiteral("/in/c/report.doc")), out.path() + QStringLiteral("/report (4).epub"));
}

// A conversion that answers as the real chain does, with a chosen outcome: the printer's
// part (the outcome) and the ePub converter's (epubDone, a written book).
struct ScriptedConversion {
    bool printed = true;
    bool bookMade = true;
    QStringList converted;

    PrintOutcome operator()(const QString &path, const ConversionHooks &hooks)
    {
        converted << path;
        PrintOutcome outcome;
        if (!printed)
            return outcome;
        outcome.end = PrintOutcome::End::Printed;
        EpubResult result;
        result.documentPath = path;
        result.epubPath = EpubPathFor(OutputFolder.get(), path);
        result.succeeded = bookMade;
        if (bookMade)
            TestEnvironment::writeFile(result.epubPath, "book");
        hooks.epubDone(result);
        return outcome;
    }
};

class HotdirConvertFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedStrings = Strings.table();
        Strings.table()[100] = QStringLiteral("%s: %s");
        Strings.table()[140] = QStringLiteral("Hot Directory");
        Strings.table()[149] = QStringLiteral("Processed file: ");
        Strings.table()[150] = QStringLiteral("Converting: ");
        settings.outputFolder = dir.path() + QStringLiteral("/out");
        settings.logFolder = dir.path() + QStringLiteral("/log");
        QDir().mkpath(settings.outputFolder);
    }

    void TearDown() override { Strings.table() = savedStrings; }

    HotdirFileHooks hooks()
    {
        HotdirFileHooks h;
        h.stableSize.sleep = [](std::chrono::milliseconds) {};
        h.convert = [this](const QString &path, const Cancellation &, const ConversionHooks &ch) {
            return conversion(path, ch);
        };
        h.done = [this] {
            ++doneCount;
            busyAtDone = HotdirBusy;
        };
        h.status = [this](const QString &text) { statuses << text; };
        return h;
    }

    QString source(const QString &relative)
    {
        return TestEnvironment::writeFile(dir.path() + QStringLiteral("/in/") + relative, "document");
    }

    QString todaysLog() const
    {
        return QString::fromUtf8(
            TestEnvironment::readFile(TFileLogs::LogFilePath(settings.logFolder, QDate::currentDate())));
    }

    QStringList savedStrings;
    QTemporaryDir dir;
    HotdirFileSettings settings;
    HotdirOutputNames names;
    ScriptedConversion conversion;
    const Cancellation stop;
    int doneCount = 0;
    bool busyAtDone = false;
    QStringList statuses;
};

TEST_F(HotdirConvertFileTest, ConvertsLogsAndReportsDone)
{
    const QString path = source(QStringLiteral("report.docx"));
    HotdirConvertFile(QStringLiteral("report.docx"), path, settings, names, stop, hooks());
    EXPECT_EQ(conversion.converted, QStringList{path});
    EXPECT_EQ(OutputFolder.get(), settings.outputFolder);
    EXPECT_EQ(doneCount, 1);
    EXPECT_TRUE(busyAtDone);
    EXPECT_TRUE(QFileInfo::exists(path)); // deletion is off
    EXPECT_TRUE(todaysLog().endsWith(QStringLiteral("]  Hot Directory: Processed file: report.docx\r\n")));
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Converting: report.docx")});
}

TEST_F(HotdirConvertFileTest, SourceIsDeletedOnlyWhenItsBookExists)
{
    settings.deleteSource = true;
    struct Case {
        bool printed;
        bool bookMade;
        bool deleted;
    } cases[] = {{true, true, true}, {true, false, false}, {false, false, false}};
    for (const Case &c : cases) {
        conversion.printed = c.printed;
        conversion.bookMade = c.bookMade;
        const QString path = source(QStringLiteral("doc%1%2.doc").arg(c.printed).arg(c.bookMade));
        HotdirConvertFile(QFileInfo(path).fileName(), path, settings, names, stop, hooks());
        EXPECT_EQ(!QFileInfo::exists(path), c.deleted) << c.printed << c.bookMade;
    }
    EXPECT_EQ(doneCount, 3);
}

TEST_F(HotdirConvertFileTest, AVanishedFileOnlyEndsItsTurn)
{
    HotdirConvertFile(QStringLiteral("gone.doc"), dir.path() + QStringLiteral("/in/gone.doc"), settings, names, stop, hooks());
    EXPECT_TRUE(conversion.converted.isEmpty());
    EXPECT_EQ(doneCount, 1);
    EXPECT_FALSE(QFileInfo::exists(TFileLogs::LogFilePath(settings.logFolder, QDate::currentDate())));
}

TEST_F(HotdirConvertFileTest, UnwritableLogEndsTheTurnAndKeepsTheSource)
{
    settings.deleteSource = true;
    settings.logFolder = TestEnvironment::writeFile(dir.path() + QStringLiteral("/notafolder"), "x");
    const QString path = source(QStringLiteral("a.doc"));
    HotdirConvertFile(QStringLiteral("a.doc"), path, settings, names, stop, hooks());
    EXPECT_EQ(doneCount, 1);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(HotdirConvertFileTest, ErrorsStillReportDone)
{
    HotdirFileHooks h = hooks();
    h.convert = [](const QString &, const Cancellation &, const ConversionHooks &) -> PrintOutcome { throw std::runtime_error("engine gone"); };
    HotdirConvertFile(QStringLiteral("a.doc"), source(QStringLiteral("a.doc")), settings, names, stop, h);
    EXPECT_EQ(doneCount, 1);
}

TEST_F(HotdirConvertFileTest, SameBaseNameInAnotherSubfolderGetsItsOwnBook)
{
    const QString first = source(QStringLiteral("a/report.docx"));
    const QString second = source(QStringLiteral("b/report.docx"));
    HotdirConvertFile(QStringLiteral("report.docx"), first, settings, names, stop, hooks());
    HotdirConvertFile(QStringLiteral("report.docx"), second, settings, names, stop, hooks());
    ASSERT_EQ(conversion.converted.size(), 2);
    EXPECT_EQ(conversion.converted[0], first);
    // The second one is converted from a copy carrying the free name; the copy is gone after.
    EXPECT_EQ(QFileInfo(conversion.converted[1]).fileName(), QStringLiteral("report (2).docx"));
    EXPECT_FALSE(QFileInfo::exists(conversion.converted[1]));
    EXPECT_TRUE(QFileInfo::exists(settings.outputFolder + QStringLiteral("/report.epub")));
    EXPECT_TRUE(QFileInfo::exists(settings.outputFolder + QStringLiteral("/report (2).epub")));
    EXPECT_TRUE(todaysLog().contains(QStringLiteral("report (2).epub")));
}

} // namespace
