/*
 * Drives the hot directory panel of the main window through its real widgets, found by object
 * name, and checks what it does with the settings, the prompt, the desktop shell, the status bar,
 * the tray tip and the daily log. The fixture installs a recording prompt and a recording desktop
 * shell before the window is built and puts the earlier ones back afterwards, so every message and
 * every open or show request lands in lists the tests can read. Each test works in its own
 * temporary folder with in, out and logs subfolders. Several tests stop the window's hot directory
 * timer right after the start, so queued paths stay in the queue to be inspected instead of being
 * dispatched.
 */
#include "recordingprompt.h"
#include "gui/hotdir/thotdirpanel.h"
#include "gui/workview/statuspanels.h"
#include "gui/mainwindow/tfrmmain.h"
#include "gui/util/browseforfolder.h"
#include "base/conversion/documentconversion.h"
#include "base/hotdir/hotdirservice.h"
#include "base/hotdir/tfilelogs.h"
#include "base/lang/filltext.h"
#include "base/lang/languagestrings.h"
#include "base/platform/desktopshell.h"
#include "base/platform/programfile.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failures for texts.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class HotdirPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Program folder and interface strings come first so that every Strings lookup made while
        // the window is built already has its text.
        platform::SetProgramFolder(QStringLiteral(ORVALIS_SOURCE_DIR "/data"));
        LoadInterfaceStrings();
        settings = std::make_unique<SettingsSession>();
        // The prompt and shell recorders are installed before TfrmMain is constructed, so a
        // request made during construction already reaches them.
        UserPrompt::install(&prompts);
        // install hands back the shell that was active, kept so TearDown can restore it.
        previousShell = platform::DesktopShell::install(&shell);
        in = dir.path() + QStringLiteral("/in");
        out = dir.path() + QStringLiteral("/out");
        logs = dir.path() + QStringLiteral("/logs");
        // All three folders must exist: a start with a missing input, output or log folder is
        // refused (see StartRefusesUnusableFolders).
        for (const QString &f : {in, out, logs})
            QDir().mkpath(f);

        // Every window service is a stub, so the window can be built without searching for
        // Ghostscript, creating a work folder or using a tray.
        MainWindowServices services;
        services.findGhostscript = [] { return QStringLiteral("/usr/bin/"); };
        services.createWorkFolder = [](QWidget *) { return true; };
        services.trayAvailable = [] { return false; };
        services.endPrinterHelpers = [] {};
        services.endEngine = [] {};
        frame = std::make_unique<TfrmMain>(services);
        // The panel is a child of the frame; a failed ASSERT here ends SetUp and the test body
        // does not run.
        panel = frame->findChild<THotdirPanel *>();
        ASSERT_NE(panel, nullptr);
        panel->endPrinterHelpers = [] {};
        // No other copy of the program counts in a test run.
        panel->service().otherWorkFolderUsers = [] { return QList<qint64>{}; };
    }

    void TearDown() override
    {
        // A still running service is stopped through the panel's own stop button before the window
        // is destroyed.
        if (button("sbtend")->isEnabled())
            button("sbtend")->click();
        // The window goes before the settings session and before the hooks it may still use are
        // reset.
        frame.reset();
        settings.reset();
        UserPrompt::install(nullptr);
        platform::DesktopShell::install(previousShell);
        // Clears a folder picker that a test may have set with a lambda capturing one of its
        // locals by reference.
        SetFolderPicker({});
    }

    // Finds by object name and type; yields nullptr when no child matches both, which the control
    // test relies on.
    template <typename T = QLineEdit>
    T *child(const char *name) const
    {
        return panel->findChild<T *>(QString::fromLatin1(name));
    }
    QAbstractButton *button(const char *name) const { return child<QAbstractButton>(name); }

    // Only the three edits are set; the checkboxes keep whatever state they had.
    void fill(const QString &input, const QString &output, const QString &log)
    {
        child("edtindir")->setText(input);
        child("edtoutdir")->setText(output);
        child("edtlog")->setText(log);
    }

    // Processes events while it polls, for up to ten seconds; false on timeout, so callers wrap it
    // in ASSERT or EXPECT.
    bool waitUntil(const std::function<bool()> &done)
    {
        return QTest::qWaitFor(done, 10000);
    }

    // Same path the view-log button shows: TFileLogs::LogFilePath over the logs folder and today's
    // date.
    QString todaysLog() const
    {
        return QString::fromUtf8(TestEnvironment::readFile(TFileLogs::LogFilePath(logs, QDate::currentDate())));
    }

    std::unique_ptr<SettingsSession> settings;
    RecordingPrompt prompts;
    platform::RecordingDesktopShell shell;
    platform::DesktopShell *previousShell = nullptr;
    QTemporaryDir dir;
    QString in, out, logs;
    std::unique_ptr<TfrmMain> frame;
    // Owned by frame; not valid once TearDown has reset the window.
    THotdirPanel *panel = nullptr;
};

