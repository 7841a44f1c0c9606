/*
 * Edits a text watermark through the working TextWatermark in m_work, using the shared load, apply
 * and store cycle. Typing in the text field is delayed by PreviewTimer, so storeUnitMode and
 * storeInto take the field's text directly rather than rely on the last apply. The font list comes
 * from a cache file, or is built from the standard names plus installed scalable families and
 * written to that cache. Entries below StandardFontCount count as standard fonts, which decides
 * the stored StandardFont index and whether embedding is offered.
 */
#include "gui/watermark/tfrmtextset.h"

#include "gui/lang/applylanguage.h"
#include "gui/util/enablecontrols.h"
#include "gui/util/keyfilter.h"
#include "gui/watermark/editorwidgets.h"
#include "gui/watermark/marginfields.h"
#include "gui/watermark/watermarkpreviewframe.h"
#include "base/lang/languagefile.h"
#include "base/lang/languagestrings.h"
#include "base/platform/atomicfile.h"
#include "render/watermark/previewpage.h"
#include "render/watermark/watermarkcolor.h"
#include "render/watermark/watermarkgeometry.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarkfile.h"
#include "base/watermark/watermarkfolder.h"
#include "base/watermark/watermarklist.h"
#include "ui_tfrmtextset.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

namespace {

// Process-wide picker, empty until SetColorPicker fills it; while it is empty, bColorClick uses
// QColorDialog::getColor.
TfrmTextSet::ColorPicker &colorPicker()
{
    static TfrmTextSet::ColorPicker picker;
    return picker;
}

// Entries below this index get icon 0 and can be stored as StandardFont; BuildFontList puts
// StandardFontNames first when it builds the list itself.
constexpr int StandardFontCount = 14;

} // namespace

void TfrmTextSet::SetColorPicker(ColorPicker picker)
{
    colorPicker() = std::move(picker);
}

TfrmTextSet::TfrmTextSet(QWidget *parent)
    : TWatermarkEditor(parent)
    , ui(std::make_unique<Ui::TfrmTextSet>())
    , m_work(std::make_unique<TextWatermark>())
    , PreviewTimer(new QTimer(this))
{
    ui->setupUi(this);
    FollowUpDown(ui->updsize, ui->edtsize);
    setUpShared({ui->edttextname, ui->cbPercentage, ui->cbunit,
                 {ui->edttop, ui->edtleft, ui->edtbottom, ui->edtright},
                 {ui->uptop, ui->upleft, ui->upbottom, ui->upright}, ui->edtRotation, ui->udRotation,
                 {ui->edttitlex, ui->edttitley}, {ui->upx, ui->upy}, ui->gbPosition, ui->Panel1, ui->btnok,
                 ui->bCancel, ui->lblHeading});
    PreviewTimer->setObjectName(QStringLiteral("PreviewTimer"));
    // Single shot of 500 ms: each keystroke in edttext restarts it, so the preview is redrawn only
    // once typing pauses for half a second.
    PreviewTimer->setInterval(500);
    PreviewTimer->setSingleShot(true);
    // Size and rotation admit digits only; one filter parented to the dialog serves both fields.
    auto *digits = new TWatermarkKeyFilter(this, QStringLiteral("0123456789"));
    ui->edtsize->installEventFilter(digits);
    ui->edtRotation->installEventFilter(digits);
    connectControls();
    ApplyLanguage(this, LanguageFile);
    BuildFontList();
}

TfrmTextSet::~TfrmTextSet() = default;

bool TfrmTextSet::EditWatermark(QWidget *parent, TWaterMark &entry, bool addMode, const TWatermarkList &list,
                                const QString &caption, const QString &heading)
{
    return edit<TfrmTextSet>(parent, entry, addMode, list, caption, heading);
}

