// Where the window comes back from the notification area, and what the tray icon says while
// the hot directory works, on a real desktop.
#include "desktopfixture.h"

#include "base/conversion/documentconversion.h"
#include "base/hotdir/hotdirservice.h"
#include "base/lang/filltext.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"
#include "gui/hotdir/thotdirpanel.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

// The window's frame on the screen, as the window manager placed it.
QPoint FramePosition(const QWidget &window)
{
    return window.frameGeometry().topLeft();
}

} // namespace

// A window the user moved stays where it is when it comes back from the tray: only its
// first show centres it.
TEST_F(DesktopTest, AWindowTheUserMovedComesBackFromTheTrayWhereItWas)
{
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;
    const std::unique_ptr<TfrmMain> shown = showBatchWindow(env, calls);
    ASSERT_NE(shown, nullptr);
    TfrmMain &window = *shown;
    const QRect screen = window.screen()->availableGeometry();
    const QPoint centred = FramePosition(window);
    EXPECT_LE(std::abs(centred.x() - (screen.x() + (screen.width() - window.frameGeometry().width()) / 2)), 2);

    // The user drags the window to the screen's top left corner.
    ASSERT_TRUE(desktop->xdotool({"windowmove", QString::number(xWindow(&window)), "10", "10"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (FramePosition(window) - centred).manhattanLength() > 50; }, 5000));
    QTest::qWait(300);
    const QPoint moved = FramePosition(window);

    ASSERT_TRUE(throughTheTray(window));
    QTest::qWait(500);
    EXPECT_LE((FramePosition(window) - moved).manhattanLength(), 4)
        << "came back at " << FramePosition(window).x() << "," << FramePosition(window).y() << " instead of "
        << moved.x() << "," << moved.y();
}

// The hot directory's counts reach a user whose window is in the tray.
TEST_F(DesktopTest, TheTrayIconTellsTheHotDirectorysCounts)
{
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;
    SecuritySet->hAutoRuntype = 0;
    setHotdirFolders();
    TfrmMain window(env.services(calls));
    window.setProgressWindow(new TfrmAddDirProgressing(&window));
    auto *panel = window.findChild<THotdirPanel *>();
    ASSERT_NE(panel, nullptr);
    panel->endPrinterHelpers = [] {};
    panel->service().otherWorkFolderUsers = [] { return QList<qint64>{}; };
    panel->service().stableSize.settlingDelay = std::chrono::milliseconds(50);
    // The book of "good" is made; "bad" is a document the engine cannot open.
    panel->service().convert = [](const QString &path, const Cancellation &, const ConversionHooks &hooks) {
        PrintOutcome outcome;
        if (path.contains(QLatin1String("bad"))) {
            outcome.end = PrintOutcome::End::NotOpened;
            outcome.reason =
                QStringLiteral("Failed: the document could not be opened: The document is empty (0 bytes)");
            return outcome;
        }
        TestEnvironment::writeFile(hooks.epubPath.isEmpty() ? EpubPathFor(OutputFolder.get(), path) : hooks.epubPath,
                                   "book");
        EpubResult book;
        book.documentPath = path;
        book.epubPath = EpubPathFor(OutputFolder.get(), path);
        book.succeeded = true;
        hooks.epubDone(book);
        outcome.end = PrintOutcome::End::Printed;
        return outcome;
    };
    window.show();
    ASSERT_TRUE(managed(&window));
    window.showHotdirPanel();
    window.findChild<QAbstractButton *>(QStringLiteral("sbtrun"))->click();
    ASSERT_TRUE(window.hotdirServiceRunning());
    window.minimizeToTray();
    ASSERT_TRUE(managed(&window, false));
    auto *tray = window.findChild<QSystemTrayIcon *>(QStringLiteral("trayIcon"));
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Orvalis\n") + Strings[ServiceRunningStatusText]);

    TestEnvironment::writeFile(folders.filePath("in/good.docx"), "a document");
    TestEnvironment::writeFile(folders.filePath("in/bad.docx"), "a document");
    const QString counts = FillText(Strings[ServiceCountsStatusText], {"1", "1", "0"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray->toolTip() == QStringLiteral("Orvalis\n") + counts; }, 20000))
        << tray->toolTip().toStdString();
    EXPECT_TRUE(tray->isVisible());
    window.closeWithoutQuestions();
}
