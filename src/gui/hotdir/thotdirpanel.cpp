/*
 * Binds the hot directory panel's controls to a HotdirService that it creates and owns. The folder
 * fields and option boxes are loaded from and saved to SecuritySet. The start button checks the
 * three folders before the service starts watching, and the stop button ends watching. The
 * service's signals come back as status texts for panel 0 (state and counts) or panel 1 (the file
 * at hand), and as progress. Every text passes through setStatus, which remembers it so showEvent
 * can restore it. The window drives dispatch by calling trHotdirTimer and learns of starts, stops
 * and button requests only through the panel's signals.
 */
#include "gui/hotdir/thotdirpanel.h"

#include "gui/dialogs/userprompt.h"
#include "gui/util/browseforfolder.h"
#include "gui/util/enablecontrols.h"
#include "base/hotdir/hotdirarrival.h"
#include "base/hotdir/hotdirservice.h"
#include "base/hotdir/tfilelogs.h"
#include "base/lang/filltext.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/platform/desktopshell.h"
#include "base/printer/printerhelpers.h"
#include "base/runlog/runlog.h"
#include "base/settings/securityset.h"
#include "ui_thotdirpanel.h"

#include <QDate>

#include <algorithm>
#include <QFileInfo>
#include <QShowEvent>
#include <QStyle>

namespace {

// A path counts as a folder only after trimming. Blank or whitespace-only text is never one, and a
// path with spaces around it is checked without them.
bool IsFolder(const QString &path)
{
    return !path.trimmed().isEmpty() && QFileInfo(path.trimmed()).isDir();
}

} // namespace

// The service is parented to the panel, so Qt deletes it with the panel; m_service is not
// reassigned anywhere here.
THotdirPanel::THotdirPanel(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::THotdirPanel>())
    , m_service(new HotdirService(this))
{
    // The default ends the real printer helpers. Because it is a public member, it can be replaced
    // before sbtrunClick runs, and sbtrunClick skips an empty one.
    endPrinterHelpers = [] { EndPrinterHelpers(); };
    ui->setupUi(this);
    ui->sbtrun->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ui->sbtend->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    ui->btnmin->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));

    connect(ui->sbtrun, &QToolButton::clicked, this, &THotdirPanel::sbtrunClick);
    connect(ui->sbtend, &QToolButton::clicked, this, &THotdirPanel::sbtendClick);
    connect(ui->btnmin, &QToolButton::clicked, this, &THotdirPanel::minimizeRequested);
    connect(ui->sbtreturn, &QPushButton::clicked, this, &THotdirPanel::sbtreturnClick);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &THotdirPanel::settingsRequested);
    connect(ui->btnselectindir, &QPushButton::clicked, this, &THotdirPanel::btnselectindirClick);
    connect(ui->btnselectoutdir, &QPushButton::clicked, this, &THotdirPanel::btnselectoutdirClick);
    connect(ui->btnselectlogfile, &QPushButton::clicked, this, &THotdirPanel::btnselectlogfileClick);
    connect(ui->btnopeninputdir, &QPushButton::clicked, this, &THotdirPanel::btnopeninputdirClick);
    connect(ui->btnopenoutputdir, &QPushButton::clicked, this, &THotdirPanel::btnopenoutputdirClick);
    connect(ui->btnviewlog, &QPushButton::clicked, this, &THotdirPanel::btnviewlogClick);
    // A click is a mouse release over the box (or its key): the choice is kept at once.
    connect(ui->chksubdir, &QCheckBox::clicked, this, &THotdirPanel::SaveHotdirSettings);
    connect(ui->chkdeletesource, &QCheckBox::clicked, this, &THotdirPanel::SaveHotdirSettings);

    connect(ui->chkconvertexisting, &QCheckBox::clicked, this, &THotdirPanel::SaveHotdirSettings);

    // fileStatus and waitingFor both write panel 1, so the later of the two stays shown until the
    // next text arrives.
    connect(m_service, &HotdirService::fileStatus, this, [this](const QString &text) { setStatus(1, text); });
    // Why queued files are held back, until they no longer are.
    connect(m_service, &HotdirService::waitingFor, this, [this](const QString &reason) { setStatus(1, reason); });
    // A signal-to-signal connection: the service's progress leaves the panel unchanged as its own
    // fileProgress.
    connect(m_service, &HotdirService::fileProgress, this, &THotdirPanel::fileProgress);
    // The counts follow every file that comes, goes and ends.
    for (auto changed : {&HotdirService::queued, &HotdirService::fileDone})
        connect(m_service, changed, this, &THotdirPanel::showServiceStatus);
    connect(m_service, &HotdirService::countsChanged, this, &THotdirPanel::showServiceStatus);
}

