/*
 * Binds the bookmark switch and the level list to two SecuritySet fields through TOptionBindings,
 * and enables the level controls only while the switch is on.
 */
#include "gui/options/pages/bookmarkpage.h"

#include "gui/util/enablecontrols.h"
#include "ui_bookmarkpage.h"

TBookmarkPage::TBookmarkPage(QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TBookmarkPage>())
{
    ui->setupUi(this);
    m_bindings.add(ui->chkBookmark, &TSecuritySet::hBookmarkEanbled);
    m_bindings.add(ui->cmbMaxLevel, &TSecuritySet::hBookmarkLevel);
    connect(ui->chkBookmark, &QCheckBox::toggled, this, &TBookmarkPage::applyEnabling);
}

TBookmarkPage::~TBookmarkPage() = default;

void TBookmarkPage::load()
{
    if (SecuritySet)
        m_bindings.load(*SecuritySet);
    // Called after loading because setChecked with an unchanged value emits no toggled signal,
    // which would leave the enabling out of date.
    applyEnabling();
}

bool TBookmarkPage::save(QStringList &)
{
    if (SecuritySet)
        m_bindings.save(*SecuritySet);
    // Always succeeds; nothing is written out from this page.
    return true;
}

void TBookmarkPage::applyEnabling()
{
    // The level follows the switch.
    SetControlsEnabled({ui->lblMaxLevel, ui->cmbMaxLevel}, ui->chkBookmark->isChecked());
}
