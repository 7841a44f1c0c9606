#include "gui/hotdir/thotdirpanel.h"

#include "conversion/printerhandshake.h"
#include "gui/dialogs/userprompt.h"
#include "gui/mainwindow/statuspanels.h"
#include "gui/mainwindow/tfrmmain.h"
#include "gui/util/browseforfolder.h"
#include "hotdir/hotdirarrival.h"
#include "hotdir/hotdirservice.h"
#include "hotdir/tfilelogs.h"
#include "lang/filltext.h"
#include "lang/languagestrings.h"
#include "platform/desktopshell.h"
#include "printer/printerhelpers.h"
#include "runlog/runlog.h"
#include "settings/securityset.h"

#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QToolButton *pictureButton(QWidget *parent, const char *name, QStyle::StandardPixmap picture, const QString &hint)
{
    auto *button = named(new QToolButton(parent), name);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(52, 52);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(false);
    return button;
}

bool IsFolder(const QString &path)
{
    return !path.trimmed().isEmpty() && QFileInfo(path.trimmed()).isDir();
}

} // namespace

THotdirPanel::THotdirPanel(TfrmMain *frame, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_service(new HotdirService(this))
{
    endPrinterHelpers = [] { EndPrinterHelpers(); };
    setObjectName(QStringLiteral("framehotdir"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    auto addFolderRow = [&](int row, const char *labelName, const QString &caption, const char *editName,
                            const char *browseName, const QString &browseText, QLineEdit *&edit,
                            QPushButton *&browse) {
        auto *label = named(new QLabel(caption, this), labelName);
        edit = named(new QLineEdit(this), editName);
        label->setBuddy(edit);
        browse = named(new QPushButton(browseText, this), browseName);
        browse->setToolTip(QStringLiteral("Browse ..."));
        grid->addWidget(label, row, 0, 1, 3);
        grid->addWidget(edit, row + 1, 0);
        grid->addWidget(browse, row + 1, 1);
    };
    addFolderRow(0, "lblindir", QStringLiteral("&Input Directory:"), "edtindir", "btnselectindir",
                 QStringLiteral("&Browse.."), m_edtindir, m_btnselectindir);
    auto *openIn = named(new QPushButton(QStringLiteral("O&pen Dir"), this), "btnopeninputdir");
    grid->addWidget(openIn, 1, 2);
    m_chksubdir = named(new QCheckBox(QStringLiteral("Include S&ub-Directory"), this), "chksubdir");
    m_chkdeletesource = named(new QCheckBox(QStringLiteral("Delete source after converting"), this), "chkdeletesource");
    auto *options = new QHBoxLayout;
    options->addWidget(m_chksubdir);
    options->addSpacing(24);
    options->addWidget(m_chkdeletesource);
    options->addStretch();
    grid->addLayout(options, 2, 0, 1, 3);

    addFolderRow(3, "lbloutdir", QStringLiteral("&Out Directory:"), "edtoutdir", "btnselectoutdir",
                 QStringLiteral("Bro&wse.."), m_edtoutdir, m_btnselectoutdir);
    auto *openOut = named(new QPushButton(QStringLiteral("Ope&n Dir"), this), "btnopenoutputdir");
    grid->addWidget(openOut, 4, 2);
    addFolderRow(5, "lbllog", QStringLiteral("&Log File Path:"), "edtlog", "btnselectlogfile",
                 QStringLiteral("Brow&se.."), m_edtlog, m_btnselectlogfile);
    auto *viewLog = named(new QPushButton(QStringLiteral("Open Lo&gDir"), this), "btnviewlog");
    grid->addWidget(viewLog, 6, 2);
    grid->setColumnStretch(0, 1);

    m_sbtrun = pictureButton(this, "sbtrun", QStyle::SP_MediaPlay, QStringLiteral("Start hot directory service"));
    m_sbtend = pictureButton(this, "sbtend", QStyle::SP_MediaStop, QStringLiteral("Stop hot directory service"));
    m_btnmin = pictureButton(this, "btnmin", QStyle::SP_TitleBarMinButton, QStringLiteral("Minimize Window"));
    m_sbtend->setEnabled(false);
    m_btnmin->setEnabled(false);
    m_sbtreturn = named(new QPushButton(QStringLiteral("&Return to Batch Mode"), this), "sbtreturn");
    auto *settings = named(new QPushButton(QStringLiteral("&Settings"), this), "BitBtn3");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_sbtrun);
    buttons->addWidget(m_sbtend);
    buttons->addWidget(m_btnmin);
    buttons->addStretch();
    buttons->addWidget(m_sbtreturn);
    buttons->addWidget(settings);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 10);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_sbtrun, &QToolButton::clicked, this, &THotdirPanel::sbtrunClick);
    connect(m_sbtend, &QToolButton::clicked, this, &THotdirPanel::sbtendClick);
    connect(m_btnmin, &QToolButton::clicked, m_frame, &TfrmMain::minimizeToTray);
    connect(m_sbtreturn, &QPushButton::clicked, this, &THotdirPanel::sbtreturnClick);
    connect(settings, &QPushButton::clicked, m_frame, &TfrmMain::sbtSettingClick);
    connect(m_btnselectindir, &QPushButton::clicked, this, &THotdirPanel::btnselectindirClick);
    connect(m_btnselectoutdir, &QPushButton::clicked, this, &THotdirPanel::btnselectoutdirClick);
    connect(m_btnselectlogfile, &QPushButton::clicked, this, &THotdirPanel::btnselectlogfileClick);
    connect(openIn, &QPushButton::clicked, this, &THotdirPanel::btnopeninputdirClick);
    connect(openOut, &QPushButton::clicked, this, &THotdirPanel::btnopenoutputdirClick);
    connect(viewLog, &QPushButton::clicked, this, &THotdirPanel::btnviewlogClick);
    // A click is a mouse release over the box (or its key): the choice is kept at once.
    connect(m_chksubdir, &QCheckBox::clicked, this, &THotdirPanel::SaveHotdirSettings);
    connect(m_chkdeletesource, &QCheckBox::clicked, this, &THotdirPanel::SaveHotdirSettings);

    connect(m_service, &HotdirService::fileStatus, this, [this](const QString &text) { setStatus(1, text); });
    // Why queued files are held back, until they no longer are.
    connect(m_service, &HotdirService::waitingFor, this, [this](const QString &reason) { setStatus(1, reason); });
    connect(m_service, &HotdirService::fileProgress, this, [this](int position) {
        if (m_frame->sbStatus())
            m_frame->sbStatus()->progressBar()->setValue(position);
    });
    m_frame->registerWork(this);
}

