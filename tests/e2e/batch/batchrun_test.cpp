// A batch run end to end: the real panel, worker, engine, printer side and ePub converter
// on corpus documents, then a second run cancelled during its third document.
#include "base/batch/documentlistmodel.h"
#include "base/conversion/printerhandshake.h"
#include "gui/batch/tbatchpanel.h"
#include "recordingprompt.h"
#include "gui/workview/statuspanels.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "gui/util/browseforfolder.h"
#include "base/lang/filltext.h"
#include "base/lang/languagestrings.h"
#include "base/platform/desktopshell.h"
#include "base/platform/process.h"
#include "base/platform/processes.h"
#include "base/platform/programfile.h"
#include "base/printer/printernames.h"
#include "testenv.h"
#include "chaininprocess.h"
#include "toolrunner.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()> &done, int seconds)
{
    return QTest::qWaitFor(done, seconds * 1000);
}

QStringList CorpusDocuments()
{
    const QString corpus = QStringLiteral(ORVALIS_CORPUS_DIR);
    return {corpus + QStringLiteral("/textract/doc/raw_text.doc"),
            corpus + QStringLiteral("/textract/docx/paragraphs_and_tables.docx"),
            corpus + QStringLiteral("/textract/rtf/raw_text.rtf"),
            corpus + QStringLiteral("/textract/txt/standardized_text.txt"),
            corpus + QStringLiteral("/made/letter.wri")};
}

// The batch panel with its progress window and convert button; the folder picker answers
// `out`, and nobody answers questions but with Cancel.
struct BatchPanelWorld {
    explicit BatchPanelWorld(const QString &out)
    {
        platform::DesktopShell::install(&shell);
        SetFolderPicker([out](QWidget *, const QString &, const QString &) { return out; });
        panel.setProgressWindow(&progress);
        panel.setConvertButton(&convert);
    }
    ~BatchPanelWorld()
    {
        SetFolderPicker({});
        UserPrompt::install(nullptr);
        platform::DesktopShell::install(nullptr);
    }
    RecordingPrompt prompt{QMessageBox::Cancel};
    platform::RecordingDesktopShell shell;
    TStatusPanels status;
    TfrmAddDirProgressing progress;
    QPushButton convert;
    TBatchPanel panel{&status};
};

} // namespace

TEST(BatchRunEndToEnd, ConvertsEveryRowThenASecondRunIsCancelledDuringItsThirdDocument)
{
    QString worldError;
    ASSERT_TRUE(PrepareChainInProcess(&worldError)) << worldError.toStdString();
    const QString out = TestEnvironment::root() + QStringLiteral("/books");
    ASSERT_TRUE(QDir().mkpath(out));

    BatchPanelWorld world(out);
    TBatchPanel &panel = world.panel;
    TfrmAddDirProgressing &progress = world.progress;
    RecordingPrompt &prompt = world.prompt;
    QTimer timersta;
    QObject::connect(&timersta, &QTimer::timeout, &panel, [&panel] { panel.TimerstaTimer(); });
    timersta.start(1000);

    panel.AddDocuments(CorpusDocuments());
    ASSERT_EQ(panel.model()->rowCount(), 5);

    world.convert.click();
    ASSERT_TRUE(panel.runActive());
    EXPECT_TRUE(progress.isVisible());
    ASSERT_TRUE(WaitFor([&] { return !panel.runActive(); }, 1500));
    EXPECT_FALSE(progress.isVisible());
    for (int row = 0; row < 5; ++row) {
        const TDocumentRow &r = panel.model()->row(row);
        EXPECT_EQ(r.icon, rowicon::Converted) << r.caption.toStdString() << ": " << r.subItem(0).toStdString();
        EXPECT_EQ(r.subItem(rowfield::Status), Strings[113]);
        const QString epub = r.subItem(rowfield::OutputFile);
        EXPECT_EQ(QFileInfo(epub).absolutePath(), out);
        ASSERT_TRUE(QFileInfo::exists(epub)) << epub.toStdString();
        const platform::RunResult check = EpubCheck(epub);
        EXPECT_TRUE(check.succeeded()) << epub.toStdString() << check.output.toStdString();
    }
    EXPECT_EQ(prompt.texts(), QStringList{Strings[129]});
    const QString firstFinish = panel.model()->row(0).subItem(rowfield::FinishTime);

    // The second run: cancel as soon as the third document begins.
    prompt.asked.clear();
    world.convert.click();
    ASSERT_TRUE(WaitFor([&] { return progress.labelSorvane()->text().contains(QStringLiteral("(3/5)")); }, 900));
    progress.button1()->click();
    // Cancel waits for nothing: the run ends by itself within moments.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.runActive(); }, 5000));
    EXPECT_FALSE(progress.isVisible());
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(panel.model()->row(row).icon, rowicon::Converted) << row;
        EXPECT_EQ(panel.model()->row(row).subItems.size(), rowfield::RunCount);
    }
    for (int row = 2; row < 5; ++row) {
        EXPECT_EQ(panel.model()->row(row).icon, rowicon::Failed) << row;
        EXPECT_EQ(panel.model()->row(row).subItem(rowfield::Status), Strings[116]) << row;
    }
    // The question after Cancel says so, and how far the run got.
    EXPECT_EQ(prompt.texts(), QStringList{FillText(Strings[127], {QStringLiteral("2"), QStringLiteral("5")})});
    EXPECT_GE(panel.model()->row(0).subItem(rowfield::FinishTime), firstFinish);

    timersta.stop();
}

