/*
 * Runs the main window, where a cover, the batch panel and the hot directory panel share one area
 * and showOnly keeps one of them visible. The constructor builds fixed widgets, timers and the
 * tray menu. FormCreate then hosts the batch panel, localises the window, checks for Ghostscript
 * and picks the start panel. Each show made by the program goes through FormShow, which prepares
 * the work folder, the virtual printer and the default printer. Outside actions come through
 * MainWindowServices so tests can replace them. Every way out reaches endProgram; closing first
 * asks questions, then stops every registered RunningWork.
 */
#include "gui/mainwindow/tfrmmain.h"

#include "base/conversion/conversionstate.h"
#include "base/conversion/conversionturn.h"
#include "base/conversion/defaultprinter.h"
#include "base/conversion/documentconversion.h"
#include "base/engine/documentengine.h"
#include "gui/about/programtagline.h"
#include "gui/about/tfrmabout.h"
#include "gui/batch/tbatchpanel.h"
#include "gui/dialogs/userprompt.h"
#include "gui/hotdir/thotdirpanel.h"
#include "gui/lang/applylanguage.h"
#include "gui/workview/runningwork.h"
#include "gui/workview/statuspanels.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "gui/mainwindow/weblinks.h"
#include "gui/options/tfrmoption.h"
#include "gui/util/enterpressesbuttons.h"
#include "gui/util/centeronscreen.h"
#include "gui/util/enlargefont.h"
#include "gui/util/waithandlingevents.h"
#include "gui/workfolder/createtmpfolder.h"
#include "base/hotdir/hotdirservice.h"
#include "base/lang/languagefile.h"
#include "base/lang/filltext.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/platform/desktopshell.h"
#include "base/platform/findghostscript.h"
#include "base/platform/printerlist.h"
#include "base/platform/runprogram.h"
#include "base/platform/programfile.h"
#include "base/printer/printerhelpers.h"
#include "base/printer/printernames.h"
#include "base/runlog/runlog.h"
#include "base/settings/securityset.h"
#include "base/settings/windowsize.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"
#include "base/workfolder/workfolderusers.h"
#include "ui_tfrmmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The band is a horizontal gradient across the given width and looks the same at every height.
QPixmap bandPicture(const QSize &size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0, QColor(0x1a, 0x4f, 0x8b));
    gradient.setColorAt(1, QColor(0x3d, 0x8f, 0xd1));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// The program's icon in every size it was rendered in; the menu entry shows the same one.
QIcon programIcon()
{
    // Each subdirectory of :/icons is taken as one rendered size holding the program's png, and
    // all sizes go into one icon.
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &size : sizes.entryList(QDir::Dirs))
        icon.addFile(sizes.filePath(size + QStringLiteral("/orvalis.png")));
    return icon;
}

} // namespace

// The production wiring: each member is a function the window calls instead of the platform, and a
// test passes its own set. createWorkFolder asks the user only when windows can be seen.
MainWindowServices MainWindowServices::standard()
{
    MainWindowServices services;
    services.findGhostscript = [] { return platform::FindGhostscript(); };
    services.createWorkFolder = [](QWidget *parent) { return CreatetmpFolder(parent, WindowsCanBeSeen()); };
    services.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    services.endPrinterHelpers = [] { EndPrinterHelpers(); };
    services.endEngine = [] { engine::DocumentEngine::instance().release(); };
    services.convertDocument = ConvertDocument;
    return services;
}

