#include "mainwindowtestsupport.h"

#include "commandwords.h"
#include "displayaccess.h"
#include "orvalisentry.h"

#include "gui/mainwindow/tfrmadddirprogressing.h"
#include "conversion/printerhandshake.h"
#include "lang/languagestrings.h"
#include "platform/singleinstancelock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <tuple>
#include <vector>

namespace {

class EntryTest : public ::testing::Test {
protected:
    MainWindowEnvironment env;
    ServiceCalls calls;

    // The visible top-level windows once the start's event loop runs; then every window
    // is closed so the start comes back.
    QStringList runAndObserve(const QStringList &arguments, int &exitCode,
                              const std::function<void()> &whileRunning = {})
    {
        QStringList seen;
        std::function<void()> observe = [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !w->inherits("QMenu"))
                    seen << w->objectName();
            seen.sort();
            if (whileRunning)
                whileRunning();
            else
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible())
                        w->close();
        };
        // Owned here, so a start that never runs its loop leaves no observation pending.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, observe);
        timer.start(200);
        exitCode = RunOrvalis(arguments, env.services(calls));
        return seen;
    }
};

} // namespace

TEST(CommandWords, FirstArgumentIsTrimmedAndLowerCased)
{
    const std::pair<QStringList, CommandWord> cases[] = {
        {{"  PLUGIN_SETTINGS  "}, CommandWord::PluginSettings},
        {{"plugin_settings", "x"}, CommandWord::PluginSettings},
        {{"\tInstallPopMenu"}, CommandWord::InstallPopMenu},
        {{"removepopmenu "}, CommandWord::RemovePopMenu},
        {{"remove popmenu"}, CommandWord::None},
        {{"/home/u/plugin_settings"}, CommandWord::None},
        {{"--help"}, CommandWord::Help},
        {{" -H "}, CommandWord::Help},
        {{"--help", "out.epub"}, CommandWord::Help},
        {{"help"}, CommandWord::None},
        {{}, CommandWord::None},
    };
    for (const auto &[arguments, word] : cases)
        EXPECT_EQ(ParseCommandWord(arguments), word) << qPrintable(arguments.join('|'));
}

TEST(CommandWords, OnlyWindowlessStartsGoWithoutDisplay)
{
    EXPECT_FALSE(StartNeedsDisplay({"a.doc", "b.epub"}));
    EXPECT_FALSE(StartNeedsDisplay({"installpopmenu"}));
    EXPECT_FALSE(StartNeedsDisplay({"REMOVEPOPMENU"}));
    EXPECT_FALSE(StartNeedsDisplay({"--help"}));
    EXPECT_TRUE(StartNeedsDisplay({"plugin_settings"}));
    EXPECT_TRUE(StartNeedsDisplay({"a.doc"}));
    EXPECT_TRUE(StartNeedsDisplay({"a.doc", "   "}));
    EXPECT_TRUE(StartNeedsDisplay({}));
}

TEST_F(EntryTest, SettingsWordInUpperCaseWithBlanksOpensOnlyTheOptionsDialog)
{
    int code = -1;
    const QStringList seen = runAndObserve({"  PLUGIN_SETTINGS "}, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen, QStringList{"frmOption"});
}

TEST_F(EntryTest, SecondSettingsStartShowsNothingAndEndsWithZero)
{
    platform::SingleInstanceLock running(SingleInstanceName);
    ASSERT_EQ(running.acquire(), platform::SingleInstanceLock::Result::Acquired);
    int code = -1;
    const QStringList seen = runAndObserve({"plugin_settings"}, code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(seen.isEmpty()) << qPrintable(seen.join(','));
    EXPECT_TRUE(env.prompt.asked.isEmpty());
}

TEST_F(EntryTest, SecondInstanceEndsWithTenAndAsksOnlyWithoutBothPaths)
{
    platform::SingleInstanceLock running(SingleInstanceName);
    ASSERT_EQ(running.acquire(), platform::SingleInstanceLock::Result::Acquired);
    const std::pair<QStringList, bool> cases[] = {
        {{"in.docx", "out.epub"}, false},
        {{"in.docx"}, true},
        {{"in.docx", " "}, true},
        {{}, true},
    };
    for (const auto &[arguments, asks] : cases) {
        env.prompt.asked.clear();
        int code = -1;
        const QStringList seen = runAndObserve(arguments, code);
        EXPECT_EQ(code, SecondInstanceExitCode);
        EXPECT_TRUE(seen.isEmpty());
        ASSERT_EQ(env.prompt.asked.size(), asks ? 1 : 0) << qPrintable(arguments.join('|'));
        if (asks) {
            EXPECT_EQ(env.prompt.asked[0].text, Strings[132]);
            EXPECT_EQ(env.prompt.asked[0].caption, Strings[130]);
            EXPECT_EQ(env.prompt.asked[0].icon, QMessageBox::Information);
        }
    }
}

TEST_F(EntryTest, OneDocumentPathStartsTheWindowAndEndsAfterTheFirstBatch)
{
    int code = -1;
    bool endsAfterBatch = false;
    const QStringList seen = runAndObserve({"/home/user/report.docx"}, code, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *main = qobject_cast<TfrmMain *>(w)) {
                endsAfterBatch = main->endAfterFirstBatch();
                main->batchFinished();
            }
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen, QStringList{"frmMain"});
    EXPECT_TRUE(endsAfterBatch);
    EXPECT_TRUE(env.prompt.asked.isEmpty());
}