// Object names are used as the form defines them, BitBtn3 included.
TEST_F(HotdirPanelTest, EveryControlIsThereAndStopStartsDisabled)
{
    for (const char *name : {"edtindir", "edtoutdir", "edtlog"})
        EXPECT_NE(child(name), nullptr) << name;
    for (const char *name : {"chksubdir", "chkdeletesource", "btnselectindir", "btnselectoutdir", "btnselectlogfile",
                             "btnopeninputdir", "btnopenoutputdir", "btnviewlog", "sbtrun", "sbtend", "btnmin",
                             "sbtreturn", "BitBtn3"})
        EXPECT_NE(button(name), nullptr) << name;
    // Before any start only the run button is usable; stop and btnmin wait for a running service.
    EXPECT_TRUE(button("sbtrun")->isEnabled());
    EXPECT_FALSE(button("sbtend")->isEnabled());
    EXPECT_FALSE(button("btnmin")->isEnabled());
    EXPECT_EQ(button("sbtrun")->toolTip(), QStringLiteral("Start hot directory service"));
    EXPECT_EQ(button("btnopeninputdir")->text(), QStringLiteral("O&pen Dir"));
    EXPECT_FALSE(frame->hotdirServiceRunning());
}

// An empty edit does not overwrite its setting, while a non-empty one does; both are saved by the
// checkbox click.
TEST_F(HotdirPanelTest, SettingsLoadAndSaveWithEmptyEditsKeepingTheirSetting)
{
    SecuritySet->hdIndir = QStringLiteral("/a/in");
    SecuritySet->hdoutDir = QStringLiteral("/a/out");
    SecuritySet->hdlogfile = QStringLiteral("/a/log");
    SecuritySet->hdincludesub = true;
    SecuritySet->hDeleteSourceAfter = false;
    panel->LoadHotdirSettings();
    EXPECT_EQ(child("edtindir")->text(), QStringLiteral("/a/in"));
    EXPECT_EQ(child("edtoutdir")->text(), QStringLiteral("/a/out"));
    EXPECT_EQ(child("edtlog")->text(), QStringLiteral("/a/log"));
    EXPECT_TRUE(child<QCheckBox>("chksubdir")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("chkdeletesource")->isChecked());

    // Worked case: input cleared, output "/b/out"; after the save hdIndir still reads "/a/in" and
    // hdoutDir reads "/b/out".
    child("edtindir")->clear();
    child("edtoutdir")->setText(QStringLiteral("/b/out"));
    child<QCheckBox>("chkdeletesource")->click(); // saves on the click
    EXPECT_EQ(SecuritySet->hdIndir, QStringLiteral("/a/in"));
    EXPECT_EQ(SecuritySet->hdoutDir, QStringLiteral("/b/out"));
    EXPECT_TRUE(SecuritySet->hDeleteSourceAfter);
}