void TfrmTextSet::connectControls()
{
    const auto apply = [this] { ApplyControls(); };
    connect(ui->bColor, &QPushButton::clicked, this, &TfrmTextSet::bColorClick);
    // Only when ready, so nothing is scheduled before Open has finished loading.
    connect(ui->edttext, &QLineEdit::textChanged, this, [this] {
        if (m_ready)
            PreviewTimer->start();
    });
    connect(PreviewTimer, &QTimer::timeout, this, [this] {
        PreviewTimer->stop();
        ApplyControls();
    });
    // activated comes only from the user and also fires when the same item is picked again, so one
    // macro can be appended several times.
    connect(ui->cmbmacro, &QComboBox::activated, this, &TfrmTextSet::cmbmacroChange);
    // A new font can change between standard and non-standard, so enabling is refreshed after
    // ApplyControls has stored the new name.
    connect(ui->cbFont, &QComboBox::currentIndexChanged, this, [this] {
        ApplyControls();
        UpdateEnabling();
    });
    connect(ui->edttextname, &QLineEdit::textChanged, this, &TfrmTextSet::UpdateEnabling);
    for (QCheckBox *box : {ui->cbEmbed, ui->cbBold, ui->cbItalic, ui->cbUnderLine, ui->cbBackground, ui->cbTile})
        connect(box, &QCheckBox::toggled, this, apply);
    connect(ui->cbLayout, &QComboBox::currentIndexChanged, this, apply);
    connect(ui->tOpacity, &QSlider::valueChanged, this, apply);
    // The size's up-down follows what is typed.
    connect(ui->edtsize, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QSignalBlocker block(ui->updsize);
        ui->updsize->setValue(int(FieldNumber(text)));
    });
    connect(ui->edtsize, &QLineEdit::textChanged, this, apply);
}

void TfrmTextSet::BuildFontList()
{
    // Blocked so clearing and refilling the list sends no currentIndexChanged into ApplyControls
    // and UpdateEnabling.
    const QSignalBlocker block(ui->cbFont);
    ui->cbFont->clear();
    QStringList names;
    const QString cache = WatermarkFontListFilePath();
    QFile file(cache);
    // A readable cache file wins: each non-empty line is one name, with carriage returns from CRLF
    // line ends removed.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString name = QString(line).remove(QLatin1Char('\r'));
            if (!name.isEmpty())
                names.append(name);
        }
    } else {
        // Without a cache, the standard names come first, so their indices fall below
        // StandardFontCount; then come the scalable, non-private families.
        for (const char *standard : StandardFontNames)
            names.append(QString::fromLatin1(standard));
        // Scalable outline fonts are the ones a stamp can be embedded with.
        for (const QString &family : QFontDatabase::families())
            if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
                names.append(family);
        // Saved with CRLF line ends, which the reading branch strips, after the cache's folder has
        // been created, so a later call can read the list instead of asking the font database.
        QByteArray lines;
        for (const QString &name : names)
            lines += name.toUtf8() + "\r\n";
        QDir().mkpath(QFileInfo(cache).path());
        platform::writeFileAtomically(cache, lines);
    }
    for (int i = 0; i < names.size(); ++i)
        ui->cbFont->addItem(FontListIcon(i < StandardFontCount ? 0 : 1), names.at(i));
}

void TfrmTextSet::loadEntry(const TWaterMark *entry)
{
    m_work = std::make_unique<TextWatermark>();
    if (entry != nullptr) {
        // Not blocked: textChanged reaches UpdateEnabling, which returns early because Open has
        // already cleared m_ready.
        ui->edttextname->setText(entry->Name);
        if (entry->TextWM)
            m_work->CopyFrom(*entry->TextWM);
    }
}

void TfrmTextSet::opened()
{
    // opened runs after Open has set m_ready, so UpdateEnabling now sets Embed and OK from the
    // loaded font and name.
    UpdateEnabling();
}

void TfrmTextSet::storeUnitMode(TWmUnit unit, bool percent)
{
    // The text typed last may still wait for the preview timer; the controls are reloaded
    // from the working copy next.
    m_work->Text = ui->edttext->text();
    m_work->Unitofwm = unit;
    m_work->Percentage = percent;
}

void TfrmTextSet::setSwatch(TColor color)
{
    // The colour is held only here and in the swatch until ApplyControls copies m_swatchColor into
    // fontcolor.
    m_swatchColor = color;
    QPalette palette = ui->Shapecolor->palette();
    palette.setColor(QPalette::Window, ColorFromTColor(color));
    ui->Shapecolor->setPalette(palette);
}