TfrmMain::TfrmMain(const MainWindowServices &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TfrmMain>())
    , m_services(services)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orvalis"));
    setWindowIcon(programIcon());
    // The first size, and the least; the user's own size is kept for the next start.
    setMinimumSize(ClientWidth, ClientHeight);
    // A stored size smaller than the minimum is grown to it, and an invalid stored size gives the
    // minimum.
    const QSize stored = StoredWindowSize();
    resize(stored.isValid() ? stored.expandedTo(minimumSize()) : QSize(ClientWidth, ClientHeight));

    ui->setupUi(this);
    fillTopBand();
    connectButtons();

    // Timersta ticks every second for the batch panel and starts in FormCreate only after
    // Ghostscript is found. trHotdir ticks every 800 ms and runs only between the hot directory's
    // start and stop signals.
    m_timersta = new QTimer(this);
    m_timersta->setObjectName(QStringLiteral("Timersta"));
    m_timersta->setInterval(1000);
    m_trHotdir = new QTimer(this);
    m_trHotdir->setObjectName(QStringLiteral("trHotdir"));
    m_trHotdir->setInterval(800);
    connectHotdirPanel();

    m_popTray = new QMenu(this);
    m_popTray->setObjectName(QStringLiteral("popTray"));
    // Each tray entry is a named action connected to a window slot. Close runs close(), so it goes
    // through the same questions as the frame's close button.
    auto addTrayItem = [this](const char *name, const QString &text, auto slot) {
        QAction *action = m_popTray->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    addTrayItem("Open1", QStringLiteral("&Show"), &TfrmMain::trayToggle);
    addTrayItem("Setting1", QStringLiteral("Se&ttings..."), &TfrmMain::sbtSettingClick);
    addTrayItem("About1", QStringLiteral("&About..."), &TfrmMain::sbtAboutClick);
    addTrayItem("Exit1", QStringLiteral("&Close"), &TfrmMain::close);

    // A file, folder or web page the desktop could not open (no file manager, no browser)
    // is said, over whatever Orvalis window is in front.
    platform::DesktopShell::setFailureReport([this](const QString &target, const QString &reason) {
        // A modal dialog is the preferred parent, so the warning stays above it; failing that the
        // active window is used, and this window last.
        QWidget *parent = QApplication::activeModalWidget();
        if (parent == nullptr)
            parent = QApplication::activeWindow();
        UserPrompt::current().warn(parent != nullptr ? parent : this, Strings[MessageCaptionText],
                                   FillText(Strings[CannotOpenText], {target, reason}));
    });

    // FormCreate runs last, once every widget it touches exists.
    FormCreate();
}

// The failure handler captures this window, so it is cleared before the rest of destruction runs.
TfrmMain::~TfrmMain()
{
    platform::DesktopShell::setFailureReport({});
    FormDestroy();
}

// Both band labels get a picture as wide as the initial client width. eventFilter then keeps
// panelTop as wide as Paneltopback whenever the band is resized.
void TfrmMain::fillTopBand()
{
    const QSize bandSize(ClientWidth, TopBandHeight);
    ui->Paneltopback->setPixmap(bandPicture(bandSize));
    ui->Paneltopback->installEventFilter(this);
    EnlargeFont(ui->lbproduct, 2.2);
    EnlargeFont(ui->lbtitle, 2.2);
    ui->lbtagline->setText(ProgramTagline);
    // The hot-directory header lies over the band.
    ui->panelTop->raise();
    ui->panelTop->setPixmap(bandPicture(bandSize));
    // The header stays hidden until a mode panel is shown.
    ui->panelTop->hide();
    EnlargeFont(ui->lbcovertitle, 1.3);
}

void TfrmMain::connectButtons()
{
    // Both labels act as links through eventFilter, which reacts to a left-button release on them.
    for (QLabel *link : {ui->labelcmdlink, ui->labelhelplink})
        link->installEventFilter(this);
    connect(ui->btnCoverSetting, &QPushButton::clicked, this, &TfrmMain::sbtSettingClick);
    connect(ui->btnCoverAbout, &QPushButton::clicked, this, &TfrmMain::sbtAboutClick);
    connect(ui->btnNext, &QPushButton::clicked, this, &TfrmMain::btnNextClick);
    // Enter anywhere on the cover is "Next >", the button drawn as the default one.
    for (const QKeySequence &enter : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // WidgetWithChildrenShortcut fires only while focus is inside the cover, so Enter on the
        // other panels keeps its usual meaning.
        auto *shortcut = new QShortcut(enter, ui->Panelcover);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, ui->btnNext, &QPushButton::click);
    }
    connect(ui->sbtexit, &QPushButton::clicked, this, &TfrmMain::sbtexitClick);
    connect(ui->sbthotdir, &QPushButton::clicked, this, &TfrmMain::showHotdirPanel);
    connect(ui->sbtSetting, &QPushButton::clicked, this, &TfrmMain::sbtSettingClick);
    connect(ui->sbtHelp, &QPushButton::clicked, this, &TfrmMain::sbtHelpClick);
    connect(ui->sbtAbout, &QPushButton::clicked, this, &TfrmMain::sbtAboutClick);
}