TEST_F(EntryTest, TerminationSignalClosesWithoutQuestionsDuringABatchRun)
{
    int code = -1;
    // The run is still busy with its document when the close comes.
    env.conversion.afterWait = std::chrono::seconds(1);
    const QStringList seen = runAndObserve({}, code, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<TfrmMain *>(w)) {
                main->showBatchPanel();
                // A run under way would ask.
                EXPECT_TRUE(env.startBatchRun(*main, {"a.docx"}));
                EXPECT_TRUE(QTest::qWaitFor([this] { return PrinterWaiting.load(); }, 10000));
            }
        std::raise(SIGTERM);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen, QStringList{"frmMain"});
    EXPECT_TRUE(env.prompt.asked.isEmpty());
    EXPECT_EQ(calls.enginesEnded, 1);
}

TEST_F(EntryTest, InstallAndRemoveWordsShowNoWindow)
{
    for (const char *word : {"installpopmenu", "removepopmenu"}) {
        int code = -1;
        const QStringList seen = runAndObserve({QString::fromLatin1(word)}, code);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(seen.isEmpty()) << word;
    }
}

namespace {

// Sets environment variables for one scope (an empty value unsets) and restores them.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::pair<const char *, QByteArray>> &values)
    {
        for (const auto &[name, value] : values) {
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name), qgetenv(name));
            value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, wasSet, value] : m_saved)
            wasSet ? qputenv(name, value) : qunsetenv(name);
    }

private:
    std::vector<std::tuple<const char *, bool, QByteArray>> m_saved;
};

} // namespace

// Asked before Qt starts, since Qt aborts when the display it is meant for is not there.
TEST(DisplayAccess, OnlyADisplayThatAnswersOrAPlatformThatNeedsNone)
{
    const struct {
        QByteArray platform, display, wayland;
        bool available;
        QString reason;
    } cases[] = {
        {"", "", "", false, "DISPLAY is not set, WAYLAND_DISPLAY is not set"},
        {"xcb", "", "", false, "DISPLAY is not set"},
        // Nothing listens on display 97.
        {"", ":97", "", false, "the X display :97 cannot be reached, WAYLAND_DISPLAY is not set"},
        {"xcb", ":97", "", false, "the X display :97 cannot be reached"},
        {"offscreen", "", "", true, ""},
        {"xcb;offscreen", "", "", true, ""},
        {"vnc:size=800x600", "", "", true, ""},
    };
    for (const auto &c : cases) {
        ScopedEnvironment environment({{"QT_QPA_PLATFORM", c.platform}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}});
        QString reason;
        EXPECT_EQ(DisplayAvailable(&reason), c.available) << c.platform.constData() << " " << c.display.constData();
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(DisplayAccess, TheMessageSaysWhatNeededTheDisplayAndHowToConvertWithoutOne)
{
    const std::pair<QStringList, QString> cases[] = {
        {{}, "orvalis: the Orvalis window needs a display, and there is none (DISPLAY is not set).\n"},
        {{"report.docx"}, "orvalis: a document alone opens the Orvalis window, which needs a display, and there is "
                          "none (DISPLAY is not set).\n"},
        {{"PLUGIN_SETTINGS"}, "orvalis: the options dialog needs a display, and there is none (DISPLAY is not set).\n"},
    };
    for (const auto &[arguments, first] : cases) {
        const QString message = NoDisplayMessage(arguments, "DISPLAY is not set");
        EXPECT_TRUE(message.startsWith(first)) << message.toStdString();
        EXPECT_TRUE(message.endsWith("give the document and the book: orvalis <document> <book>.epub "
                                     "(orvalis --help tells more).\n"))
            << message.toStdString();
    }
}

TEST_F(EntryTest, HelpPrintsTheUsageAndShowsNoWindow)
{
    testing::internal::CaptureStdout();
    int code = -1;
    const QStringList seen = runAndObserve({"--help"}, code);
    const std::string usage = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(seen.isEmpty()) << qPrintable(seen.join(','));
    EXPECT_NE(usage.find("orvalis \"<document>\" \"<book>.epub\""), std::string::npos) << usage;
    EXPECT_NE(usage.find("12  there is no display"), std::string::npos) << usage;
}
