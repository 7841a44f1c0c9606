// The window and the conversions it starts: one at a time, a wait for the printer that is
// always answered, and exchange files that a restore never wipes. The conversions are
// PrintingConversion stand-ins; the test writes the printer's answer into the real
// exchange files and the window's own poll reads it.
#include "base/conversion/conversionstate.h"
#include "mainwindowtestsupport.h"

#include "base/conversion/conversionturn.h"
#include "base/conversion/printerhandshake.h"
#include "gui/batch/tbatchpanel.h"
#include "gui/hotdir/thotdirpanel.h"
#include "gui/workview/statuspanels.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "base/hotdir/hotdirservice.h"
#include "base/lang/filltext.h"
#include "base/lang/languagestrings.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

class ConversionStateTest : public ::testing::Test {
protected:
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;
    QTemporaryDir folders;

    // The hot directory tests need all three folders to exist before a start.
    void SetUp() override
    {
        for (const char *sub : {"in", "out", "logs"})
            QDir(folders.path()).mkpath(QString::fromLatin1(sub));
    }
    void TearDown() override
    {
        // Whatever still waits is let go before the window goes.
        if (window) {
            // Whatever still waits is let go; the wait that follows is an EXPECT, so a run that
            // never ends fails the test while the window is still reset.
            window->closeWithoutQuestions();
            // The run's worker has ended once the window handled the end of the run.
            EXPECT_TRUE(QTest::qWaitFor([this] { return !window->batchRunning() && !env.conversion.running(); }, 10000));
        }
        window.reset();
    }

    TfrmMain &makeWindow(int runType)
    {
        // Each test picks the run type before the window reads its settings during construction.
        SecuritySet->hAutoRuntype = runType;
        window = std::make_unique<TfrmMain>(env.services(calls));
        window->setProgressWindow(new TfrmAddDirProgressing(window.get()));
        window->show();
        return *window;
    }
    QAbstractButton *button(const char *name) const
    {
        return window->findChild<QAbstractButton *>(QString::fromLatin1(name));
    }
    void startService()
    {
        window->showHotdirPanel();
        window->findChild<QLineEdit *>("edtindir")->setText(folders.filePath("in"));
        window->findChild<QLineEdit *>("edtoutdir")->setText(folders.filePath("out"));
        window->findChild<QLineEdit *>("edtlog")->setText(folders.filePath("logs"));
        button("sbtrun")->click();
        ASSERT_TRUE(window->hotdirServiceRunning());
    }
    void arrive(const char *name) const
    {
        // Writes into the watched input folder; with the service running this is an arrival.
        TestEnvironment::writeFile(folders.filePath("in/") + QString::fromLatin1(name), "a document");
    }
    // count is the total number of conversions started so far, so the second document's wait is
    // waitsForPrinter(2).
    bool waitsForPrinter(int count) const
    {
        return QTest::qWaitFor([this, count] { return env.conversion.started().size() == count && ConversionState::program().waiting(); },
                               15000);
    }

    // A batch run waits for the printer with the window in the tray, and the printer's
    // answer comes moments before a restore, before the conversion could read it.
    void answeredWhileInTheTray()
    {
        makeWindow(1);
        // The conversion does not read the answer until holdReading is lifted, which keeps the
        // answer sitting in the exchange file across the restore.
        env.conversion.holdReading = true;
        ASSERT_TRUE(env.startBatchRun(*window, {"a.docx"}));
        // Waits for the conversion to start so that the minimize happens during the wait for the
        // printer.
        ASSERT_TRUE(QTest::qWaitFor([this] { return env.conversion.started().size() == 1; }, 15000));
        window->minimizeToTray();
        ASSERT_FALSE(window->isVisible());
        env.printerAnswers("0");
    }

    std::unique_ptr<TfrmMain> window;
};

} // namespace

TEST_F(ConversionStateTest, HotDirectoryModeIsRefusedWhileABatchRuns)
{
    makeWindow(1);
    ASSERT_TRUE(env.startBatchRun(*window, {"a.docx"}));
    // The mode switch is refused, so the normal panel stays.
    button("sbthotdir")->click();
    EXPECT_FALSE(window->panelhotdir()->isVisible());
    EXPECT_TRUE(window->panelnormal()->isVisible());
    // Not even the service's own start button starts it beside the run.
    button("sbtrun")->click();
    EXPECT_FALSE(window->hotdirServiceRunning());

    // Once the run has ended the same click is accepted.
    env.printerAnswers("0");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->batchRunning(); }, 15000));
    button("sbthotdir")->click();
    EXPECT_TRUE(window->panelhotdir()->isVisible());
    // The conversion stub never had two conversions at once.
    EXPECT_EQ(env.conversion.highestAtOnce(), 1);
}