// The window goes before its children: nothing is unregistered here.
THotdirPanel::~THotdirPanel() = default;

// Reports the worker that holds a file, not the watching that serviceRunning reports;
// stopRunningWork in the window waits on this.
bool THotdirPanel::isRunning() const
{
    return m_service->workerRunning();
}

void THotdirPanel::requestStop()
{
    m_service->requestStop();
}

// Without SecuritySet nothing is loaded, and the fields keep whatever they show.
void THotdirPanel::LoadHotdirSettings()
{
    if (!SecuritySet)
        return;
    ui->edtindir->setText(SecuritySet->hdIndir);
    ui->edtoutdir->setText(SecuritySet->hdoutDir);
    ui->edtlog->setText(SecuritySet->hdlogfile);
    ui->chksubdir->setChecked(SecuritySet->hdincludesub);
    ui->chkdeletesource->setChecked(SecuritySet->hDeleteSourceAfter);
    ui->chkconvertexisting->setChecked(SecuritySet->hdConvertExisting);
}

// An empty folder field leaves the stored folder as it was, so clearing a field never erases a
// saved path; the three check boxes are always stored. A failed registry save goes to the run log
// only, with no message to the user.
void THotdirPanel::SaveHotdirSettings()
{
    if (!SecuritySet)
        return;
    if (!ui->edtindir->text().isEmpty())
        SecuritySet->hdIndir = ui->edtindir->text();
    if (!ui->edtoutdir->text().isEmpty())
        SecuritySet->hdoutDir = ui->edtoutdir->text();
    if (!ui->edtlog->text().isEmpty())
        SecuritySet->hdlogfile = ui->edtlog->text();
    SecuritySet->hdincludesub = ui->chksubdir->isChecked();
    SecuritySet->hDeleteSourceAfter = ui->chkdeletesource->isChecked();
    SecuritySet->hdConvertExisting = ui->chkconvertexisting->isChecked();
    QString error;
    if (!SecuritySet->SaveToRegistry(&error))
        WriteRunLog(QStringLiteral("Orvalis:-hot directory settings not saved: ") + error);
}

// Any panel number other than 0 is remembered in slot 1, so the two-element m_status is never
// overrun; the signal still carries the number as given.
void THotdirPanel::setStatus(int panel, const QString &text)
{
    m_status[panel == 0 ? 0 : 1] = text;
    Q_EMIT statusText(panel, text);
}

// Gives one of three texts: stopped, running with nothing counted yet, or the counts filled in as
// done, failed, waiting. A negative waiting count is shown as 0. For example, done 3, failed 0,
// waiting 2 fills {"3","0","2"}, while all zeros give the plain running text.
QString THotdirPanel::serviceStatusText() const
{
    if (!serviceRunning())
        return Strings[ServiceStoppedStatusText];
    const int waiting = std::max(0, m_service->waitingCount());
    if (m_service->doneCount() == 0 && m_service->failedCount() == 0 && waiting == 0)
        return Strings[ServiceRunningStatusText];
    return FillText(
        Strings[ServiceCountsStatusText],
        {QString::number(m_service->doneCount()), QString::number(m_service->failedCount()), QString::number(waiting)});
}

// Status panel 0 and serviceSummary get the same text, which is how the window's tray tooltip
// keeps up with the counts.
void THotdirPanel::showServiceStatus()
{
    const QString text = serviceStatusText();
    setStatus(0, text);
    Q_EMIT serviceSummary(text);
}