void TfrmTextSet::LoadControls()
{
    const bool wasReady = m_ready;
    m_ready = false;
    const TextWatermark &wm = *m_work;
    {
        const QSignalBlocker b1(ui->edttext), b2(ui->cbFont), b3(ui->cbunit), b4(ui->cbPercentage);
        ui->edttext->setText(wm.Text);
        int fontIndex = -1;
        // A StandardFont index inside both the standard range and the list wins; otherwise the
        // name is matched ignoring case. A name not in the list leaves no selection (-1); for
        // example, StandardFont 3 selects entry 3 whatever fontname says.
        if (wm.StandardFont >= 0 && wm.StandardFont < StandardFontCount && wm.StandardFont < ui->cbFont->count())
            fontIndex = wm.StandardFont;
        else
            for (int i = 0; i < ui->cbFont->count(); ++i)
                if (ui->cbFont->itemText(i).compare(wm.fontname, Qt::CaseInsensitive) == 0) {
                    fontIndex = i;
                    break;
                }
        ui->cbFont->setCurrentIndex(fontIndex);
        // A stored unit outside 0..2 shows as index 0, and unitMode then reads its unit back from
        // this index.
        ui->cbunit->setCurrentIndex(wm.Unitofwm >= 0 && wm.Unitofwm <= 2 ? int(wm.Unitofwm) : 0);
        ui->cbPercentage->setChecked(wm.Percentage);
    }
    const TWmUnit unit = unitMode();
    const bool percent = percentMode();
    ui->cbBold->setChecked(wm.fontstyle.testFlag(fsBold));
    ui->cbItalic->setChecked(wm.fontstyle.testFlag(fsItalic));
    ui->cbUnderLine->setChecked(wm.fontstyle.testFlag(fsUnderline));
    ui->cbEmbed->setChecked(wm.Embed);
    ui->updsize->setValue(wm.fontsize);
    ui->edtsize->setText(QString::number(wm.fontsize));
    setSwatch(wm.fontcolor);
    ui->cbBackground->setChecked(wm.IsBackground);
    ui->cbTile->setChecked(wm.IsTile);
    ui->gbPosition->SetPosition(wm.Position);

    // Ranges are set before the tile gaps are shown, so the up-down positions are taken against
    // the range for the current unit.
    ui->upx->setMaximum(MarginMaximum(false, unit, TMarginSide::Horizontal));
    ui->upy->setMaximum(MarginMaximum(false, unit, TMarginSide::Vertical));
    ShowMarginField(ui->edttitlex, ui->upx, false, 0, wm.Tilew, unit);
    ShowMarginField(ui->edttitley, ui->upy, false, 0, wm.Tileh, unit);

    ui->cbLayout->setCurrentIndex(wm.Layout == wm_strech ? 1 : 0);
    ui->tOpacity->setValue(wm.Opacity);
    ui->udRotation->setValue(wm.Rotation);
    ui->edtRotation->setText(QString::number(ui->udRotation->value()));

    // The tile gap steps follow per-cent mode, although the gaps themselves are read and shown
    // without per cent.
    ui->upx->setSingleStep(TileGapStep(percent, unit));
    ui->upy->setSingleStep(TileGapStep(percent, unit));
    showMargins({wm.marTop, wm.marLeft, wm.marBottom, wm.marRight});
    m_ready = wasReady;
}