void TfrmMain::connectHotdirPanel()
{
    // Ticks go straight to the panel; serviceStarted and serviceStopped below decide whether the
    // timer runs.
    connect(m_trHotdir, &QTimer::timeout, ui->framehotdir, &THotdirPanel::trHotdirTimer);
    // A provided converter replaces the service's own, and an empty one leaves the service's
    // converter in place.
    if (m_services.convertDocument)
        ui->framehotdir->service().convert = m_services.convertDocument;
    // The panel asks about batch runs through this function, so it needs no pointer to the batch
    // panel.
    ui->framehotdir->batchRunning = [this] { return batchRunning(); };
    connect(ui->framehotdir, &THotdirPanel::serviceStarted, m_trHotdir, qOverload<>(&QTimer::start));
    connect(ui->framehotdir, &THotdirPanel::serviceStopped, m_trHotdir, &QTimer::stop);
    connect(ui->framehotdir, &THotdirPanel::statusText, ui->sbStatus, &TStatusPanels::setPanelText);
    connect(ui->framehotdir, &THotdirPanel::fileProgress, ui->sbStatus->progressBar(), &QProgressBar::setValue);
    // The summary is kept even while no tray icon exists, so a tray icon made later starts with
    // the current counts.
    connect(ui->framehotdir, &THotdirPanel::serviceSummary, this, [this](const QString &summary) {
        m_serviceSummary = summary;
        if (m_tray)
            m_tray->setToolTip(trayToolTip());
    });
    connect(ui->framehotdir, &THotdirPanel::shown, this, [this] {
        ui->lbtitle->setText(Strings[HotDirectoryModeText]);
        ui->lbdes->setText(Strings[HotDirectoryModeHintText]);
    });
    connect(ui->framehotdir, &THotdirPanel::minimizeRequested, this, &TfrmMain::minimizeToTray);
    connect(ui->framehotdir, &THotdirPanel::batchModeRequested, this, &TfrmMain::showBatchPanel);
    connect(ui->framehotdir, &THotdirPanel::settingsRequested, this, &TfrmMain::sbtSettingClick);
    // The panel joins the list of work that stopRunningWork asks to stop and then waits on.
    registerWork(ui->framehotdir);
}