bool THotdirPanel::serviceRunning() const
{
    return m_service->isRunning();
}

// Both are read from the buttons' enabled state, which setRunningControls keeps; the window checks
// them before calling the click slots.
bool THotdirPanel::canStartService() const
{
    return ui->sbtrun->isEnabled();
}

bool THotdirPanel::canStopService() const
{
    return ui->sbtend->isEnabled();
}

// When a focus widget is given, it gets focus after the modal box closes, so the user lands in the
// field that was refused.
void THotdirPanel::warn(const QString &text, QWidget *focus)
{
    UserPrompt::current().warn(this, Strings[HotDirectoryCaptionText], text);
    if (focus)
        focus->setFocus();
}

// Running enables only stop and minimise, and disables every input plus the start and return
// buttons, so settings cannot change under a watching service. The open, view-log and settings
// buttons are in neither list and keep their state.
void THotdirPanel::setRunningControls(bool running)
{
    SetControlsEnabled({ui->sbtend, ui->btnmin}, running);
    SetControlsEnabled({ui->sbtrun, ui->sbtreturn, ui->edtindir, ui->edtoutdir, ui->edtlog, ui->chksubdir,
                        ui->chkdeletesource, ui->chkconvertexisting, ui->btnselectindir, ui->btnselectoutdir,
                        ui->btnselectlogfile},
                       !running);
}

