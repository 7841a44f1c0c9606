// The Viewer page: how a reader opens the produced document.
#include "gui/options/keyfilter.h"
#include "gui/options/optionwidgets.h"
#include "gui/options/tfrmoption.h"
#include "settings/mergesetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace optionwidgets;

namespace {

// Keys allowed in the open-page field: digits, minus, editing keys, Enter, and copy or paste.
// Pasted text can still be anything, which the textChanged handler in buildViewerPage then
// corrects.
bool isOpenPageKey(const QKeyEvent &event)
{
    return IsDigitKey(event) || event.text() == QLatin1String("-") || IsEditingKey(event) || IsEnterKey(event)
        || IsCopyOrPaste(event);
}

} // namespace

QWidget *TfrmOption::buildViewerPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    m_pageMode = List(page, "cmbPageMode", {"Page only", "Show the bookmark panel", "Show the thumbnail panel"});
    // Built with no items here. loadViewerPage selects a stored position in it, and saveViewerPage
    // stores its current index.
    m_magnification = List(page, "cmbMagnification", {});
    m_openPage = Edit(page, "edtOpenPage", QStringLiteral("1"));
    grid->addWidget(Label(page, "lblPageMode", QStringLiteral("Show:"), m_pageMode), 0, 0);
    grid->addWidget(m_pageMode, 0, 1);
    grid->addWidget(Label(page, "lblMagnification", QStringLiteral("Magnification:"), m_magnification), 1, 0);
    grid->addWidget(m_magnification, 1, 1);
    grid->addWidget(Label(page, "lblOpenPage", QStringLiteral("Open to page number:"), m_openPage), 2, 0);
    grid->addWidget(m_openPage, 2, 1);
    // Column 2 is empty and takes all the spare width, so the lists and the edit keep their
    // natural size.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto *window = Group(page, "grpWindowOptions", QStringLiteral("Window Options"));
    auto *windowLayout = new QVBoxLayout(window);
    m_fitWindow = Check(window, "chkFitWindow", QStringLiteral("Fit Window"));
    m_centerWindow = Check(window, "chkCenterWindow", QStringLiteral("Center Window"));
    m_fullScreen = Check(window, "chkFullScreen", QStringLiteral("Full Screen"));
    for (QCheckBox *check : {m_fitWindow, m_centerWindow, m_fullScreen})
        windowLayout->addWidget(check);
    auto *ui = Group(page, "grpUserInterfaceOptions", QStringLiteral("User Interface Options"));
    auto *uiLayout = new QVBoxLayout(ui);
    m_hideMenuBar = Check(ui, "chkHideMenuBar", QStringLiteral("Hide Menu Bar"));
    m_hideToolBars = Check(ui, "chkHideToolBars", QStringLiteral("Hide Tool Bars"));
    m_hideWindowControls = Check(ui, "chkHideWindowControls", QStringLiteral("Hide Window Controls"));
    for (QCheckBox *check : {m_hideMenuBar, m_hideToolBars, m_hideWindowControls})
        uiLayout->addWidget(check);
    auto *groups = new QHBoxLayout;
    groups->addWidget(window);
    groups->addWidget(ui);
    layout->addLayout(groups);
    layout->addStretch();

    TKeyFilter::install(m_openPage, isOpenPageKey);
    // Any text that is not a positive integer is replaced by "1": clearing the field, typing "-"
    // or entering "0" all give "1", while "12" stays. The setText call emits textChanged again
    // with "1", which passes, so the handler does not loop.
    connect(m_openPage, &QLineEdit::textChanged, this, [this](const QString &text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value <= 0)
            m_openPage->setText(QStringLiteral("1"));
    });
    return page;
}

void TfrmOption::loadViewerPage()
{
    // Without MergeSetting the fields keep the values set when the page was built, such as page
    // "1".
    if (!MergeSetting)
        return;
    SelectPosition(m_pageMode, MergeSetting->olPageMode);
    // Zoom and page mode are stored as list positions, not as text.
    SelectPosition(m_magnification, MergeSetting->olOpenZoom);
    m_openPage->setText(QString::number(MergeSetting->olOpenPage));
    m_fitWindow->setChecked(MergeSetting->olFitWindowToPage);
    m_centerWindow->setChecked(MergeSetting->olCenterWindow);
    m_fullScreen->setChecked(MergeSetting->olFullScreen);
    m_hideMenuBar->setChecked(MergeSetting->olHidemenubar);
    m_hideToolBars->setChecked(MergeSetting->olHidetoolbar);
    m_hideWindowControls->setChecked(MergeSetting->olHideWindowUI);
}

void TfrmOption::saveViewerPage()
{
    if (!MergeSetting)
        return;
    MergeSetting->olPageMode = m_pageMode->currentIndex();
    MergeSetting->olOpenZoom = m_magnification->currentIndex();
    bool ok = false;
    const int page = m_openPage->text().toInt(&ok);
    // Falls back to 1 when the text is not an integer.
    MergeSetting->olOpenPage = ok ? page : 1;
    MergeSetting->olFitWindowToPage = m_fitWindow->isChecked();
    MergeSetting->olCenterWindow = m_centerWindow->isChecked();
    MergeSetting->olFullScreen = m_fullScreen->isChecked();
    MergeSetting->olHidemenubar = m_hideMenuBar->isChecked();
    MergeSetting->olHidetoolbar = m_hideToolBars->isChecked();
    MergeSetting->olHideWindowUI = m_hideWindowControls->isChecked();
}