void TfrmMain::FormCreate()
{
    // Cleared here so the first FormShow centers the window and may start the service.
    m_firstShowDone = false;

    for (QLabel *picture : {ui->Imagecover, ui->Imagehotdir}) {
        QPalette palette = picture->palette();
        palette.setColor(QPalette::Window, Qt::white);
        picture->setPalette(palette);
    }

    // The command-line conversion ran before any window existed; a start that gets here
    // goes on with the window.
    m_startupContinue = true;

    // The document list in the batch panel; files dropped on the window reach it.
    if (QWidget *host = ui->Panellist; !m_batch) {
        auto *hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        // The panel writes to the shared status bar and gets the progress window set so far;
        // setProgressWindow passes on any later one.
        m_batch = new TBatchPanel(ui->sbStatus, host);
        hostLayout->addWidget(m_batch);
        m_batch->setConvertButton(ui->sbtSorvaneAs);
        m_batch->setProgressWindow(m_progressWindow);
        if (m_services.convertDocument)
            m_batch->convert = m_services.convertDocument;
        m_batch->registerDropTarget(this);
        m_batch->resetList();
        registerWork(m_batch);
        connect(m_batch, &TBatchPanel::runEnded, this, &TfrmMain::batchFinished);
        connect(m_batch, &TBatchPanel::userGuideRequested, this, &TfrmMain::sbtHelpClick);
        // Tab follows the panel from top to bottom: the list's buttons, the list, the row below.
        QWidget *previous = m_batch->lastInTabOrder();
        // setTabOrder chains each pair, so the row of buttons follows the panel's last widget in
        // tab order.
        for (QWidget *next : std::initializer_list<QWidget *>{ui->sbtSorvaneAs, ui->sbthotdir, ui->sbtSetting,
                                                               ui->sbtHelp, ui->sbtAbout}) {
            setTabOrder(previous, next);
            previous = next;
        }
        // The timer reaches the batch panel only through this lambda, and m_batch is set by the
        // time it is connected.
        connect(m_timersta, &QTimer::timeout, this, [this] { m_batch->TimerstaTimer(); });
    }

    // Localising may overwrite the window title from the file, so the fixed title is set again
    // afterwards.
    ApplyLanguage(this, LanguageFile);
    setWindowTitle(QStringLiteral("Orvalis"));
    EnterPressesButtons(this);

    // Without Ghostscript the user may open the download page. Either answer stops FormCreate here
    // with m_startupContinue false, so the timer, the hot directory settings and the start panel
    // are not set up.
    if (m_services.findGhostscript().isEmpty()) {
        const auto answer = UserPrompt::current().ask(this, QMessageBox::Question, QCoreApplication::applicationName(),
                                                      Strings[GhostscriptMissingText],
                                                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer == QMessageBox::Ok)
            platform::DesktopShell::instance().open(GhostscriptDownloadPage);
        m_startupContinue = false;
        return;
    }

    m_timersta->start();
    ui->framehotdir->LoadHotdirSettings();

    showOnly(ui->Panelcover);
    ui->sbStatus->progressBar()->hide();
    // hAutoRuntype picks the start view: 1 is the batch panel and 2 the hot directory panel, whose
    // service starts after the first show. Any other value, or no SecuritySet, leaves the cover.
    const int runType = SecuritySet ? SecuritySet->hAutoRuntype : 0;
    if (runType == 1) {
        ui->sbStatus->progressBar()->show();
        ui->panelTop->show();
        showOnly(ui->Panelnormal);
    } else if (runType == 2) {
        ui->sbStatus->progressBar()->show();
        ui->panelTop->show();
        showOnly(ui->Panelhotdir);
    }
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown by the program (first show, back from the tray), not a desktop restore.
    if (!event->spontaneous() && !m_programEnded)
        FormShow();
}

// Each check here can end the program. A missing work folder or a printer that cannot be installed
// returns before the default printer is touched, while a failed default printer change is only
// logged.
void TfrmMain::FormShow()
{
    // Only the first time: a window the user moved stays where it is when it comes back.
    if (!m_firstShowDone)
        CenterOnScreen(this);
    if (!prepareWorkFolder())
        return;
    WriteRunLog(QStringLiteral("Orvalis0: CreatetmpFolder OK "));
    WriteRunLog(QStringLiteral("Orvalis0: G_Logdir:  ") + WorkFolder.get());
    // A run's progress window stays up with its Cancel for as long as the run lasts.
    if (m_progressWindow && !batchRunning())
        m_progressWindow->hide();
    if (!ensureVirtualPrinter())
        return;
    WriteRunLog(QStringLiteral("Orvalis1: VELL WRITER Print OK "));
    QString error;
    if (!SetDefaultPrinter(&error))
        WriteRunLog(QStringLiteral("Orvalis:-2: SetDefaultPrinter failed: ") + error);
    else
        WriteRunLog(QStringLiteral("Orvalis:-2: SetDefaultPrinter OK "));

    // The flag is set only after every step passed. An earlier return leaves the next show treated
    // as the first, which centers the window again.
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        if (SecuritySet && SecuritySet->hAutoRuntype == 2)
            startHotdirServiceAfterFirstShow();
    }
}

