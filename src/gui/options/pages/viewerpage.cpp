/*
 * Connects the reader's opening options (page mode, magnification, window and interface flags) to
 * the global MergeSetting. The opening page number is handled separately because it sits in a
 * plain line edit. A key filter limits that edit to digits, minus, editing, Enter and copy or
 * paste keys, and any change that leaves it not a positive number resets it to 1. load and save do
 * nothing when MergeSetting is null.
 */
#include "gui/options/pages/viewerpage.h"

#include "gui/util/keyfilter.h"
#include "ui_viewerpage.h"

#include <QKeyEvent>

namespace {

bool isOpenPageKey(const QKeyEvent &event)
{
    // The minus key gets through here, but the textChanged handler then turns any non-positive
    // result into 1.
    return IsDigitKey(event) || event.text() == QLatin1String("-") || IsEditingKey(event) || IsEnterKey(event)
        || IsCopyOrPaste(event);
}

} // namespace

TViewerPage::TViewerPage(QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TViewerPage>())
{
    ui->setupUi(this);
    m_bindings.add(ui->cmbPageMode, &TMergeSetting::olPageMode);
    m_bindings.add(ui->cmbMagnification, &TMergeSetting::olOpenZoom);
    m_bindings.add(ui->chkFitWindow, &TMergeSetting::olFitWindowToPage);
    m_bindings.add(ui->chkCenterWindow, &TMergeSetting::olCenterWindow);
    m_bindings.add(ui->chkFullScreen, &TMergeSetting::olFullScreen);
    m_bindings.add(ui->chkHideMenuBar, &TMergeSetting::olHidemenubar);
    m_bindings.add(ui->chkHideToolBars, &TMergeSetting::olHidetoolbar);
    m_bindings.add(ui->chkHideWindowControls, &TMergeSetting::olHideWindowUI);

    TKeyFilter::install(ui->edtOpenPage, isOpenPageKey);
    connect(ui->edtOpenPage, &QLineEdit::textChanged, this, [this](const QString &text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // Example: deleting the last digit leaves "", toInt fails and the text becomes "1"; a lone
        // "-" or "0" ends the same way. The reset fires textChanged again with "1", which passes.
        if (!ok || value <= 0)
            ui->edtOpenPage->setText(QStringLiteral("1"));
    });
}

TViewerPage::~TViewerPage() = default;

void TViewerPage::setZoomTexts(const QStringList &texts)
{
    ui->cmbMagnification->clear();
    ui->cmbMagnification->addItems(texts);
}

void TViewerPage::load()
{
    if (!MergeSetting)
        return;
    m_bindings.load(*MergeSetting);
    // The page number is not covered by m_bindings, so it is copied by hand.
    ui->edtOpenPage->setText(QString::number(MergeSetting->olOpenPage));
}

bool TViewerPage::save(QStringList &)
{
    if (!MergeSetting)
        return true;
    m_bindings.save(*MergeSetting);
    bool ok = false;
    const int page = ui->edtOpenPage->text().toInt(&ok);
    // Falls back to page 1 when the edit cannot be parsed, although the textChanged handler
    // normally keeps it positive.
    MergeSetting->olOpenPage = ok ? page : 1;
    return true;
}