// The window goes before its children: nothing is unregistered here.
THotdirPanel::~THotdirPanel() = default;

bool THotdirPanel::isRunning() const
{
    return m_service->workerRunning();
}

void THotdirPanel::requestStop()
{
    CancelRequested = true;
}

void THotdirPanel::LoadHotdirSettings()
{
    if (!SecuritySet)
        return;
    m_edtindir->setText(SecuritySet->hdIndir);
    m_edtoutdir->setText(SecuritySet->hdoutDir);
    m_edtlog->setText(SecuritySet->hdlogfile);
    m_chksubdir->setChecked(SecuritySet->hdincludesub);
    m_chkdeletesource->setChecked(SecuritySet->hDeleteSourceAfter);
}

void THotdirPanel::SaveHotdirSettings()
{
    if (!SecuritySet)
        return;
    if (!m_edtindir->text().isEmpty())
        SecuritySet->hdIndir = m_edtindir->text();
    if (!m_edtoutdir->text().isEmpty())
        SecuritySet->hdoutDir = m_edtoutdir->text();
    if (!m_edtlog->text().isEmpty())
        SecuritySet->hdlogfile = m_edtlog->text();
    SecuritySet->hdincludesub = m_chksubdir->isChecked();
    SecuritySet->hDeleteSourceAfter = m_chkdeletesource->isChecked();
    QString error;
    if (!SecuritySet->SaveToRegistry(&error))
        WriteRunLog(QStringLiteral("Orvalis:-hot directory settings not saved: ") + error);
}

void THotdirPanel::setStatus(int panel, const QString &text)
{
    if (m_frame->sbStatus())
        m_frame->sbStatus()->setPanelText(panel, text);
}

void THotdirPanel::warn(const QString &text, QWidget *focus)
{
    UserPrompt::current().warn(this, Strings[101], text);
    if (focus)
        focus->setFocus();
}

void THotdirPanel::setRunningControls(bool running)
{
    m_sbtend->setEnabled(running);
    m_btnmin->setEnabled(running);
    for (QWidget *w : std::initializer_list<QWidget *>{m_sbtrun, m_sbtreturn, m_edtindir, m_edtoutdir, m_edtlog,
                                                        m_chksubdir, m_chkdeletesource, m_btnselectindir,
                                                        m_btnselectoutdir, m_btnselectlogfile})
        w->setEnabled(!running);
}

