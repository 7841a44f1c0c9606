/*
 * Tests HotdirConvertFile, which takes one source from the input folder through to a book in the
 * output folder. The real printer and converter are replaced by ScriptedConversion through the
 * hooks. The fixture fills the global language table with the texts the expected log and status
 * lines are built from, and restores it after each test. It points the output and log folders into
 * a temporary directory and collects done calls, statuses and outcomes. HotdirOutputNames is
 * shared by every call within a test, so a later conversion's names depend on earlier ones.
 */
#include "base/hotdir/hotdirconvertfile.h"
#include "base/hotdir/hotdiroutputnames.h"
#include "base/hotdir/hotdirsource.h"
#include "base/hotdir/tfilelogs.h"

#include "base/conversion/printerhandshake.h"
#include "base/lang/languagestrings.h"
#include "base/runlog/runlog.h"
#include "testenv.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// True when there is an entry of any kind (a dangling link too) at the path.
bool EntryExists(const QString &path)
{
    // lstat looks at a link itself, so a dangling link counts as present here, whereas
    // QFileInfo::exists follows it and reports false.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Trace: the first claim gets gap.epub. Once that book is kept, the same source is sent to "gap
// (2).epub". It stays there until that name is kept too, after which "gap (3).epub" follows.
TEST(HotdirOutputNames, AKeptBookIsNeverWrittenAgain)
{
    QTemporaryDir out;
    const QString gap = out.path() + QStringLiteral("/gap.epub");
    const QString source = QStringLiteral("/in/gap.txt");
    HotdirOutputNames names;
    EXPECT_EQ(names.claim(gap, source), gap);
    names.keepBook(gap);
    const QString second = out.path() + QStringLiteral("/gap (2).epub");
    EXPECT_EQ(names.claim(gap, source), second);
    // Not kept (its source stayed): the next version writes it again.
    EXPECT_EQ(names.claim(gap, source), second);
    names.keepBook(second);
    EXPECT_EQ(names.claim(gap, source), out.path() + QStringLiteral("/gap (3).epub"));
}

// One source keeps reclaiming its own name. A different source with the same base name gets the
// next free number, and a name already used by a file on disk is skipped as well: (3) is taken, so
// (4) is returned.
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
    QString notPrintedReason; // the row status of a document that was not printed
    QString bookReason;       // the converter's reason when it made no book
    QStringList converted;
    QList<QByteArray> contents; // what each converted file held
    // Runs after the copy has been read, so it can change the source while the conversion is under
    // way.
    std::function<void()> whileConverting;

    // Path and contents are recorded before the outcome is decided. When not printed, end keeps
    // its default and epubDone is never called. When printed, epubDone always receives a result,
    // but a book file is written only when bookMade is set.
    PrintOutcome operator()(const QString &path, const ConversionHooks &hooks)
    {
        converted << path;
        contents << TestEnvironment::readFile(path);
        if (whileConverting)
            whileConverting();
        PrintOutcome outcome;
        if (!printed) {
            outcome.reason = notPrintedReason;
            return outcome;
        }
        outcome.end = PrintOutcome::End::Printed;
        EpubResult result;
        result.documentPath = path;
        // The book path is built from the global OutputFolder; ConvertsLogsAndReportsDone checks
        // that the call sets it from settings.
        result.epubPath = EpubPathFor(OutputFolder.get(), path);
        result.succeeded = bookMade;
        result.reason = bookMade ? QString() : bookReason;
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
        // The whole table is saved so that TearDown can restore it, because the table is global.
        savedStrings = Strings.table();
        Strings.table()[100] = QStringLiteral("%s: %s");
        Strings.table()[140] = QStringLiteral("Hot Directory");
        Strings.table()[141] = QStringLiteral("Failed: %s: %s");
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
        // A no-op sleep keeps stable-size waits from pausing the test.
        // AFileFoundAsItSettledIsNotWaitedForAgain replaces it to count the waits.
        h.stableSize.sleep = [](std::chrono::milliseconds) {};
        h.convert = [this](const QString &path, const Cancellation &, const ConversionHooks &ch) {
            return conversion(path, ch);
        };
        h.done = [this] {
            ++doneCount;
            // Captures HotdirBusy at the moment done is called; ConvertsLogsAndReportsDone expects
            // it still set then.
            busyAtDone = HotdirBusy;
        };
        h.status = [this](const QString &text) { statuses << text; };
        h.outcome = [this](bool converted) { outcomes << converted; };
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
    // Never cancelled, so no conversion is stopped early.
    const Cancellation stop;
    int doneCount = 0;
    bool busyAtDone = false;
    QStringList statuses;
    QList<bool> outcomes;
};

// The daily log tells a failure with its reason; only a made book is a processed file.
TEST_F(HotdirConvertFileTest, TheLogSaysFailedWithTheReasonAndOnlyABookIsProcessed)
{
    const struct {
        const char *name;
        bool printed;
        bool bookMade;
        QString reason;
        QString line;
    } cases[] = {
        {"good.docx", true, true, {}, QStringLiteral("Hot Directory: Processed file: good.docx")},
        {"broken.docx", false, false,
         QStringLiteral("Failed: the document could not be opened: The document is empty (0 bytes)"),
         QStringLiteral(
             "Hot Directory: Failed: broken.docx: the document could not be opened: The document is empty (0 bytes)")},
        {"told.docx", false, false, QStringLiteral("Failed: the PDF printer reported an error"),
         QStringLiteral("Hot Directory: Failed: told.docx: the PDF printer reported an error")},
        {"silent.docx",
         false,
         false,
         {},
         QStringLiteral("Hot Directory: Failed: silent.docx: the document gave no PDF")},
        {"nobook.docx", true, false, QStringLiteral("the ePub converter failed (exit code 1): calibre failed"),
         QStringLiteral("Hot Directory: Failed: nobook.docx: the ePub converter failed (exit code 1): calibre failed")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        conversion.printed = c.printed;
        conversion.bookMade = c.bookMade;
        // A printed case's reason belongs to the converter and an unprinted case's to the printer,
        // so each reason is set on the side that reports it.
        conversion.notPrintedReason = c.printed ? QString() : c.reason;
        conversion.bookReason = c.printed ? c.reason : QString();
        const QString name = QString::fromLatin1(c.name);
        HotdirConvertFile(name, source(name), settings, names, stop, hooks());
        EXPECT_TRUE(todaysLog().endsWith(QStringLiteral("]  ") + c.line + QStringLiteral("\r\n")))
            << todaysLog().toStdString();
        if (QLatin1String(c.name) != QLatin1String("good.docx")) {
            EXPECT_FALSE(todaysLog().contains(QStringLiteral("Processed file: ") + name));
        }
    }
    EXPECT_EQ(outcomes, (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(doneCount, 5);
}

// The conversion works on a copy carrying the source's file name, and that copy is gone
// afterwards. The source stays because deleteSource is off, and a single status line is sent.
TEST_F(HotdirConvertFileTest, ConvertsLogsAndReportsDone)
{
    const QString path = source(QStringLiteral("report.docx"));
    HotdirConvertFile(QStringLiteral("report.docx"), path, settings, names, stop, hooks());
    // A private copy of the source under its name, gone after the conversion.
    ASSERT_EQ(conversion.converted.size(), 1);
    EXPECT_NE(conversion.converted[0], path);
    EXPECT_EQ(QFileInfo(conversion.converted[0]).fileName(), QStringLiteral("report.docx"));
    EXPECT_EQ(conversion.contents, QList<QByteArray>{"document"});
    EXPECT_FALSE(QFileInfo::exists(conversion.converted[0]));
    EXPECT_EQ(OutputFolder.get(), settings.outputFolder);
    EXPECT_EQ(doneCount, 1);
    EXPECT_TRUE(busyAtDone);
    EXPECT_TRUE(QFileInfo::exists(path)); // deletion is off
    EXPECT_TRUE(todaysLog().endsWith(QStringLiteral("]  Hot Directory: Processed file: report.docx\r\n")));
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Converting: report.docx")});
}

// The dispatch saw the file settle: found as it was then, it is converted at once; written
// again since, its copy is waited for.
TEST_F(HotdirConvertFileTest, AFileFoundAsItSettledIsNotWaitedForAgain)
{
    const QString path = source(QStringLiteral("settled.txt"));
    const std::optional<HotdirSourceIdentity> settled = RegularFileIdentity(path);
    ASSERT_TRUE(settled);
    struct Case {
        QByteArray writtenSince; // empty: not written since
        bool waited;
    } cases[] = {{{}, false}, {"written again, longer", true}};
    for (const Case &c : cases) {
        if (!c.writtenSince.isEmpty())
            TestEnvironment::writeFile(path, c.writtenSince);
        int waits = 0;
        HotdirFileHooks h = hooks();
        h.stableSize.sleep = [&waits](std::chrono::milliseconds) { ++waits; };
        h.settledAs = settled;
        HotdirConvertFile(QStringLiteral("settled.txt"), path, settings, names, stop, h);
        EXPECT_EQ(waits > 0, c.waited) << c.writtenSince.constData();
        EXPECT_EQ(conversion.contents.last(), c.writtenSince.isEmpty() ? QByteArray("document") : c.writtenSince);
    }
    EXPECT_EQ(conversion.converted.size(), 2);
}

// Only a case that was printed and made a book deletes its source; a printed run without a book
// keeps it.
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

// A path with nothing at it is never converted and no log file is created, but done is still
// called once.
TEST_F(HotdirConvertFileTest, AVanishedFileOnlyEndsItsTurn)
{
    HotdirConvertFile(QStringLiteral("gone.doc"), dir.path() + QStringLiteral("/in/gone.doc"), settings, names, stop, hooks());
    EXPECT_TRUE(conversion.converted.isEmpty());
    EXPECT_EQ(doneCount, 1);
    EXPECT_FALSE(QFileInfo::exists(TFileLogs::LogFilePath(settings.logFolder, QDate::currentDate())));
}

// The log folder is a plain file, so the log cannot be written. The turn still ends with done, and
// the source is kept despite deleteSource.
TEST_F(HotdirConvertFileTest, UnwritableLogEndsTheTurnAndKeepsTheSource)
{
    settings.deleteSource = true;
    settings.logFolder = TestEnvironment::writeFile(dir.path() + QStringLiteral("/notafolder"), "x");
    const QString path = source(QStringLiteral("a.doc"));
    HotdirConvertFile(QStringLiteral("a.doc"), path, settings, names, stop, hooks());
    EXPECT_EQ(doneCount, 1);
    EXPECT_TRUE(QFileInfo::exists(path));
}

// The exception from convert does not escape the call, and done is still reported once.
TEST_F(HotdirConvertFileTest, ErrorsStillReportDone)
{
    HotdirFileHooks h = hooks();
    h.convert = [](const QString &, const Cancellation &, const ConversionHooks &) -> PrintOutcome { throw std::runtime_error("engine gone"); };
    HotdirConvertFile(QStringLiteral("a.doc"), source(QStringLiteral("a.doc")), settings, names, stop, h);
    EXPECT_EQ(doneCount, 1);
}

// A link, a dangling link, a FIFO and a file reached through a linked subfolder are each refused.
// The entry is left in place and "<path> refused: <reason>" appears in both the daily log and the
// run log. The private file is never converted or changed, and done is counted for all four.
TEST_F(HotdirConvertFileTest, NothingButARegularFileIsReadOrDeleted)
{
    settings.deleteSource = true;
    const QString secret = TestEnvironment::writeFile(dir.path() + QStringLiteral("/private/notes.txt"), "secret");
    const QString in = dir.path() + QStringLiteral("/in/");
    QDir().mkpath(in);
    settings.inputFolder = in;
    struct Case {
        const char *name;
        std::function<bool(const QString &)> make;
        const char *reason;
    } cases[] = {
        {"link.txt", [&](const QString &p) { return QFile::link(secret, p); }, "a symbolic link, not a regular file"},
        {"dangling.txt", [&](const QString &p) { return QFile::link(in + QStringLiteral("none.txt"), p); },
         "a symbolic link, not a regular file"},
        {"fifo.txt", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         "a FIFO, not a regular file"},
        // A subfolder that is a link to the private folder, which holds a file of that name.
        {"sub/notes.txt", [&](const QString &p) { return QFile::link(QFileInfo(secret).path(), QFileInfo(p).path()); },
         "reached through a linked folder, not a file of the folder"},
    };
    for (const Case &c : cases) {
        const QString path = in + QString::fromLatin1(c.name);
        ASSERT_TRUE(c.make(path)) << c.name;
        HotdirConvertFile(QFileInfo(path).fileName(), path, settings, names, stop, hooks());
        EXPECT_TRUE(EntryExists(path)) << c.name;
        const QString reason = QStringLiteral("%1 refused: %2").arg(path, QLatin1String(c.reason));
        EXPECT_TRUE(todaysLog().contains(reason)) << c.name << todaysLog().toStdString();
        const QString runLog = QString::fromUtf8(
            TestEnvironment::readFile(RunLogFilePath(RunLogWritingFolder(), QDateTime::currentDateTime())));
        EXPECT_TRUE(runLog.contains(reason)) << c.name;
    }
    EXPECT_TRUE(conversion.converted.isEmpty());
    EXPECT_EQ(TestEnvironment::readFile(secret), "secret");
    EXPECT_EQ(doneCount, 4);
}

TEST_F(HotdirConvertFileTest, ASourceWrittenWhileConvertedIsKept)
{
    settings.deleteSource = true;
    const QString path = source(QStringLiteral("gap.txt"));
    // Appending during the conversion leaves the source different from what was converted, so it
    // is not deleted.
    conversion.whileConverting = [&] {
        QFile more(path);
        ASSERT_TRUE(more.open(QIODevice::Append));
        more.write(" and more");
    };
    HotdirConvertFile(QStringLiteral("gap.txt"), path, settings, names, stop, hooks());
    EXPECT_EQ(TestEnvironment::readFile(path), "document and more");
    // Its next turn converts the version that stayed, and deletes it.
    conversion.whileConverting = nullptr;
    HotdirConvertFile(QStringLiteral("gap.txt"), path, settings, names, stop, hooks());
    EXPECT_FALSE(EntryExists(path));
    EXPECT_EQ(conversion.contents, (QList<QByteArray>{"document", "document and more"}));
    // The first book was not kept because its source stayed, so the second turn writes gap.epub
    // again and no numbered book appears.
    EXPECT_EQ(QDir(settings.outputFolder).entryList(QDir::Files), QStringList{QStringLiteral("gap.epub")});
}

// Each version's source is deleted, which keeps its book. The second version's copy is therefore
// renamed "gap (2).txt" and its book is "gap (2).epub".
TEST_F(HotdirConvertFileTest, AVersionAfterItsDeletedSourceGetsAFreeName)
{
    settings.deleteSource = true;
    const QString path = dir.path() + QStringLiteral("/in/gap.txt");
    for (const char *piece : {"piece 1", "piece 2"}) {
        TestEnvironment::writeFile(path, piece);
        HotdirConvertFile(QStringLiteral("gap.txt"), path, settings, names, stop, hooks());
        EXPECT_FALSE(EntryExists(path)) << piece;
    }
    EXPECT_EQ(conversion.contents, (QList<QByteArray>{"piece 1", "piece 2"}));
    EXPECT_EQ(QFileInfo(conversion.converted[1]).fileName(), QStringLiteral("gap (2).txt"));
    EXPECT_TRUE(QFileInfo::exists(settings.outputFolder + QStringLiteral("/gap.epub")));
    EXPECT_TRUE(QFileInfo::exists(settings.outputFolder + QStringLiteral("/gap (2).epub")));
}

// Two sources with the same base name in different subfolders: the second gets a copy named
// "report (2).docx" and the book "report (2).epub", and the log names that book.
TEST_F(HotdirConvertFileTest, SameBaseNameInAnotherSubfolderGetsItsOwnBook)
{
    const QString first = source(QStringLiteral("a/report.docx"));
    const QString second = source(QStringLiteral("b/report.docx"));
    HotdirConvertFile(QStringLiteral("report.docx"), first, settings, names, stop, hooks());
    HotdirConvertFile(QStringLiteral("report.docx"), second, settings, names, stop, hooks());
    ASSERT_EQ(conversion.converted.size(), 2);
    EXPECT_EQ(QFileInfo(conversion.converted[0]).fileName(), QStringLiteral("report.docx"));
    // The second one is converted from a copy carrying the free name; the copy is gone after.
    EXPECT_EQ(QFileInfo(conversion.converted[1]).fileName(), QStringLiteral("report (2).docx"));
    EXPECT_FALSE(QFileInfo::exists(conversion.converted[1]));
    EXPECT_TRUE(QFileInfo::exists(settings.outputFolder + QStringLiteral("/report.epub")));
    EXPECT_TRUE(QFileInfo::exists(settings.outputFolder + QStringLiteral("/report (2).epub")));
    EXPECT_TRUE(todaysLog().contains(QStringLiteral("report (2).epub")));
}

} // namespace