// With an existing folder the exchange files are rewritten unless a conversion is in progress;
// without one the user is asked to create it. After that the program joins the folder's users, and
// a failed join is only logged.
bool TfrmMain::prepareWorkFolder()
{
    if (WorkFolderExists()) {
        // Fresh files would wipe the answer a waiting conversion expects in them.
        if (conversionInProgress()) {
            WriteRunLog(QStringLiteral("Orvalis0: exchange files kept, a conversion is in progress"));
        } else {
            QString error;
            if (!WriteExchangeFiles(&error))
                WriteRunLog(QStringLiteral("Orvalis0: WriteExchangeFiles failed: ") + error);
        }
    } else if (!m_services.createWorkFolder(this)) {
        // Cancelled by the user; or nobody could have been asked, which is a failure.
        endProgram(WindowsCanBeSeen() ? 0 : NoWorkFolder);
        return false;
    }
    QString error;
    if (!WorkFolderUsers::join(ConversionWorkFolder(), &error))
        WriteRunLog(QStringLiteral("Orvalis0: work folder not marked as used: ") + error);
    return true;
}

bool TfrmMain::conversionInProgress()
{
    // A conversion counts as in progress while the program waits for an answer or while anyone
    // holds the engine turn.
    return ConversionState::program().waiting() || ConversionTurn::holder() != ConversionTurn::Holder::Nobody;
}

bool TfrmMain::ensureVirtualPrinter()
{
    // An installed printer returns at once. Otherwise the installer runs hidden with "install"
    // under the configured timeout.
    if (platform::IsPrinterInstalled(QString::fromLatin1(VirtualPrinterName)))
        return true;
    const QString installer = platform::ProgramFile(QString::fromLatin1(PrinterInstallerProgram));
    platform::RunOptions options;
    options.timeout = m_services.printerInstallTimeout;
    options.hidden = true;
    const platform::RunResult result = platform::RunProgram(installer, {QStringLiteral("install")}, options);
    // Success needs all three: a normal finish, exit code 0 and the printer present afterwards.
    // For example, exit code 0 with the printer still absent gives the still-missing reason below.
    const bool installed = result.status == platform::RunResult::Status::Finished && result.exitCode == 0
        && platform::IsPrinterInstalled(QString::fromLatin1(VirtualPrinterName));
    if (installed) {
        // Nothing to start again for: the printer is there from now on.
        WriteRunLog(QStringLiteral("Orvalis1: VELL WRITER was missing and has been installed"));
        return true;
    }
    QString reason;
    switch (result.status) {
    case platform::RunResult::Status::NotStarted: reason = QStringLiteral("the installer could not be started"); break;
    case platform::RunResult::Status::TimedOut: reason = QStringLiteral("the installer did not finish in time"); break;
    case platform::RunResult::Status::Crashed: reason = QStringLiteral("the installer crashed"); break;
    case platform::RunResult::Status::Stopped: reason = QStringLiteral("the installer was stopped"); break;
    case platform::RunResult::Status::Finished:
        reason = result.exitCode == 0 ? QStringLiteral("the installer ended but the printer is still missing")
                                      : QStringLiteral("the installer ended with code %1").arg(result.exitCode);
        break;
    }
    WriteRunLog(QStringLiteral("Orvalis1: VELL WRITER install failed: ") + reason);
    // The box names the printer, the reason and the installer path; after it the program ends with
    // code 1.
    UserPrompt::current().ask(
        this, QMessageBox::Critical, Strings[MessageCaptionText],
        FillText(Strings[PrinterNotInstalledText], {QString::fromLatin1(VirtualPrinterName), reason, installer}),
        QMessageBox::Ok, QMessageBox::Ok);
    endProgram(1);
    return false;
}

// The zero-delay timer and processEvents let the show finish. The program may have ended
// meanwhile, and the start goes through the click slot only while sbtrun is enabled, so all of the
// slot's folder checks still run.
void TfrmMain::startHotdirServiceAfterFirstShow()
{
    // Let the window finish appearing before the service starts.
    QTimer::singleShot(0, this, [this] {
        QCoreApplication::processEvents();
        if (m_programEnded)
            return;
        if (ui->framehotdir->canStartService())
            ui->framehotdir->sbtrunClick();
    });
}