TEST_F(ConversionStateTest, BatchStartWaitsForTheHotDirectorysLastDocument)
{
    makeWindow(2);
    startService();
    arrive("hot.docx");
    ASSERT_TRUE(waitsForPrinter(1));
    // The service is stopped and the normal panel shown while the hot document still waits.
    button("sbtend")->click();
    button("sbtreturn")->click();
    ASSERT_TRUE(window->panelnormal()->isVisible());

    // The printer answers the hot directory's document while the batch start waits.
    QTimer::singleShot(1500, [this] { env.printerAnswers("0"); });
    // The start only returns after the hot document is printed, which the very next check shows.
    ASSERT_TRUE(env.startBatchRun(*window, {"batch.docx"}));
    EXPECT_EQ(env.conversion.printed(), QStringList{"hot.docx"});
    ASSERT_TRUE(waitsForPrinter(2));
    EXPECT_EQ(env.conversion.highestAtOnce(), 1) << "two conversions ran at once";
    env.printerAnswers("0");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->batchRunning(); }, 15000));
    EXPECT_EQ(env.conversion.printed(), QStringList({"hot.docx", "batch.docx"}));
    // No holder is left once both conversions have ended.
    EXPECT_EQ(ConversionTurn::holder(), ConversionTurn::Holder::Nobody);
}

TEST_F(ConversionStateTest, AWaitingConversionIsAnsweredAfterTheServiceStopped)
{
    makeWindow(2);
    startService();
    arrive("late.docx");
    ASSERT_TRUE(waitsForPrinter(1));
    button("sbtend")->click();
    EXPECT_FALSE(window->hotdirServiceRunning());
    env.printerAnswers("0");
    EXPECT_TRUE(QTest::qWaitFor([this] { return env.conversion.printed() == QStringList{"late.docx"}; }, 5000))
        << "the poll stopped with the service";
}

TEST_F(ConversionStateTest, RestoringFromTheTrayKeepsThePrintersAnswer)
{
    ASSERT_NO_FATAL_FAILURE(answeredWhileInTheTray());
    window->trayToggle();
    ASSERT_TRUE(window->isVisible());
    // The restore leaves the pending answer in place rather than writing the file fresh.
    EXPECT_EQ(TestEnvironment::readFile(env.workFolder() + "ProcessResult.dat"), QByteArray("0\r\n"));
    env.conversion.holdReading = false;
    EXPECT_TRUE(QTest::qWaitFor([this] { return env.conversion.printed() == QStringList{"a.docx"}; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->batchRunning(); }, 5000));

    // With nothing converting the restore writes the files fresh again.
    env.printerAnswers("1");
    window->minimizeToTray();
    window->trayToggle();
    // The answer "1" written above is gone: with nothing converting, the restore rewrote the file,
    // which now reads "2\r\n".
    EXPECT_EQ(TestEnvironment::readFile(env.workFolder() + "ProcessResult.dat"), QByteArray("2\r\n"));
}

TEST_F(ConversionStateTest, BroughtForwardByASecondStartDuringTheWaitKeepsThePrintersAnswerAndTheProgressWindow)
{
    ASSERT_NO_FATAL_FAILURE(answeredWhileInTheTray());
    // Same situation as a second start reaching the running program: the window leaves the tray
    // and the progress window shows again.
    window->bringForward();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->trayIconShown());
    EXPECT_TRUE(window->progressWindow()->isVisible());
    EXPECT_EQ(TestEnvironment::readFile(env.workFolder() + "ProcessResult.dat"), QByteArray("0\r\n"));
    env.conversion.holdReading = false;
    EXPECT_TRUE(QTest::qWaitFor([this] { return env.conversion.printed() == QStringList{"a.docx"}; }, 5000));
}

TEST_F(ConversionStateTest, RestoringDuringABatchKeepsTheProgressWindowAndTheCloseQuestion)
{
    makeWindow(1);
    ASSERT_TRUE(env.startBatchRun(*window, {"a.docx"}));
    window->minimizeToTray();
    window->trayToggle();
    EXPECT_TRUE(window->progressWindow()->isVisible());
    // Cancel on the close question keeps the window open and the batch running.
    env.prompt.answer = QMessageBox::Cancel;
    EXPECT_FALSE(window->close());
    ASSERT_EQ(env.prompt.asked.size(), 1);
    EXPECT_EQ(env.prompt.asked[0].text, Strings[131]);
    EXPECT_TRUE(window->batchRunning());
}

