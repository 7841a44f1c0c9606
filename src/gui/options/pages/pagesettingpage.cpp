/*
 * Binds the Page Setting page's spinners, switches, orientation buttons and lists to TSecuritySet
 * fields in one TOptionBindings table; the all-pages or range choice is kept apart as hPagerange.
 * applyEnabling enables the range edits unless all pages is chosen, and enables the controls in
 * m_governed only while the apply switch is on. The range edits drop non-digits as they are typed
 * and, on losing focus, are put in order through their spinners.
 */
#include "gui/options/pages/pagesettingpage.h"

#include "gui/options/digitsonly.h"
#include "gui/options/leavewatcher.h"
#include "gui/util/enablecontrols.h"
#include "ui_pagesettingpage.h"

TPageSettingPage::TPageSettingPage(const QLabel *charNotAllowed, QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TPageSettingPage>())
{
    ui->setupUi(this);
    const struct {
        TUpDown *upDown;
        QLineEdit *edit;
        qint32 TSecuritySet::*field;
    } spinners[] = {
        {ui->udFrom, ui->edtFrom, &TSecuritySet::hPrintFrom},
        {ui->udTo, ui->edtTo, &TSecuritySet::hPrintTo},
        {ui->udWidth, ui->edtWidth, &TSecuritySet::hPaperwidth},
        {ui->udHeight, ui->edtHeight, &TSecuritySet::hPaperHeight},
        {ui->udMargTop, ui->edtMargTop, &TSecuritySet::hmargtop},
        {ui->udMargLeft, ui->edtMargLeft, &TSecuritySet::hmargleft},
        {ui->udMargBottom, ui->edtMargBottom, &TSecuritySet::hmargbottom},
        {ui->udMargRight, ui->edtMargRight, &TSecuritySet::hmargright},
        {ui->udGutter, ui->edtGutter, &TSecuritySet::hGutter},
        {ui->udHeader, ui->edtHeader, &TSecuritySet::hHeader},
        {ui->udFooter, ui->edtFooter, &TSecuritySet::hFooter},
    };
    for (const auto &spinner : spinners) {
        // The buddy ties each spinner to the edit that shows its value; the binding then loads and
        // saves the spinner's position.
        spinner.upDown->setBuddy(spinner.edit);
        m_bindings.add(spinner.upDown, spinner.field);
    }
    m_bindings.add(ui->chkApplyPageSetting, &TSecuritySet::hifPagerange);
    // rbLandscape is stored as position 0 and rbPortrait as position 1.
    m_bindings.add({ui->rbLandscape, ui->rbPortrait}, &TSecuritySet::hOrientation);
    m_bindings.add(ui->cmbPrintWhat, &TSecuritySet::hMulitplepages);
    m_bindings.add(ui->cmbPrint, &TSecuritySet::hPrint);
    m_bindings.add(ui->cmbPaperSize, &TSecuritySet::hPapersize);
    m_bindings.add(ui->cmbGutterPosition, &TSecuritySet::hGutterPostion);
    m_bindings.add(ui->cmbFirstPage, &TSecuritySet::hFirstpage);
    m_bindings.add(ui->cmbOtherPage, &TSecuritySet::hOtherpage);
    m_bindings.add(ui->cmbSectionStart, &TSecuritySet::hSectionstart);
    m_bindings.add(ui->chkSuppressEndnotes, &TSecuritySet::hSuppressendnotes);
    m_bindings.add(ui->chkDifferentOddEven, &TSecuritySet::hDifferentoddandeven);
    m_bindings.add(ui->chkDifferentFirstPage, &TSecuritySet::hDifferentfirstpage);
    m_bindings.add(ui->cmbVerticalAlignment, &TSecuritySet::hVerticalalignment);

    // Every control of the page but the switch, the range edits and the panels that hold them.
    const QList<const QWidget *> ungoverned{ui->chkApplyPageSetting, ui->edtFrom, ui->edtTo, ui->pnlPageRange,
                                            ui->pnlPageSetup};
    // Only direct children are collected, so controls nested deeper than the page and its two
    // panels are not governed.
    for (const QWidget *holder : {static_cast<QWidget *>(this), static_cast<QWidget *>(ui->pnlPageRange),
                                  static_cast<QWidget *>(ui->pnlPageSetup)})
        for (QWidget *control : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!ungoverned.contains(control))
                m_governed << control;

    // Range edits: digits only while typing, ordered and completed on leaving.
    for (QLineEdit *edit : {ui->edtFrom, ui->edtTo}) {
        KeepDigitsOnly(edit, charNotAllowed);
        TLeaveWatcher::install(edit, [this] { leavePageRange(); });
    }
    // Each of the three buttons re-runs applyEnabling when it changes, so the range edits and the
    // governed controls follow at once.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(ui->rbAllPages),
                                    static_cast<QAbstractButton *>(ui->rbRange),
                                    static_cast<QAbstractButton *>(ui->chkApplyPageSetting)})
        connect(button, &QAbstractButton::toggled, this, &TPageSettingPage::applyEnabling);
}

TPageSettingPage::~TPageSettingPage() = default;

void TPageSettingPage::load()
{
    if (!SecuritySet)
        return;
    m_bindings.load(*SecuritySet);
    (SecuritySet->hPagerange ? ui->rbRange : ui->rbAllPages)->setChecked(true);
}

bool TPageSettingPage::save(QStringList &)
{
    // Without SecuritySet nothing is stored, and the save still succeeds.
    if (!SecuritySet)
        return true;
    m_bindings.save(*SecuritySet);
    SecuritySet->hPagerange = !ui->rbAllPages->isChecked();
    return true;
}

void TPageSettingPage::applyEnabling()
{
    SetControlsEnabled({ui->edtFrom, ui->edtTo}, !ui->rbAllPages->isChecked());
    SetControlsEnabled(m_governed, ui->chkApplyPageSetting->isChecked());
}

void TPageSettingPage::leavePageRange()
{
    bool fromOk = false, toOk = false;
    const int from = ui->edtFrom->text().toInt(&fromOk);
    const int to = ui->edtTo->text().toInt(&toOk);
    // If either edit is not a whole number, e.g. it is empty, the range resets to 1 to 100.
    if (!fromOk || !toOk) {
        ui->udFrom->setPosition(1);
        ui->udTo->setPosition(100);
        return;
    }
    // The values are put in order, so from 20 and to 5 become 5 to 20.
    ui->udFrom->setPosition(std::min(from, to));
    ui->udTo->setPosition(std::max(from, to));
}