// Only the given panel is shown; a panel that is not one of the three hides all of them.
void TfrmMain::showOnly(QWidget *panel)
{
    for (QWidget *each : {ui->Panelcover, ui->Panelnormal, ui->Panelhotdir})
        each->setVisible(each == panel);
}

void TfrmMain::btnNextClick()
{
    // The cover's radio button picks the mode, and anything other than batch goes to the hot
    // directory.
    if (ui->rbtbatch->isChecked())
        showBatchPanel();
    else
        showHotdirPanel();
}

void TfrmMain::showBatchPanel()
{
    // What the hot directory showed in the status bar is not the list's.
    if (!batchRunning()) {
        // During a run the status bar stays as the run left it.
        ui->sbStatus->setPanelText(0, QString());
        ui->sbStatus->setPanelText(1, QString());
        if (m_batch)
            m_batch->showListStatus();
    }
    ui->sbStatus->progressBar()->show();
    showOnly(ui->Panelnormal);
    ui->panelTop->hide();
}

void TfrmMain::showHotdirPanel()
{
    // The service must not start beside a batch run.
    if (batchRunning())
        return;
    ui->sbStatus->progressBar()->show();
    ui->panelTop->show();
    showOnly(ui->Panelhotdir);
}

void TfrmMain::sbtexitClick()
{
    close();
}

void TfrmMain::labelcmdlinkClick()
{
    platform::DesktopShell::instance().open(platform::ProgramFile(CommandLineHelpFile));
}

void TfrmMain::sbtHelpClick()
{
    platform::DesktopShell::instance().open(platform::ProgramFile(UserGuideFile));
}

void TfrmMain::sbtAboutClick()
{
    // Parented also while the window is in the tray; the program never ends by closing it.
    TfrmAbout about(this);
    about.exec();
}

void TfrmMain::sbtSettingClick()
{
    // The dialog is created once and reused, and WA_DeleteOnClose off keeps it alive between exec
    // calls. A dialog given through setOptionsDialog is used instead.
    if (!m_options) {
        m_options = new TfrmOption(this);
        m_options->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    m_options->exec();
}

// Replaces the dialog that sbtSettingClick opens; a null one makes the next click create a new
// dialog.
void TfrmMain::setOptionsDialog(TfrmOption *dialog)
{
    m_options = dialog;
}

// Kept for FormShow, the close questions and raising, and also handed to the batch panel once it
// exists.
void TfrmMain::setProgressWindow(TfrmAddDirProgressing *window)
{
    m_progressWindow = window;
    if (m_batch)
        m_batch->setProgressWindow(window);
}

// Ending after the first batch also turns off the batch panel's question after a run.
void TfrmMain::setEndAfterFirstBatch(bool end)
{
    m_endAfterFirstBatch = end;
    if (m_batch)
        m_batch->askAfterRun = !end;
}

// Null and duplicate entries are ignored, so each work is asked to stop once.
void TfrmMain::registerWork(RunningWork *work)
{
    if (work && !m_work.contains(work))
        m_work << work;
}

void TfrmMain::unregisterWork(RunningWork *work)
{
    m_work.removeAll(work);
}

bool TfrmMain::hotdirServiceRunning() const
{
    return ui->framehotdir->serviceRunning();
}

QWidget *TfrmMain::paneltopback() const
{
    return ui->Paneltopback;
}

QWidget *TfrmMain::panelTop() const
{
    return ui->panelTop;
}

QWidget *TfrmMain::panelcover() const
{
    return ui->Panelcover;
}

QWidget *TfrmMain::panelnormal() const
{
    return ui->Panelnormal;
}

QWidget *TfrmMain::panelhotdir() const
{
    return ui->Panelhotdir;
}

TStatusPanels *TfrmMain::sbStatus() const
{
    return ui->sbStatus;
}

// False while no batch panel exists.
bool TfrmMain::batchRunning() const
{
    return m_batch && m_batch->runActive();
}

bool TfrmMain::trayIconShown() const
{
    return m_tray && m_tray->isVisible();
}

// The tray icon is made on first use, so none exists before the window first goes to the tray.
// Only a single click (Trigger) toggles the window.
QSystemTrayIcon *TfrmMain::trayIcon()
{
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(windowIcon(), this);
        m_tray->setObjectName(QStringLiteral("trayIcon"));
        m_tray->setToolTip(trayToolTip());
        m_tray->setContextMenu(m_popTray);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                trayToggle();
        });
    }
    return m_tray;
}

