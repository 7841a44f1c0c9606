/*
 * Tests the desktop shell, which hands targets to xdg-open or to the file manager and reports
 * failures through a global callback. ProbedShell overrides the two outward calls, so the tests
 * can see exactly which program and arguments would be started and which file the file manager was
 * asked to show. FailingOpener puts a fake xdg-open script first on PATH, so the real shell's
 * reports of asynchronous failures can be checked once the script ends. The last tests cover the
 * recording shell and installing a replacement as the global instance.
 */
#include "base/platform/desktopshell.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The real shell with its two contacts to the outside replaced.
class ProbedShell : public XdgDesktopShell {
public:
    // What askFileManager answers. When it is false, the shell has to fall back to opening the
    // folder.
    bool fileManagerAnswers = false;
    QList<QStringList> started; // program followed by its arguments
    // Each absolute file path the file manager was asked to show.
    QStringList asked;

protected:
    // Records the command instead of starting it, and claims success.
    bool startOpener(const QString &program, const QStringList &arguments) override
    {
        started << (QStringList{program} + arguments);
        return true;
    }
    // Records the request and answers as set in fileManagerAnswers.
    bool askFileManager(const QString &absoluteFilePath) override
    {
        asked << absoluteFilePath;
        return fileManagerAnswers;
    }
};

} // namespace

TEST(DesktopShell, OpensWithXdgOpenAndOneArgument)
{
    // Relative targets are expected to be joined to the current folder. That is also why "--help"
    // reaches xdg-open as a path and not as an option.
    const QString cwd = QDir::currentPath();
    const std::vector<std::pair<QString, QString>> cases = {
        {"/out/book.epub", "/out/book.epub"},
        {"/out/My Books/", "/out/My Books/"},
        {"https://example.org/help?a=1&b=2", "https://example.org/help?a=1&b=2"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"relative file.txt", cwd + "/relative file.txt"},
        {"--help", cwd + "/--help"}, // never mistaken for an option
        {"a; rm -rf ~", cwd + "/a; rm -rf ~"},
    };
    for (const auto &[target, argument] : cases) {
        ProbedShell shell;
        EXPECT_TRUE(shell.open(target));
        ASSERT_EQ(shell.started.size(), 1);
        EXPECT_EQ(shell.started[0], (QStringList{"xdg-open", argument})) << target.toStdString();
    }
    ProbedShell shell;
    // A target made only of blanks is refused, and nothing is started.
    EXPECT_FALSE(shell.open("  "));
    EXPECT_TRUE(shell.started.isEmpty());
}

TEST(DesktopShell, ShowsAFileThroughTheFileManagerElseOpensItsFolder)
{
    ProbedShell answered;
    answered.fileManagerAnswers = true;
    // When the file manager answers, no opener is started.
    EXPECT_TRUE(answered.showInFileManager("/logs/2026-12-13.log"));
    EXPECT_EQ(answered.asked, QStringList{"/logs/2026-12-13.log"});
    EXPECT_TRUE(answered.started.isEmpty());

    ProbedShell unanswered;
    EXPECT_TRUE(unanswered.showInFileManager("/logs/2026-12-13.log"));
    // When the file manager does not answer, xdg-open gets the file's folder:
    // "/logs/2026-12-13.log" becomes "/logs".
    EXPECT_EQ(unanswered.started, (QList<QStringList>{{"xdg-open", "/logs"}}));
}

namespace {

// Every failure the shells report while the object lives.
struct ReportedFailures {
    ReportedFailures()
    {
        // The callback is global, so it collects the reports of every shell, including ones
        // created after this object.
        DesktopShell::setFailureReport([this](const QString &target, const QString &reason) {
            targets << target;
            reasons << reason;
        });
    }
    // An empty function is installed in place of this one, so later reports cannot reach a
    // destroyed object.
    ~ReportedFailures() { DesktopShell::setFailureReport({}); }
    QStringList targets;
    QStringList reasons;
};

// A PATH whose xdg-open is a script ending with the given code, as on a desktop without a
// file manager or browser (3).
class FailingOpener : public ::testing::Test {
protected:
    // Writes, or rewrites, the script with owner-only execute permission and puts its folder ahead
    // of the saved PATH. Calling it again inside a loop replaces the exit code.
    void useOpenerEndingWith(int code)
    {
        ASSERT_TRUE(folder.isValid());
        QFile script(folder.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(code).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (folder.path() + ":" + savedPath).toLocal8Bit());
    }
    // PATH is put back to the value captured when the fixture was built, before any change was
    // made.
    void TearDown() override { qputenv("PATH", savedPath.toLocal8Bit()); }

