// The real program started twice on a real desktop: the second start ends with 10 and says
// why, and the first one's window comes back from the tray, in front and with the focus.
#include "desktopfixture.h"

#include "orvalisentry.h"
#include "testenv.h"
#include "testworld.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

namespace {

QString Program()
{
    return QStringLiteral(ORVALIS_PROGRAM_DIR "/orvalis");
}

} // namespace

TEST_F(DesktopTest, ASecondStartEndsWithTenAndBringsTheFirstWindowOutOfTheTray)
{
    TestWorld world;
    QString error;
    ASSERT_TRUE(world.installPrinter(&error)) << error.toStdString();
    QProcessEnvironment environment = world.environment();
    const QProcessEnvironment display = desktop->environment();
    for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM"})
        environment.insert(QString::fromLatin1(name), display.value(QString::fromLatin1(name)));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(Program(), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    const auto ended = qScopeGuard([&] { TestEnvironment::endProgram(first); });
    const QString pid = QString::number(first.processId());
    // The program's windows on the screen (the tray icon's too, once it is docked).
    const auto shownWindows = [&] {
        return desktop->run("xdotool", {"search", "--onlyvisible", "--pid", pid, "--name", "^Orvalis$"})
            .split('\n', Qt::SkipEmptyParts);
    };
    QString window;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QStringList shown = shownWindows();
        window = shown.value(0);
        return shown.size() == 1;
    }, 60000)) << "the first start shows no window";
    // Its first show is done and the window manager has it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return world.runLog().contains(QStringLiteral("SetDefaultPrinter OK")) && desktop->stacking().contains(window.toULongLong());
    }, 30000));

    // Into the tray through the title bar's minimise; then the user works in another program.
    ASSERT_TRUE(desktop->xdotool({"windowminimize", window}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownWindows().contains(window); }, 10000));
    QProcess other;
    other.setProcessEnvironment(display);
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("otherprogram"),
                                             QStringLiteral("another program")});
    ASSERT_TRUE(other.waitForStarted(5000));
    QString otherWindow;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !(otherWindow = desktop->run("xdotool", {"search", "--classname", "otherprogram"}).trimmed()).isEmpty(); },
        10000));
    ASSERT_TRUE(desktop->xdotool({"windowactivate", "--sync", otherWindow}));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(Program(), {});
    ASSERT_TRUE(second.waitForFinished(15000)) << "the second start hangs";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), SecondInstanceExitCode);
    const QString reason = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_TRUE(reason.contains(QStringLiteral("Orvalis is already running (process %1); its window was brought forward.").arg(pid)))
        << reason.toStdString();

    EXPECT_TRUE(QTest::qWaitFor([&] { return shownWindows().contains(window); }, 10000)) << "the window stayed in the tray";
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop->run("xdotool", {"getactivewindow"}).trimmed() == window; }, 5000))
        << "the window came back without the focus";
    const QList<quint64> stacking = desktop->stacking();
    EXPECT_GT(stacking.indexOf(window.toULongLong()), stacking.indexOf(otherWindow.toULongLong()))
        << "the window came back behind the other program";

    other.kill();
    other.waitForFinished(5000);
    EXPECT_EQ(TestEnvironment::endProgram(first), 0);
    EXPECT_FALSE(QFileInfo::exists(world.root() + "/runtime/Orvalis.socket")) << "the socket outlived the program";
}