TEST_F(HotdirPanelTest, StartRefusesUnusableFolders)
{
    // text is the Strings index of the expected message; focus is the object name of the edit that
    // should hold focus after the refusal.
    struct Case {
        QString input, output, log;
        int text;
        const char *focus;
    };
    const QString missing = dir.path() + QStringLiteral("/missing");
    const QString inside = in + QStringLiteral("/out");
    QDir().mkpath(inside);
    // Missing input, missing output, missing log folder, output inside the input, and output equal
    // to the input; the last two share message 38.
    const Case cases[] = {
        {missing, out, logs, 36, "edtindir"},
        {in, missing, logs, 37, "edtoutdir"},
        {in, out, missing, 83, "edtlog"},
        {in, inside, logs, 38, "edtoutdir"},
        {in, in, logs, 38, "edtoutdir"},
    };
    for (const Case &c : cases) {
        // Cleared each round, so exactly one message per refused start is expected.
        prompts.asked.clear();
        fill(c.input, c.output, c.log);
        button("sbtrun")->click();
        ASSERT_EQ(prompts.asked.size(), 1) << c.text;
        EXPECT_EQ(prompts.asked[0].caption, Strings[101]);
        // Message 38 names the output folder; for the fourth case it is FillText(Strings[38], {in
        // + "/out"}).
        const QString expected = c.text == 38 ? FillText(Strings[38], {c.output}) : Strings[c.text];
        EXPECT_EQ(prompts.asked[0].text, expected);
        EXPECT_EQ(frame->focusWidget(), child(c.focus)) << c.focus;
        // A refused start leaves the run button usable and the service not watching.
        EXPECT_TRUE(button("sbtrun")->isEnabled());
        EXPECT_FALSE(panel->service().watching());
    }
}