void TfrmTextSet::ApplyControls()
{
    if (!m_ready)
        return;
    TextWatermark &wm = *m_work;
    const TWmUnit unit = unitMode();
    const bool percent = percentMode();
    wm.Text = ui->edttext->text();
    wm.Embed = ui->cbEmbed->isChecked();
    wm.Unitofwm = unit;
    wm.Percentage = percent;
    // Without a selection (a font from another machine) the stored name stays.
    if (ui->cbFont->currentIndex() >= 0)
        wm.fontname = ui->cbFont->currentText();
    // StandardFont is recomputed from the name on every apply: the first standard entry matching
    // it ignoring case, or -1 when none does.
    wm.StandardFont = -1;
    for (int i = 0; i < qMin(StandardFontCount, ui->cbFont->count()); ++i)
        if (ui->cbFont->itemText(i).compare(wm.fontname, Qt::CaseInsensitive) == 0) {
            wm.StandardFont = i;
            break;
        }
    wm.fontsize = ui->updsize->value();
    wm.fontcolor = m_swatchColor;
    TFontStyles style;
    style.setFlag(fsBold, ui->cbBold->isChecked());
    style.setFlag(fsItalic, ui->cbItalic->isChecked());
    style.setFlag(fsUnderline, ui->cbUnderLine->isChecked());
    wm.fontstyle = style;
    wm.IsBackground = ui->cbBackground->isChecked();
    wm.IsTile = ui->cbTile->isChecked();
    if (ui->gbPosition->Position() >= 0)
        wm.Position = TwmPosition(ui->gbPosition->Position());
    wm.Tilew = int(ReadMarginField(ui->edttitlex, false, unit));
    wm.Tileh = int(ReadMarginField(ui->edttitley, false, unit));
    // The list index is stored as the layout value; with nothing chosen (-1) it stores 0.
    wm.Layout = Twmlayout(ui->cbLayout->currentIndex() < 0 ? 0 : ui->cbLayout->currentIndex());
    wm.Opacity = ui->tOpacity->value();
    wm.Rotation = NormaliseAngle(ui->udRotation->value());
    const Margins margins = readMargins();
    wm.marTop = margins.top;
    wm.marLeft = margins.left;
    wm.marRight = margins.right;
    wm.marBottom = margins.bottom;
    m_shared.preview->ShowPicture(TextWatermarkPreview(wm));
}

void TfrmTextSet::UpdateEnabling()
{
    // Returns until Open has loaded, so enabling is never worked out from a half-filled working
    // copy.
    if (!m_ready)
        return;
    bool standard = false;
    // Embedding is offered only for a font name matching none of the standard entries; OK needs a
    // non-empty name.
    for (int i = 0; i < qMin(StandardFontCount, ui->cbFont->count()); ++i)
        standard = standard || ui->cbFont->itemText(i).compare(m_work->fontname, Qt::CaseInsensitive) == 0;
    ui->cbEmbed->setEnabled(!standard);
    ui->btnok->setEnabled(!ui->edttextname->text().isEmpty());
}

void TfrmTextSet::TimerStaTimer()
{
    // Size applies only when the layout is not index 1, tile gaps only while tiling, and position
    // buttons only when neither of these holds.
    const bool fixed = ui->cbLayout->currentIndex() != 1;
    SetControlsEnabled({ui->edtsize, ui->updsize, ui->lblSize}, fixed);
    const bool tiled = ui->cbTile->isChecked();
    SetControlsEnabled({ui->edttitlex, ui->edttitley, ui->lblOffX, ui->lblOffY, ui->upx, ui->upy}, tiled);
    ui->gbPosition->SetButtonsEnabled(fixed && !tiled);
}

void TfrmTextSet::cmbmacroChange(int index)
{
    // Index 0 adds nothing. Any other entry's text is appended, and through textChanged this
    // restarts the preview timer.
    if (index > 0)
        ui->edttext->setText(ui->edttext->text() + ui->cmbmacro->itemText(index));
}

void TfrmTextSet::bColorClick()
{
    const QColor initial = ColorFromTColor(m_swatchColor);
    const QColor chosen = colorPicker() ? colorPicker()(this, initial)
                                        : QColorDialog::getColor(initial, this);
    // An invalid colour is Cancel; the swatch and working copy stay unchanged.
    if (!chosen.isValid())
        return;
    setSwatch(TColorFromColor(chosen));
    ApplyControls();
}

void TfrmTextSet::storeInto(TWaterMark *entry)
{
    // The text typed last may still wait for the preview timer.
    if (PreviewTimer->isActive()) {
        PreviewTimer->stop();
        ApplyControls();
    }
    if (entry != nullptr) {
        if (!entry->TextWM)
            entry->TextWM = std::make_unique<TextWatermark>();
        entry->TextWM->CopyFrom(*m_work);
    }
}

void TfrmTextSet::done(int result)
{
    // Stopped so a pending preview cannot fire after the dialog has finished.
    PreviewTimer->stop();
    TWatermarkEditor::done(result);
}
