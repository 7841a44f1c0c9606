#include "base/conversion/conversionstate.h"
#include "mainwindowtestsupport.h"

#include "commandwords.h"
#include "displayaccess.h"
#include "orvalisentry.h"

#include "gui/workview/tfrmadddirprogressing.h"
#include "base/conversion/printerhandshake.h"
#include "base/lang/languagestrings.h"
#include "base/platform/instancechannel.h"
#include "base/platform/registryhive.h"
#include "base/platform/singleinstancelock.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QDir>
#include <QFile>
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
        {{" --Add ", "a.doc"}, CommandWord::Add},
        {{"--add"}, CommandWord::Add},
        // Before, "orvalis printer install" converted a document named "printer" into "install".
        {{"printer", "install"}, CommandWord::Printer},
        {{" Printer "}, CommandWord::Printer},
        {{"./printer", "install"}, CommandWord::None},
        {{}, CommandWord::None},
    };
    for (const auto &[arguments, word] : cases)
        EXPECT_EQ(ParseCommandWord(arguments), word) << qPrintable(arguments.join('|'));
}

TEST(CommandWords, DocumentsToAddAreAbsoluteAndBlankOnesLeftOut)
{
    EXPECT_EQ(DocumentsToAdd({"--add", "/d/a.doc", "  ", "b c.rtf", ""}),
              QStringList({"/d/a.doc", QDir::currentPath() + "/b c.rtf"}));
    EXPECT_EQ(DocumentsToAdd({"--add"}), QStringList());
}