void THotdirPanel::sbtrunClick()
{
    // Never beside a batch run: one conversion at a time.
    if (m_frame->batchRunning())
        return;
    if (endPrinterHelpers)
        endPrinterHelpers();
    if (!m_service->workerRunning())
        HotdirBusy = false;

    if (!IsFolder(m_edtindir->text()))
        return warn(Strings[36], m_edtindir);
    if (!IsFolder(m_edtoutdir->text()))
        return warn(Strings[37], m_edtoutdir);
    if (!IsFolder(m_edtlog->text()))
        return warn(Strings[83], m_edtlog);
    if (OutputInsideInput(m_edtindir->text(), m_edtoutdir->text()))
        return warn(FillText(Strings[38], {m_edtoutdir->text()}), m_edtoutdir);

    SaveHotdirSettings();
    setRunningControls(true);
    if (QTimer *timer = m_frame->trHotdir())
        timer->start();
    const QString input = SecuritySet ? SecuritySet->hdIndir : m_edtindir->text();
    const bool subtree = SecuritySet ? SecuritySet->hdincludesub : m_chksubdir->isChecked();
    try {
        m_service->startWatching(input, subtree);
    } catch (const DirectoryMonitorError &e) {
        UserPrompt::current().ask(this, QMessageBox::Critical, Strings[101], e.text(), QMessageBox::Ok,
                                  QMessageBox::Ok);
        return;
    }
    TFileLogs::WriteLog(SecuritySet ? SecuritySet->hdlogfile : m_edtlog->text(), HotdirStartEntry());
    setStatus(0, Strings[152]);
}

void THotdirPanel::sbtendClick()
{
    setRunningControls(false);
    if (QTimer *timer = m_frame->trHotdir())
        timer->stop();
    m_service->stopWatching();
    TFileLogs::WriteLog(SecuritySet ? SecuritySet->hdlogfile : m_edtlog->text(), HotdirStopEntry());
    setStatus(0, Strings[151]);
}

void THotdirPanel::sbtreturnClick()
{
    SaveHotdirSettings();
    m_frame->showBatchPanel();
}

void THotdirPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (auto *title = m_frame->findChild<QLabel *>(QStringLiteral("lbtitle")))
        title->setText(Strings[147]);
    if (auto *description = m_frame->findChild<QLabel *>(QStringLiteral("lbdes")))
        description->setText(Strings[148]);
    setStatus(0, m_frame->hotdirServiceRunning() ? Strings[152] : Strings[151]);
}

void THotdirPanel::btnselectindirClick()
{
    QString folder = m_edtindir->text();
    if (!BrowseForFolder(this, Strings[36], folder))
        return;
    if (!m_edtoutdir->text().trimmed().isEmpty() && OutputInsideInput(folder, m_edtoutdir->text()))
        return warn(FillText(Strings[38], {folder}), nullptr);
    m_edtindir->setText(folder);
}

void THotdirPanel::btnselectoutdirClick()
{
    QString folder = m_edtoutdir->text();
    if (!BrowseForFolder(this, Strings[37], folder))
        return;
    if (!m_edtindir->text().trimmed().isEmpty() && OutputInsideInput(m_edtindir->text(), folder))
        return warn(FillText(Strings[38], {folder}), nullptr);
    m_edtoutdir->setText(folder);
}

void THotdirPanel::btnselectlogfileClick()
{
    QString folder = m_edtlog->text();
    if (BrowseForFolder(this, QStringLiteral("log path"), folder))
        m_edtlog->setText(folder);
}

void THotdirPanel::btnopeninputdirClick()
{
    platform::DesktopShell::instance().open(m_edtindir->text());
}

void THotdirPanel::btnopenoutputdirClick()
{
    platform::DesktopShell::instance().open(m_edtoutdir->text());
}

void THotdirPanel::btnviewlogClick()
{
    const QString folder = SecuritySet ? SecuritySet->hdlogfile : m_edtlog->text();
    platform::DesktopShell::instance().showInFileManager(TFileLogs::LogFilePath(folder, QDate::currentDate()));
}

void THotdirPanel::trHotdirTimer()
{
    m_service->trHotdirTimer();
}
