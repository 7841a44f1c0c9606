#include "platform/desktopshell.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The real shell with its two contacts to the outside replaced.
class ProbedShell : public XdgDesktopShell {
public:
    bool fileManagerAnswers = false;
    QList<QStringList> started; // program followed by its arguments
    QStringList asked;

protected:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started << (QStringList{program} + arguments);
        return true;
    }
    bool askFileManager(const QString &absoluteFilePath) override
    {
        asked << absoluteFilePath;
        return fileManagerAnswers;
    }
};

} // namespace

TEST(DesktopShell, OpensWithXdgOpenAndOneArgument)
{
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
    EXPECT_FALSE(shell.open("  "));
    EXPECT_TRUE(shell.started.isEmpty());
}

TEST(DesktopShell, ShowsAFileThroughTheFileManagerElseOpensItsFolder)
{
    ProbedShell answered;
    answered.fileManagerAnswers = true;
    EXPECT_TRUE(answered.showInFileManager("/logs/2026-12-13.log"));
    EXPECT_EQ(answered.asked, QStringList{"/logs/2026-12-13.log"});
    EXPECT_TRUE(answered.started.isEmpty());

    ProbedShell unanswered;
    EXPECT_TRUE(unanswered.showInFileManager("/logs/2026-12-13.log"));
    EXPECT_EQ(unanswered.started, (QList<QStringList>{{"xdg-open", "/logs"}}));
}

TEST(DesktopShell, TestsCanInstallARecordingShell)
{
    EXPECT_NE(dynamic_cast<XdgDesktopShell *>(&DesktopShell::instance()), nullptr);
    RecordingDesktopShell recording;
    EXPECT_EQ(DesktopShell::install(&recording), nullptr);
    DesktopShell::instance().open("/out");
    DesktopShell::instance().showInFileManager("/out/a.epub");
    EXPECT_EQ(recording.opened, QStringList{"/out"});
    EXPECT_EQ(recording.shown, QStringList{"/out/a.epub"});
    EXPECT_EQ(DesktopShell::install(nullptr), &recording);
    EXPECT_NE(dynamic_cast<XdgDesktopShell *>(&DesktopShell::instance()), nullptr);
}