void THotdirPanel::sbtrunClick()
{
    // Never beside a batch run: one conversion at a time.
    if (batchRunning && batchRunning())
        return;
    // Stale printer helpers are ended at every start attempt, including one that the folder checks
    // then refuse.
    if (endPrinterHelpers)
        endPrinterHelpers();
    // HotdirBusy is reset only while no worker holds a file, so a conversion still in progress
    // keeps the flag as it is.
    if (!m_service->workerRunning())
        HotdirBusy = false;

    // The checks run in field order and stop at the first failure. Each one returns through warn,
    // with focus on the field at fault. The last check refuses an output folder that lies inside
    // the input folder.
    if (!IsFolder(ui->edtindir->text()))
        return warn(Strings[ChooseInputFolderText], ui->edtindir);
    if (!IsFolder(ui->edtoutdir->text()))
        return warn(Strings[ChooseOutputFolderText], ui->edtoutdir);
    if (!IsFolder(ui->edtlog->text()))
        return warn(Strings[ChooseLogFolderText], ui->edtlog);
    if (OutputInsideInput(ui->edtindir->text(), ui->edtoutdir->text()))
        return warn(FillText(Strings[OutputInsideInputText], {ui->edtoutdir->text()}), ui->edtoutdir);

    // The fields are saved before the start. The folder, subtree and convert-existing choices are
    // then read from SecuritySet, and from the fields only when there is no SecuritySet.
    SaveHotdirSettings();
    setRunningControls(true);
    Q_EMIT serviceStarted();
    const QString input = SecuritySet ? SecuritySet->hdIndir : ui->edtindir->text();
    const bool subtree = SecuritySet ? SecuritySet->hdincludesub : ui->chksubdir->isChecked();
    // startWatching reports a folder it cannot watch by throwing DirectoryMonitorError. Its text
    // is shown in a critical box, and the start returns before the log entry and before the
    // existing files are queued.
    try {
        m_service->startWatching(input, subtree);
    } catch (const DirectoryMonitorError &e) {
        UserPrompt::current().ask(this, QMessageBox::Critical, Strings[HotDirectoryCaptionText], e.text(),
                                  QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    const QString logFolder = SecuritySet ? SecuritySet->hdlogfile : ui->edtlog->text();
    TFileLogs::WriteLog(logFolder, HotdirStartEntry());
    // What lay in the folder before the start is converted only when the user asked so; how
    // many there are is said either way.
    const bool convertExisting = SecuritySet ? SecuritySet->hdConvertExisting : ui->chkconvertexisting->isChecked();
    // A count of 0 writes no note. When a note is written, it goes both into the log folder's log
    // and into status panel 1.
    const int existing = m_service->queueExisting(convertExisting);
    if (existing > 0 && !convertExisting) {
        const QString left = FillText(Strings[ExistingDocumentsLeftText], {QString::number(existing)});
        TFileLogs::WriteLog(logFolder, HotdirNoteEntry(left));
        setStatus(1, left);
    }
    showServiceStatus();
}

// The controls and serviceStopped come before stopWatching, so the window's trHotdir timer is
// already stopped. The stop entry goes to the stored log folder, or to the field's folder without
// SecuritySet.
void THotdirPanel::sbtendClick()
{
    setRunningControls(false);
    Q_EMIT serviceStopped();
    m_service->stopWatching();
    TFileLogs::WriteLog(SecuritySet ? SecuritySet->hdlogfile : ui->edtlog->text(), HotdirStopEntry());
    showServiceStatus();
}

// Saves the fields first, so whatever the user typed is kept when the view switches to batch mode.
void THotdirPanel::sbtreturnClick()
{
    SaveHotdirSettings();
    Q_EMIT batchModeRequested();
}

// Spontaneous shows, such as a desktop restore, do nothing here. A show by the program announces
// itself, refreshes panel 0 and puts panel 1's remembered text back.
void THotdirPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    Q_EMIT shown();
    showServiceStatus();
    // Panel 1 is the service's again: the file at hand, or nothing (not the batch list's
    // selected document).
    setStatus(1, m_status[1]);
}

// BrowseForFolder starts at the field's text and writes the choice into folder; a cancelled dialog
// leaves the field untouched. A chosen input folder that would contain the current output folder
// is refused with a warning and is not written.
void THotdirPanel::btnselectindirClick()
{
    QString folder = ui->edtindir->text();
    if (!BrowseForFolder(this, Strings[InputFolderTitleText], folder))
        return;
    if (!ui->edtoutdir->text().trimmed().isEmpty() && OutputInsideInput(folder, ui->edtoutdir->text()))
        return warn(FillText(Strings[OutputInsideInputText], {folder}), nullptr);
    ui->edtindir->setText(folder);
}

// The same rule seen from the other side: a chosen output folder inside the current input folder
// is refused. In both cases the warning names the chosen folder.
void THotdirPanel::btnselectoutdirClick()
{
    QString folder = ui->edtoutdir->text();
    if (!BrowseForFolder(this, Strings[OutputFolderTitleText], folder))
        return;
    if (!ui->edtindir->text().trimmed().isEmpty() && OutputInsideInput(ui->edtindir->text(), folder))
        return warn(FillText(Strings[OutputInsideInputText], {folder}), nullptr);
    ui->edtoutdir->setText(folder);
}

// The log folder has no placement rule, so any chosen folder is taken.
void THotdirPanel::btnselectlogfileClick()
{
    QString folder = ui->edtlog->text();
    if (BrowseForFolder(this, Strings[LogFolderTitleText], folder))
        ui->edtlog->setText(folder);
}

// Opens whatever text the field holds. A target the desktop cannot open is reported through the
// failure handler that the main window installs on DesktopShell.
void THotdirPanel::btnopeninputdirClick()
{
    platform::DesktopShell::instance().open(ui->edtindir->text());
}

void THotdirPanel::btnopenoutputdirClick()
{
    platform::DesktopShell::instance().open(ui->edtoutdir->text());
}

// Today's date picks the log file inside the stored log folder, and the file manager is pointed at
// that path.
void THotdirPanel::btnviewlogClick()
{
    const QString folder = SecuritySet ? SecuritySet->hdlogfile : ui->edtlog->text();
    platform::DesktopShell::instance().showInFileManager(TFileLogs::LogFilePath(folder, QDate::currentDate()));
}

// The window's trHotdir timer calls this every 800 ms while watching; the panel only passes the
// tick on to the service.
void THotdirPanel::trHotdirTimer()
{
    m_service->trHotdirTimer();
}