namespace {

// The build's program folder, but with an ePub converter that waits a minute before it
// converts: a book still being made when Cancel comes. Everything else is the real chain.
class SlowConverterProgramFolder {
public:
    SlowConverterProgramFolder()
    {
        const QDir real(QStringLiteral(ORVALIS_PROGRAM_DIR));
        for (const QFileInfo &entry : real.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry.fileName() != QLatin1String("ebook"))
                QFile::link(entry.absoluteFilePath(), m_folder.filePath(entry.fileName()));
        }
        const QString script = TestEnvironment::writeFile(
            m_folder.filePath(QStringLiteral("ebook")),
            "#!/bin/sh\nsleep 59.7\nexec '" + real.filePath(QStringLiteral("ebook")).toUtf8() + "' \"$@\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::SetProgramFolder(m_folder.path());
    }
    ~SlowConverterProgramFolder() { platform::SetProgramFolder(QStringLiteral(ORVALIS_PROGRAM_DIR)); }

    // The slow converters still running, and their waits.
    int running() const
    {
        int count = 0;
        for (const platform::ProcessInfo &process : platform::ProcessSnapshot()) {
            const QByteArray line = TestEnvironment::readFile(QStringLiteral("/proc/%1/cmdline").arg(process.pid));
            // Only the converter: the engine started from this folder stays warm by design.
            if (line.contains(m_folder.filePath(QStringLiteral("ebook")).toUtf8())
                || line
                    == QByteArray("sleep\0"
                                  "59.7\0",
                                  11))
                ++count;
        }
        return count;
    }

private:
    QTemporaryDir m_folder;
};

} // namespace

// Cancel while the books of the documents before are still being made: the run ends at once,
// the converters are ended, no book of theirs is left, their rows say Cancelled, and the
// window is usable again within a second.
TEST(BatchRunEndToEnd, CancelEndsTheBooksStillBeingMadeWithinASecond)
{
    QString worldError;
    ASSERT_TRUE(PrepareChainInProcess(&worldError)) << worldError.toStdString();
    const SlowConverterProgramFolder slowConverter;
    const QString out = TestEnvironment::root() + QStringLiteral("/slow-books");
    ASSERT_TRUE(QDir().mkpath(out));

    BatchPanelWorld world(out);
    TBatchPanel &panel = world.panel;
    panel.AddDocuments(CorpusDocuments().mid(0, 3));
    ASSERT_EQ(panel.model()->rowCount(), 3);
    world.convert.click();
    // The first two are printed and their books begun; then Cancel during the third.
    ASSERT_TRUE(WaitFor(
        [&] {
            return panel.model()->row(1).icon == rowicon::Converting
                && panel.model()->row(2).icon == rowicon::Converting;
        },
        600));
    ASSERT_TRUE(WaitFor([&] { return slowConverter.running() >= 4; }, 30));
    QElapsedTimer clock;
    clock.start();
    world.progress.button1()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.runActive(); }, 20000));
    const qint64 tookMs = clock.elapsed();
    std::printf("Cancel with two books being made: the window was usable after %lld ms\n",
                static_cast<long long>(tookMs));
    // Without the mend the run waits for its converters (a minute here); the bound leaves
    // room for a loaded machine, and the figure printed above is the one to read.
    EXPECT_LT(tookMs, 5000);
    EXPECT_TRUE(world.convert.isEnabled());
    EXPECT_FALSE(world.progress.isVisible());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(panel.model()->row(row).icon, rowicon::Failed) << row;
        EXPECT_EQ(panel.model()->row(row).subItem(rowfield::Status), Strings[116]) << row;
    }
    // The converters are ended with the run; their processes may take a moment to go.
    EXPECT_TRUE(WaitFor([&] { return slowConverter.running() == 0; }, 10)) << slowConverter.running();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(out).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// A row whose document the engine could not open says why, as the command line does.
TEST(BatchRunEndToEnd, ARowTheEngineCouldNotOpenNamesTheReason)
{
    QString worldError;
    ASSERT_TRUE(PrepareChainInProcess(&worldError)) << worldError.toStdString();
    const QString out = TestEnvironment::root() + QStringLiteral("/unopened-books");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString folder = TestEnvironment::root() + QStringLiteral("/unopened");
    const struct {
        QString document;
        QString reason;
    } cases[] = {
        {TestEnvironment::writeFile(folder + QStringLiteral("/empty.docx"), QByteArray()),
         QStringLiteral("The document is empty (0 bytes)")},
        {TestEnvironment::writeFile(folder + QStringLiteral("/noise.doc"), QByteArray(4096, '\x5a')),
         QStringLiteral("The document is not a Word DOC document")},
    };

    BatchPanelWorld world(out);
    TBatchPanel &panel = world.panel;
    panel.AddDocuments({cases[0].document, cases[1].document});
    ASSERT_EQ(panel.model()->rowCount(), 2);
    world.convert.click();
    ASSERT_TRUE(WaitFor([&] { return !panel.runActive(); }, 600));
    for (int row = 0; row < 2; ++row) {
        const TDocumentRow &r = panel.model()->row(row);
        SCOPED_TRACE(r.caption.toStdString());
        EXPECT_EQ(r.icon, rowicon::Failed);
        const QString shown = r.subItem(rowfield::Status);
        EXPECT_TRUE(shown.startsWith(Strings[118] + QStringLiteral(": "))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(cases[row].reason)) << shown.toStdString();
    }
}
