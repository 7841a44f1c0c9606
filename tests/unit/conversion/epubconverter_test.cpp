// The ePub converter's run: the line in which it names the way it made the book reaches the
// run log beside the book's path. A script stands in for the converter here, saying what
// the real one says; the end-to-end suites run the real one.
#include "base/conversion/epubconverter.h"
#include "base/platform/programfile.h"
#include "base/runlog/runlog.h"
#include "testenv.h"
#include "base/workfolder/workfolder.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>

#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(BookPathLine, IsTheConvertersPathLineWhereverItStands)
{
    const struct {
        QByteArray errors;
        QString line;
    } cases[] = {
        {"ebook: path: structure (tagged PDF, 42 headings)\n", "ebook: path: structure (tagged PDF, 42 headings)"},
        {"Syntax Warning: odd font\nebook: path: calibre (no structure tree)\r\n", "ebook: path: calibre (no structure tree)"},
        {"ebook: path: calibre (no structure tree)\nebook: ebook-convert failed: no text\n",
         "ebook: path: calibre (no structure tree)"},
        {"ebook: the PDF cannot be read: truncated\n", ""},
        {"ebook: path: \n", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BookPathLine(c.errors), c.line) << c.errors.toStdString();
}

class EpubConverterRun : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid() && m_work.isValid());
        m_previousProgramFolder = platform::ProgramFolder();
        platform::SetProgramFolder(m_program.path());
        WorkFolder.set(m_work.path() + "/");
        TestEnvironment::writeFile(m_work.filePath("tmp.pdf"), "%PDF-1.4\n");
    }
    void TearDown() override
    {
        platform::SetProgramFolder(m_previousProgramFolder);
        WorkFolder.set(QString());
    }

    // The converter: a script that says `said` on standard error and ends with `code`,
    // writing the book when it succeeds.
    void converterSays(const QByteArray &said, int code)
    {
        const QString script = TestEnvironment::writeFile(
            m_program.filePath("ebook"), "#!/bin/sh\nprintf '%s' '" + said + "' >&2\n"
                                         + (code == 0 ? QByteArray("printf book > \"$2\"\n") : QByteArray())
                                         + "exit " + QByteArray::number(code) + "\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString runLog() const
    {
        return QString::fromUtf8(TestEnvironment::readFile(RunLogFilePath(m_work.path(), QDateTime::currentDateTime())));
    }

    QString book() const { return m_work.filePath("out/Report.epub"); }

    QTemporaryDir m_program;
    QTemporaryDir m_work;
    QString m_previousProgramFolder;
};

TEST_F(EpubConverterRun, TheRunLogNamesThePathThatMadeTheBook)
{
    QDir().mkpath(m_work.filePath("out"));
    converterSays("poppler: odd font\nebook: path: structure (tagged PDF, 7 headings)\n", 0);
    const EpubResult result = RunEpubConversion(m_work.path() + "/", book(), 30s, Cancellation());
    EXPECT_TRUE(result.succeeded) << result.reason.toStdString();
    EXPECT_EQ(result.bookPath, "ebook: path: structure (tagged PDF, 7 headings)");
    EXPECT_TRUE(runLog().contains("Orvalis:-ebook: path: structure (tagged PDF, 7 headings) for " + book()))
        << runLog().toStdString();
    EXPECT_FALSE(runLog().contains("odd font"));
}

TEST_F(EpubConverterRun, AFailureKeepsItsReasonAndTheConvertersOwnLineIsLogged)
{
    converterSays("ebook: path: calibre (no structure tree)\nebook: ebook-convert failed: no text\n", 1);
    const EpubResult result = RunEpubConversion(m_work.path() + "/", book(), 30s, Cancellation());
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.reason, "the ePub converter failed (exit code 1): ebook-convert failed: no text");
    EXPECT_EQ(result.bookPath, "ebook: path: calibre (no structure tree)");
    EXPECT_TRUE(runLog().contains("Orvalis:-ebook: path: calibre (no structure tree) for " + book()));
    EXPECT_TRUE(runLog().contains("Orvalis:-ebook: ebook-convert failed: no text for " + book())) << runLog().toStdString();
    EXPECT_FALSE(QFileInfo::exists(book()));
}