QString TfrmMain::trayToolTip() const
{
    // The hot directory's counts reach a user whose window is in the tray.
    if (m_serviceSummary.isEmpty())
        return QStringLiteral("Orvalis");
    // For example, a summary "3 done" gives a two-line tooltip, with the program name above the
    // counts.
    return QStringLiteral("Orvalis\n") + m_serviceSummary;
}

// Without a system tray the window only minimises.
void TfrmMain::minimizeToTray()
{
    if (!m_services.trayAvailable()) {
        showMinimized();
        return;
    }
    // The minimised state stays while hidden: clearing it now would have the window manager
    // restore the frame of a window that is no longer there (an empty frame on the screen).
    hide();
    trayIcon()->show();
}

// Toggles by visibility. A hidden window is un-minimised, shown and raised with its own windows,
// and a visible one is hidden. The tray icon is hidden in both cases.
void TfrmMain::trayToggle()
{
    const bool show = !isVisible();
    if (show)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    setVisible(show);
    if (show)
        raiseWithOwnWindows();
    if (m_tray)
        m_tray->hide();
}

// Does nothing after the end, or while the window is hidden before its first show finished. A
// window in the tray comes back through trayToggle; otherwise it is un-minimised and raised.
void TfrmMain::bringForward()
{
    if (m_programEnded || (isHidden() && !m_firstShowDone))
        return;
    if (isHidden()) {
        // The restore from the tray, which keeps the exchange files of a waiting conversion.
        trayToggle();
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raiseWithOwnWindows();
}

// Paths that arrive during a batch run wait for runEnded through a single-shot connection and then
// re-enter this call, so several deliveries in one run each queue their own. The view switches to
// the list only while the service is not watching.
void TfrmMain::addHandedDocuments(const QStringList &paths)
{
    if (!m_batch || paths.isEmpty())
        return;
    if (batchRunning()) {
        connect(
            m_batch, &TBatchPanel::runEnded, this, [this, paths] { addHandedDocuments(paths); },
            Qt::SingleShotConnection);
        return;
    }
    m_batch->FileDrag(paths);
    if (!hotdirServiceRunning())
        showBatchPanel();
}

// Raise order matters: the window goes first, then the progress window and any modal dialog, so
// the last one raised ends on top.
void TfrmMain::raiseWithOwnWindows()
{
    raise();
    activateWindow();
    // A run's progress window comes back above the window, with its Cancel.
    if (batchRunning() && m_progressWindow && m_progressWindow->isVisible()) {
        m_progressWindow->raise();
        m_progressWindow->activateWindow();
    }
    // So does a dialog that waits for an answer.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

// Only a visible window that became minimised goes to the tray, and only when a tray is available;
// otherwise a minimise stays an ordinary minimise.
void TfrmMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && isVisible()
        && m_services.trayAvailable()) {
        // Leave the state change first, then go into the notification area.
        QTimer::singleShot(0, this, &TfrmMain::minimizeToTray);
    }
}