TEST_F(HotdirPanelTest, StartWatchesQueuesAndStopKeepsTheQueue)
{
    QDir().mkpath(in + QStringLiteral("/sub"));
    fill(in, out, logs);
    // Subfolders are switched off, so sub/deep.docx below must not be queued.
    child<QCheckBox>("chksubdir")->setChecked(false);
    button("sbtrun")->click();
    ASSERT_TRUE(prompts.asked.isEmpty());
    EXPECT_TRUE(frame->hotdirServiceRunning());
    EXPECT_TRUE(button("sbtend")->isEnabled());
    EXPECT_TRUE(button("btnmin")->isEnabled());
    // While running, folder choosing and the options are locked; the open and view buttons stay
    // usable.
    for (const char *name : {"sbtreturn", "btnselectindir", "btnselectoutdir", "btnselectlogfile", "chksubdir",
                             "chkdeletesource"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    for (const char *name : {"btnopeninputdir", "btnopenoutputdir", "btnviewlog", "BitBtn3"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    EXPECT_FALSE(child("edtindir")->isEnabled());
    EXPECT_TRUE(frame->trHotdir()->isActive());
    EXPECT_EQ(frame->sbStatus()->panelText(0), Strings[152]);
    EXPECT_TRUE(todaysLog().contains(HotdirStartEntry()));
    // A successful start saves the input folder to the settings.
    EXPECT_EQ(SecuritySet->hdIndir, in);

    // Stop the dispatch so the queue can be seen: only the monitor and the arrival run. The
    // service dispatches by itself once a file has settled, so nothing settles here.
    frame->trHotdir()->stop();
    // With an hour's settling delay no arrival settles, so the service cannot dispatch the queue
    // on its own either.
    panel->service().stableSize.settlingDelay = std::chrono::hours(1);
    // Of these four files only report.docx is queued: the subfolder's file is off while subfolders
    // are off, the name starting with ~$ is left out, and the PDF is not taken.
    TestEnvironment::writeFile(in + QStringLiteral("/sub/deep.docx"), "x");
    TestEnvironment::writeFile(in + QStringLiteral("/~$lock.docx"), "x");
    TestEnvironment::writeFile(in + QStringLiteral("/a.pdf"), "x");
    TestEnvironment::writeFile(in + QStringLiteral("/report.docx"), "x");
    ASSERT_TRUE(waitUntil([this] { return !panel->service().queue().isEmpty(); }));
    EXPECT_EQ(panel->service().queue().paths(), QStringList{in + QStringLiteral("/report.docx")});

    button("sbtend")->click();
    EXPECT_FALSE(frame->hotdirServiceRunning());
    EXPECT_FALSE(frame->trHotdir()->isActive());
    EXPECT_TRUE(child("edtindir")->isEnabled());
    EXPECT_EQ(frame->sbStatus()->panelText(0), Strings[151]);
    EXPECT_TRUE(todaysLog().contains(HotdirStopEntry()));
    // Stopping keeps report.docx in the queue.
    EXPECT_EQ(panel->service().queue().size(), 1);

    // With subfolders watched the subfolder's document comes with its subfolder.
    child<QCheckBox>("chksubdir")->setChecked(true);
    button("sbtrun")->click();
    // The timer is stopped again, since each start leaves it running.
    frame->trHotdir()->stop();
    TestEnvironment::writeFile(in + QStringLiteral("/sub/deeper.doc"), "x");
    // Size two means report.docx, kept from the first run, plus the new sub/deeper.doc;
    // sub/deep.docx, already there at the restart, is only counted.
    ASSERT_TRUE(waitUntil([this] { return panel->service().queue().size() == 2; }));
    EXPECT_EQ(panel->service().queue().paths().last(), in + QStringLiteral("/sub/deeper.doc"));
}

// Documents that lay in the input folder before the start: left as they are and counted in
// the status bar and the log, or converted when the panel's option (kept in the settings)
// asks for it.
TEST_F(HotdirPanelTest, DocumentsAlreadyInTheFolderAreCountedAndConvertedWhenAsked)
{
    QDir().mkpath(in + QStringLiteral("/sub"));
    // Three documents, one in a subfolder, and a PDF that is not counted; with subfolders on the
    // count is 3.
    for (const char *name : {"a.docx", "b.rtf", "sub/c.doc", "notes.pdf"})
        TestEnvironment::writeFile(in + QLatin1Char('/') + QLatin1String(name), "x");
    fill(in, out, logs);
    child<QCheckBox>("chksubdir")->setChecked(true);
    ASSERT_FALSE(child<QCheckBox>("chkconvertexisting")->isChecked());
    button("sbtrun")->click();
    // Only the monitor and the arrival run: what is queued stays to be seen.
    frame->trHotdir()->stop();
    // Message 143 filled with the count of documents left in place.
    const QString left = FillText(Strings[143], {QStringLiteral("3")});
    EXPECT_TRUE(panel->service().queue().isEmpty());
    EXPECT_EQ(frame->sbStatus()->panelText(1), left);
    EXPECT_TRUE(todaysLog().contains(QStringLiteral("Hot Directory: ") + left)) << todaysLog().toStdString();
    // The option cannot be changed while the service runs.
    EXPECT_FALSE(button("chkconvertexisting")->isEnabled());
    button("sbtend")->click();

    // Clicked after the stop, when the checkbox is usable again.
    button("chkconvertexisting")->click(); // kept at once
    EXPECT_TRUE(SecuritySet->hdConvertExisting);
    button("sbtrun")->click();
    frame->trHotdir()->stop();
    QStringList queued = panel->service().queue().paths();
    queued.sort();
    EXPECT_EQ(queued,
              (QStringList{in + QStringLiteral("/a.docx"), in + QStringLiteral("/b.rtf"),
                           in + QStringLiteral("/sub/c.doc")}));
    // The counts read done, failed, then 3 for the queued documents; in the next test the last is
    // 0 once all three are handled.
    EXPECT_EQ(frame->sbStatus()->panelText(0), FillText(Strings[142], {"0", "0", "3"}));
}

// Every file's outcome is counted; the status bar tells the counts while the service runs.
TEST_F(HotdirPanelTest, TheStatusBarCountsConvertedAndFailedDocuments)
{
    // A short settling delay lets each arrival be dispatched within the wait below.
    panel->service().stableSize.settlingDelay = std::chrono::milliseconds(20);
    // Any path containing "bad" fails with a reason; every other path gets an EPUB written to the
    // output folder, is reported through epubDone and ends as printed.
    panel->service().convert = [](const QString &path, const Cancellation &, const ConversionHooks &hooks) {
        PrintOutcome outcome;
        if (path.contains(QLatin1String("bad"))) {
            outcome.reason = QStringLiteral("Failed: the PDF printer reported an error");
            return outcome;
        }
        TestEnvironment::writeFile(EpubPathFor(OutputFolder.get(), path), "book");
        hooks.epubDone(EpubResult{path, EpubPathFor(OutputFolder.get(), path), true, {}});
        outcome.end = PrintOutcome::End::Printed;
        return outcome;
    };
    fill(in, out, logs);
    button("sbtrun")->click();
    EXPECT_EQ(frame->sbStatus()->panelText(0), Strings[152]);
    for (const char *name : {"good.docx", "bad.docx", "fine.rtf"})
        TestEnvironment::writeFile(in + QLatin1Char('/') + QLatin1String(name), "x");
    // Both counters together reach three once every arrival has an outcome.
    ASSERT_TRUE(waitUntil([this] { return panel->service().doneCount() + panel->service().failedCount() == 3; }));
    EXPECT_EQ(panel->service().doneCount(), 2);
    EXPECT_EQ(panel->service().failedCount(), 1);
    // The status bar may update after the counters, so it is waited for separately.
    EXPECT_TRUE(waitUntil([this] {
        return frame->sbStatus()->panelText(0) == FillText(Strings[142], {"2", "1", "0"});
    })) << frame->sbStatus()->panelText(0).toStdString();
    // The file name goes after the reason's "Failed:" prefix: reason "Failed: the PDF printer
    // reported an error" for bad.docx logs as "Hot Directory: Failed: bad.docx: the PDF printer
    // reported an error".
    EXPECT_TRUE(
        todaysLog().contains(QStringLiteral("Hot Directory: Failed: bad.docx: the PDF printer reported an error")));
    // The tray tip is the program's name on its own line followed by the status bar's text.
    EXPECT_EQ(frame->trayToolTip(), QStringLiteral("Orvalis\n") + FillText(Strings[142], {"2", "1", "0"}));
}

TEST_F(HotdirPanelTest, TheWindowIsOfferedStartOrStopByTurns)
{
    fill(in, out, logs);
    // Start and stop are never offered together; the pair flips with each start and stop.
    const auto offered = [this] { return std::pair{panel->canStartService(), panel->canStopService()}; };
    EXPECT_EQ(offered(), std::pair(true, false));
    button("sbtrun")->click();
    ASSERT_TRUE(panel->serviceRunning());
    EXPECT_EQ(offered(), std::pair(false, true));
    button("sbtend")->click();
    ASSERT_FALSE(panel->serviceRunning());
    EXPECT_EQ(offered(), std::pair(true, false));
}

TEST_F(HotdirPanelTest, FolderButtonsCheckAndShow)
{
    QDir().mkpath(in + QStringLiteral("/inner"));
    fill(in, out, logs);
    QString chosen;
    // The picker returns whatever chosen holds at the moment of each click.
    SetFolderPicker([&chosen](QWidget *, const QString &, const QString &) { return chosen; });

    // An output folder inside the input is refused: the edit keeps out and message 38 names the
    // rejected folder.
    chosen = in + QStringLiteral("/inner");
    button("btnselectoutdir")->click();
    EXPECT_EQ(child("edtoutdir")->text(), out);
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, FillText(Strings[38], {chosen}));

    // The temporary root contains the current output folder, so this input choice is refused with
    // a second message.
    chosen = dir.path();
    button("btnselectindir")->click(); // the output folder lies inside it
    EXPECT_EQ(child("edtindir")->text(), in);
    EXPECT_EQ(prompts.asked.size(), 2);

    // out2 is a sibling of out, not inside in, so it is accepted.
    chosen = out + QStringLiteral("2");
    QDir().mkpath(chosen);
    button("btnselectoutdir")->click();
    EXPECT_EQ(child("edtoutdir")->text(), chosen);

    // The view button takes the log folder from the settings and asks the shell to show today's
    // file, while the open button asks it to open the folder.
    SecuritySet->hdlogfile = logs;
    button("btnviewlog")->click();
    EXPECT_EQ(shell.shown, QStringList{TFileLogs::LogFilePath(logs, QDate::currentDate())});
    button("btnopeninputdir")->click();
    EXPECT_EQ(shell.opened, QStringList{in});
}

} // namespace

TEST_F(HotdirPanelTest, FolderDialogsAreTitledWithWhatTheyChooseNotWithAWarning)
{
    QStringList titles;
    // An empty result is a cancelled dialog: no edit changes and no message appears.
    SetFolderPicker([&titles](QWidget *, const QString &title, const QString &) {
        titles << title;
        return QString();
    });
    for (const char *browse : {"btnselectindir", "btnselectoutdir", "btnselectlogfile"})
        button(browse)->click();
    // Each button titles its dialog with its own string, in button order.
    EXPECT_EQ(titles, (QStringList{Strings[33], Strings[34], Strings[35]}));
    EXPECT_EQ(
        titles,
        (QStringList{"Choose the input folder", "Choose the output folder", "Choose the folder for the log files"}));
    EXPECT_TRUE(prompts.asked.isEmpty());
}