TEST(CommandWords, OnlyWindowlessStartsGoWithoutDisplay)
{
    EXPECT_FALSE(StartNeedsDisplay({"a.doc", "b.epub"}));
    EXPECT_FALSE(StartNeedsDisplay({"installpopmenu"}));
    EXPECT_FALSE(StartNeedsDisplay({"REMOVEPOPMENU"}));
    EXPECT_FALSE(StartNeedsDisplay({"--help"}));
    EXPECT_FALSE(StartNeedsDisplay({"printer", "status"}));
    EXPECT_TRUE(StartNeedsDisplay({"--add", "a.doc", "b.rtf"}));
    EXPECT_TRUE(StartNeedsDisplay({"--ADD"}));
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

TEST_F(EntryTest, ASecondStartThatReachesTheRunningOneAsksItForwardInsteadOfShowingTheBox)
{
    platform::SingleInstanceLock running(SingleInstanceName);
    ASSERT_EQ(running.acquire(), platform::SingleInstanceLock::Result::Acquired);
    platform::InstanceListener listener;
    ASSERT_TRUE(listener.listen(running.channelPath()));
    int raises = 0;
    QObject::connect(&listener, &platform::InstanceListener::raiseRequested, [&raises] { ++raises; });
    const std::pair<QStringList, int> cases[] = {
        {{}, 1},
        {{"in.docx"}, 1},
        {{"in.docx", "out.epub"}, 0}, // a conversion is refused without a word to the running one
    };
    for (const auto &[arguments, asked] : cases) {
        raises = 0;
        int code = -1;
        const QStringList seen = runAndObserve(arguments, code);
        EXPECT_EQ(code, SecondInstanceExitCode);
        EXPECT_TRUE(seen.isEmpty());
        EXPECT_TRUE(env.prompt.asked.isEmpty()) << qPrintable(arguments.join('|'));
        QTest::qWait(50);
        EXPECT_EQ(raises, asked) << qPrintable(arguments.join('|'));
    }
}

TEST_F(EntryTest, TheRunningWindowListensForSecondStartsAndComesForwardFromTheTray)
{
    platform::SingleInstanceLock probe(SingleInstanceName);
    bool answered = false;
    bool forward = false;
    int code = -1;
    runAndObserve({}, code, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<TfrmMain *>(w)) {
                main->minimizeToTray();
                answered = platform::InstanceChannel::AskToBringForward(probe.channelPath());
                forward = QTest::qWaitFor([main] { return main->isVisible() && !main->trayIconShown(); }, 10000);
                main->close();
            }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(forward);
    EXPECT_FALSE(QFileInfo::exists(probe.channelPath())) << "the socket goes with the program";
}

TEST_F(EntryTest, TheOptionsDialogStartedAloneAnswersASecondStartAndComesBackFromMinimised)
{
    platform::SingleInstanceLock probe(SingleInstanceName);
    bool answered = false;
    bool restored = false;
    int code = -1;
    runAndObserve({"plugin_settings"}, code, [&] {
        QWidget *options = QApplication::activeModalWidget();
        ASSERT_NE(options, nullptr);
        options->showMinimized();
        answered = platform::InstanceChannel::AskToBringForward(probe.channelPath());
        restored = QTest::qWaitFor([options] { return !options->isMinimized() && options->isVisible(); }, 10000);
        options->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(restored);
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
                EXPECT_TRUE(QTest::qWaitFor([] { return ConversionState::program().waiting(); }, 10000));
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

TEST_F(EntryTest, InstallAndRemoveWordsEndWithOneWhenTheRegistryCannotBeRead)
{
    const QString hive = platform::registryHive(platform::RegistryRoot::ClassesRoot).filePath();
    QFile::remove(hive);
    ASSERT_TRUE(QDir().mkpath(hive)); // a folder in the file's place stops root too
    for (const char *word : {"installpopmenu", "removepopmenu"}) {
        int code = -1;
        const QStringList seen = runAndObserve({QString::fromLatin1(word)}, code);
        EXPECT_EQ(code, 1) << word;
        EXPECT_TRUE(seen.isEmpty()) << word;
    }
    EXPECT_TRUE(QFileInfo(hive).isDir());
    ASSERT_TRUE(QDir(hive).removeRecursively());
}

namespace {

QString UserHive()
{
    return platform::registryHive(platform::RegistryRoot::CurrentUser).filePath();
}

} // namespace

TEST_F(EntryTest, DamagedSettingsLineIsToldInTheWindowAndTheRestIsKept)
{
    // The start's own values (the virtual printer among them) and one line without '='.
    TestEnvironment::writeFile(UserHive(), TestEnvironment::readFile(UserHive())
                                               + "[HKEY_CURRENT_USER\\Software\\Korvena\\Tessivo\\Setting]\r\n"
                                                 "\"hJpegQ\"=dword:00000050\r\n"
                                                 "\"hBookmarkLevel\" dword:5\r\n");
    int code = -1;
    const QStringList seen = runAndObserve({}, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen, QStringList{"frmMain"});
    ASSERT_EQ(env.prompt.asked.size(), 1) << qPrintable(env.prompt.texts().join('\n'));
    const RecordingPrompt::Question told = env.prompt.asked[0];
    EXPECT_EQ(told.icon, QMessageBox::Warning);
    EXPECT_EQ(told.caption, Strings[130]);
    for (const QString &part : {UserHive(), QStringLiteral("\"hBookmarkLevel\" dword:5"), QStringLiteral(".corrupt-")})
        EXPECT_TRUE(told.text.contains(part)) << part.toStdString() << "\n" << told.text.toStdString();
    EXPECT_EQ(calls.workFolderDialogs, 0);

    const platform::RegistryData kept = platform::registryHive(platform::RegistryRoot::CurrentUser).read();
    EXPECT_EQ(kept.value("Software\\Korvena\\Tessivo\\Setting", "hJpegQ"), platform::RegistryValue::fromDword(80));
    QString log;
    for (const QString &name : QDir(env.workFolder()).entryList({"*.log"}, QDir::Files))
        log += QString::fromUtf8(TestEnvironment::readFile(env.workFolder() + name));
    EXPECT_TRUE(log.contains("hBookmarkLevel")) << log.toStdString();
}

TEST_F(EntryTest, UnreadableSettingsFileEndsEveryStartWithItsOwnCodeAndReason)
{
    const QString hive = UserHive();
    const QString saved = hive + ".saved";
    ASSERT_TRUE(QFile::rename(hive, saved));
    ASSERT_TRUE(QDir().mkpath(hive)); // a folder in the file's place stops root too
    const std::pair<QStringList, bool> cases[] = {
        {{}, true},
        {{"/home/user/report.docx"}, true},
        {{"plugin_settings"}, true},
        {{"in.docx", "out.epub"}, false}, // told on standard error
        {{"installpopmenu"}, false},
    };
    for (const auto &[arguments, window] : cases) {
        SCOPED_TRACE(arguments.join('|').toStdString());
        env.prompt.asked.clear();
        int code = -1;
        const QStringList seen = runAndObserve(arguments, code);
        EXPECT_EQ(code, SettingsUnreadableExitCode);
        EXPECT_TRUE(seen.isEmpty()) << qPrintable(seen.join(','));
        ASSERT_EQ(env.prompt.asked.size(), window ? 1 : 0);
        if (window) {
            EXPECT_EQ(env.prompt.asked[0].icon, QMessageBox::Critical);
            EXPECT_TRUE(env.prompt.asked[0].text.contains(hive + " cannot be read: it is a folder, not a file"))
                << env.prompt.asked[0].text.toStdString();
        }
        EXPECT_TRUE(QDir(hive).isEmpty());
    }
    EXPECT_EQ(calls.workFolderDialogs, 0);
    QDir(hive).removeRecursively();
    ASSERT_TRUE(QFile::rename(saved, hive));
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
    EXPECT_NE(usage.find("13  there is no display"), std::string::npos) << usage;
}