    QTemporaryDir folder;
    // Read when the fixture is constructed, which is before useOpenerEndingWith first changes
    // PATH.
    QString savedPath = qEnvironmentVariable("PATH");
};

// Runs the event loop for up to 10 s. The failure of a started opener only arrives when its
// process ends, and that end is delivered through events.
bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 10000);
}

} // namespace

TEST_F(FailingOpener, AnOpenerThatFindsNoApplicationIsReported)
{
    // Each exit code of the fake opener has its own reason: 3 means no application, 4 means the
    // application failed, and 2 means the target does not exist.
    const struct {
        int code;
        const char *reason;
    } cases[] = {{3, "no application is set up to open it"}, {4, "application that should open it failed"},
                 {2, "does not exist"}};
    for (const auto &c : cases) {
        useOpenerEndingWith(c.code);
        ReportedFailures failures;
        XdgDesktopShell shell;
        EXPECT_TRUE(shell.open("/out/book.epub")); // started; the failure comes when it ends
        ASSERT_TRUE(waitFor([&] { return !failures.reasons.isEmpty(); })) << c.code;
        EXPECT_EQ(failures.targets, QStringList{"/out/book.epub"});
        EXPECT_TRUE(failures.reasons.first().contains(c.reason)) << failures.reasons.first().toStdString();
    }
}

TEST_F(FailingOpener, AnOpenerThatSucceedsReportsNothingAndAMissingOneIsReportedAtOnce)
{
    useOpenerEndingWith(0);
    ReportedFailures failures;
    XdgDesktopShell shell;
    EXPECT_TRUE(shell.open("/out"));
    // The opener has ended well within this while; nothing may be reported for it.
    QTest::qWait(1500);
    EXPECT_TRUE(failures.reasons.isEmpty());

    // With PATH pointing at a folder that does not exist, xdg-open cannot be found. open then
    // fails and reports the failure at once, which is why it is asserted without waiting.
    qputenv("PATH", folder.filePath("nothing here").toLocal8Bit());
    EXPECT_FALSE(shell.open("/out"));
    ASSERT_EQ(failures.reasons.size(), 1);
    EXPECT_TRUE(failures.reasons.first().contains("could not be started"));
}

TEST(DesktopShell, ARecordingShellCanFailLikeADesktopWithoutTheApplication)
{
    ReportedFailures failures;
    RecordingDesktopShell recording;
    // With failing set, open returns false and still reports the failure through the global
    // callback.
    recording.failing = true;
    EXPECT_FALSE(recording.open("/out/a.epub"));
    EXPECT_EQ(failures.targets, QStringList{"/out/a.epub"});
}

TEST(DesktopShell, TestsCanInstallARecordingShell)
{
    // By default, the instance is the real xdg shell.
    EXPECT_NE(dynamic_cast<XdgDesktopShell *>(&DesktopShell::instance()), nullptr);
    RecordingDesktopShell recording;
    // The first install returns nullptr, since no replacement was installed before.
    EXPECT_EQ(DesktopShell::install(&recording), nullptr);
    DesktopShell::instance().open("/out");
    DesktopShell::instance().showInFileManager("/out/a.epub");
    EXPECT_EQ(recording.opened, QStringList{"/out"});
    EXPECT_EQ(recording.shown, QStringList{"/out/a.epub"});
    // Installing nullptr returns the recording shell and brings back the default instance.
    EXPECT_EQ(DesktopShell::install(nullptr), &recording);
    EXPECT_NE(dynamic_cast<XdgDesktopShell *>(&DesktopShell::instance()), nullptr);
}