// Both link labels are matched by objectName, and their release is consumed; the resize check
// before them never consumes the event.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The hot-directory header lies over the band and takes its width.
    if (watched == ui->Paneltopback && event->type() == QEvent::Resize)
        ui->panelTop->setGeometry(0, 0, ui->Paneltopback->width(), TopBandHeight);
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched->objectName() == QLatin1String("labelcmdlink")) {
            labelcmdlinkClick();
            return true;
        }
        if (watched->objectName() == QLatin1String("labelhelplink")) {
            sbtHelpClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// m_noQuestions skips every question. A batch run and a watching service each need Ok, and Cancel
// is the default button, so Enter keeps the program running. The service question comes only while
// the hot directory panel is not hidden.
bool TfrmMain::FormCloseQuery()
{
    if (m_noQuestions)
        return true;
    if (batchRunning()) {
        // Asked over the progress window, which stays above the main window during a run.
        QWidget *owner = m_progressWindow && m_progressWindow->isVisible() ? static_cast<QWidget *>(m_progressWindow)
                                                                             : this;
        const auto answer = UserPrompt::current().ask(owner, QMessageBox::Question, Strings[MessageCaptionText],
                                                      Strings[QuitWhileConvertingText],
                                                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return false;
    }
    if (!ui->Panelhotdir->isHidden() && hotdirServiceRunning()) {
        const auto answer = UserPrompt::current().ask(
            this, QMessageBox::Warning, Strings[HotDirectoryServiceCaptionText], Strings[QuitWhileServiceRunsText],
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return false;
    }
    return true;
}

// A refused close leaves everything running. An accepted one stops the work, hides the tray icon
// and ends the program with code 0.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    stopRunningWork();
    if (m_tray)
        m_tray->hide();
    event->accept();
    endProgram(0);
}

// With questions off, a false result from close still ends the program, with code 0.
void TfrmMain::closeWithoutQuestions()
{
    m_noQuestions = true;
    // A window hidden in the notification area closes the same way.
    if (!close())
        endProgram(0);
}

// Returns at once when nothing runs. Otherwise the service is stopped through its button slot, so
// the controls and log follow. Every registered work is then asked to stop, and events keep being
// handled until all are idle or workStopTimeout passes. A timeout is only logged; the engine and
// printer helpers are ended anyway.
void TfrmMain::stopRunningWork()
{
    const bool hotdir = hotdirServiceRunning();
    const bool anyWork = batchRunning() || hotdir
        || std::any_of(m_work.cbegin(), m_work.cend(), [](const RunningWork *w) { return w->isRunning(); });
    if (!anyWork)
        return;
    if (hotdir && ui->framehotdir->canStopService())
        ui->framehotdir->sbtendClick();
    for (RunningWork *work : std::as_const(m_work))
        work->requestStop();
    const bool ended = WaitHandlingEvents(
        [this] {
            return std::none_of(m_work.cbegin(), m_work.cend(), [](const RunningWork *w) { return w->isRunning(); });
        },
        m_services.workStopTimeout);
    if (!ended)
        WriteRunLog(QStringLiteral("Orvalis: work still running at close"));
    // Whatever was converting is ended: its turn with the engine (which closes its document and
    // stays warm for the user's next Orvalis) and its printer side.
    if (m_services.endEngine)
        m_services.endEngine();
    if (m_services.endPrinterHelpers)
        m_services.endPrinterHelpers();
}

// Used for starts that end after one batch: the close skips every question.
void TfrmMain::batchFinished()
{
    if (m_endAfterFirstBatch) {
        m_noQuestions = true;
        close();
    }
}

// The flag makes every later call do nothing, so only the first exit code reaches
// programEndRequested; the size is stored before the signal goes out.
void TfrmMain::endProgram(int exitCode)
{
    if (m_programEnded)
        return;
    m_programEnded = true;
    storeWindowSize();
    Q_EMIT programEndRequested(exitCode);
}

void TfrmMain::storeWindowSize()
{
    // However the program ends, also from the tray or minimised: the size of the window in
    // its normal state, not that of a maximised one.
    const QSize normal = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
    if (!normal.isEmpty())
        StoreWindowSize(normal);
}

// Runs once, from the destructor. It ends the printer helpers again and restores the previous
// default printer, ignoring the error text.
void TfrmMain::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_services.endPrinterHelpers)
        m_services.endPrinterHelpers();
    QString error;
    RestoreDefaultPrinter(&error);
}