// The converter's last words reach the caller's message (a row's status, the command
// line's standard error), not only its exit code.
TEST_F(EpubConverterRun, TheReasonCarriesTheConvertersLastWords)
{
    const struct {
        QByteArray said;
        int code;
        QString reason;
    } cases[] = {
        {"ebook: the book cannot be written in /books: Permission denied\n", 1,
         "the ePub converter failed (exit code 1): the book cannot be written in /books: Permission denied"},
        {"ebook: the book cannot be named /books/Report.epub: No space left on device\n", 1,
         "the ePub converter failed (exit code 1): the book cannot be named /books/Report.epub: No space left on device"},
        // A converter that dies before it can say why in its own words.
        {"Traceback (most recent call last):\nMemoryError\n\n", 3, "the ePub converter failed (exit code 3): MemoryError"},
        {"", 1, "the ePub converter failed (exit code 1)"},
    };
    for (const auto &c : cases) {
        converterSays(c.said, c.code);
        const EpubResult result = RunEpubConversion(m_work.path() + "/", book(), 30s, Cancellation());
        EXPECT_FALSE(result.succeeded);
        EXPECT_EQ(result.reason, c.reason) << c.said.toStdString();
    }
    EXPECT_TRUE(runLog().contains("Orvalis:-ebook: the book cannot be written in /books: Permission denied for " + book()))
        << runLog().toStdString();
}

// A batch run's Cancel ends the converters still making its books at once (the running ones
// and those queued behind them), and only its own: another run's book goes on.
TEST_F(EpubConverterRun, ARunsStopEndsItsOwnConvertersAtOnce)
{
    // A converter that takes a minute before it writes the book.
    const QString script =
        TestEnvironment::writeFile(m_program.filePath("ebook"), "#!/bin/sh\nsleep 60\nprintf book > \"$2\"\nexit 0\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(m_work.filePath("out"));

    struct Outcomes {
        QMutex mutex;
        QWaitCondition reported;
        QMap<QString, EpubResult> results;
    };
    auto outcomes = std::make_shared<Outcomes>();
    const EpubDone done = [outcomes](const EpubResult &result) {
        QMutexLocker lock(&outcomes->mutex);
        outcomes->results.insert(QFileInfo(result.epubPath).completeBaseName(), result);
        outcomes->reported.wakeAll();
    };
    auto cancelled = std::make_shared<Cancellation>();
    auto other = std::make_shared<Cancellation>();
    // Two run at once: the third of the cancelled run waits in the queue, the other run's behind it.
    for (const char *name : {"first", "second", "third"})
        ASSERT_TRUE(StartEpubConversion(name, m_work.path() + "/",
                                        m_work.filePath(QStringLiteral("out/%1.epub").arg(name)), 600s, done, nullptr,
                                        cancelled));
    ASSERT_TRUE(StartEpubConversion("other", m_work.path() + "/", m_work.filePath("out/other.epub"), 600s, done,
                                    nullptr, other));
    QThread::msleep(300);

    QElapsedTimer clock;
    clock.start();
    cancelled->request();
    {
        QMutexLocker lock(&outcomes->mutex);
        while (outcomes->results.size() < 3 && !clock.hasExpired(10000))
            outcomes->reported.wait(&outcomes->mutex, QDeadlineTimer(100));
    }
    const qint64 took = clock.elapsed();
    EXPECT_LT(took, 3000) << "the stopped converters were waited for";
    for (const char *name : {"first", "second", "third"}) {
        QMutexLocker lock(&outcomes->mutex);
        ASSERT_TRUE(outcomes->results.contains(name)) << name;
        EXPECT_FALSE(outcomes->results[name].succeeded) << name;
        EXPECT_EQ(outcomes->results[name].reason, "the ePub converter was stopped") << name;
        EXPECT_FALSE(QFileInfo::exists(m_work.filePath(QStringLiteral("out/%1.epub").arg(name)))) << name;
    }
    QThread::msleep(300);
    {
        QMutexLocker lock(&outcomes->mutex);
        EXPECT_FALSE(outcomes->results.contains("other")) << "another run's converter was ended";
    }
    // The program's end ends it too.
    EXPECT_TRUE(StopEpubConversions());
    QMutexLocker lock(&outcomes->mutex);
    EXPECT_EQ(outcomes->results.value("other").reason, "the ePub converter was stopped");
}

// The converter is told the bound and keeps it itself, so it can say that it ran out of time
// and tidy up; the bound is one argument that no value can be taken for.
TEST(EpubConverterArguments, ThePdfTheBookAndTheTimeLimit)
{
    EXPECT_EQ(EpubConverterArguments("/work/book-1.pdf", "/out/--version.epub", 600s),
              (QStringList{"/work/book-1.pdf", "/out/--version.epub", "--no-default-epub-cover", "--time-limit=600"}));
    // A relative output folder named like an option is still a path.
    EXPECT_EQ(EpubConverterArguments("/work/book-1.pdf", "--time-limit=1/a.epub", 600s).value(1),
              QDir::current().absoluteFilePath("--time-limit=1/a.epub"));
}

} // namespace