TEST_F(ConversionStateTest, TheQuestionAfterCancelSaysTheRunWasCancelledAndHowFarItGot)
{
    makeWindow(1);
    ASSERT_TRUE(env.startBatchRun(*window, {"first.docx", "second.docx", "third.docx"}));
    ASSERT_TRUE(waitsForPrinter(1));
    env.printerAnswers("0");
    ASSERT_TRUE(waitsForPrinter(2));
    // The progress window's first button cancels while the second document waits.
    window->progressWindow()->button1()->click();
    // Cancel waits for nothing itself; the run ends within moments.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->batchRunning(); }, 5000));
    ASSERT_EQ(env.prompt.asked.size(), 1);
    // Message 127 filled with one done of three.
    EXPECT_EQ(env.prompt.asked[0].text, FillText(Strings[127], {"1", "3"}));
    EXPECT_TRUE(env.prompt.asked[0].text.contains("cancelled")) << env.prompt.asked[0].text.toStdString();
    // Only the first line of message 129, up to its first '\r', is checked for absence.
    EXPECT_FALSE(env.prompt.asked[0].text.contains(Strings[129].section('\r', 0, 0)));
}

TEST_F(ConversionStateTest, TheQuestionAfterARunWithFailuresCountsTheBooksAndTheFailures)
{
    makeWindow(1);
    ASSERT_TRUE(env.startBatchRun(*window, {"good.docx", "bad.docx", "fine.docx"}));
    // The second answer makes bad.docx fail, giving two books and one failure.
    const char *answers[] = {"0", "1", "0"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitsForPrinter(i + 1));
        env.printerAnswers(answers[i]);
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->batchRunning(); }, 15000));
    ASSERT_EQ(env.prompt.asked.size(), 1);
    EXPECT_EQ(env.prompt.asked[0].text, FillText(Strings[128], {"2", "1"}));
    EXPECT_TRUE(env.prompt.asked[0].text.contains("Books made: 2\r\nDocuments that failed: 1"))
        << env.prompt.asked[0].text.toStdString();
}

TEST_F(ConversionStateTest, TheProgressWindowCountsTheDocumentsDoneAndNamesTheCurrentOne)
{
    makeWindow(1);
    // Seventy characters plus the extension: too long for the file name label.
    const QString longName = QString(70, QLatin1Char('n')) + QStringLiteral(".docx");
    ASSERT_TRUE(env.startBatchRun(*window, {"first.docx", longName, "third.docx"}));
    TfrmAddDirProgressing *progress = window->progressWindow();
    ASSERT_TRUE(waitsForPrinter(1));
    env.printerAnswers("0");
    ASSERT_TRUE(waitsForPrinter(2));
    ASSERT_TRUE(QTest::qWaitFor([progress] { return progress->progressBar()->value() == 1; }, 5000));
    // The wait for the printer does not move the bar: one of three documents is done.
    QTest::qWait(1500);
    EXPECT_EQ(progress->progressBar()->maximum(), 3);
    EXPECT_EQ(progress->progressBar()->value(), 1);
    // The label counts the current document, the second of three.
    EXPECT_EQ(progress->labelSorvane()->text(), Strings[126] + " (2/3)");
    // The name fits the line, shortened in the middle; the tip holds it whole.
    const QString shown = progress->fileName()->text();
    EXPECT_TRUE(shown.endsWith(".docx") && shown.startsWith("nnn")) << shown.toStdString();
    // Elided to fit the label's width; the tooltip keeps the whole name.
    EXPECT_LE(progress->fileName()->fontMetrics().horizontalAdvance(shown), progress->fileName()->width());
    EXPECT_EQ(progress->fileName()->toolTip(), longName);
    env.printerAnswers("0");
    ASSERT_TRUE(waitsForPrinter(3));
    ASSERT_TRUE(QTest::qWaitFor([progress] { return progress->progressBar()->value() == 2; }, 5000));
    // A short name is shown whole.
    EXPECT_EQ(progress->fileName()->text(), "third.docx");
    // The last answer lets the run finish before TearDown closes the window.
    env.printerAnswers("0");
}
