/*
 * Edits an image watermark through the working ImageWatermark in m_work. loadEntry fills it,
 * LoadControls writes it into the widgets, ApplyControls reads the widgets back and redraws the
 * preview, and storeInto copies it into the entry on OK. A path placed in edtImage is consumed by
 * ApplyControls: it is checked, loaded and the field is cleared. Fit and stretch exclude each
 * other, and TimerStaTimer enables size and position only when neither is set.
 */
#include "gui/watermark/tfrmimage.h"

#include "gui/lang/applylanguage.h"
#include "gui/util/enablecontrols.h"
#include "gui/watermark/editorwidgets.h"
#include "gui/watermark/imagefiledialog.h"
#include "gui/watermark/marginfields.h"
#include "gui/watermark/watermarkpreviewframe.h"
#include "base/lang/languagefile.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "render/watermark/picturecheck.h"
#include "render/watermark/previewpage.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarkfile.h"
#include "base/watermark/watermarklist.h"
#include "ui_tfrmimage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace {

// One picker for the whole process, empty until SetImagePicker fills it; while it is empty,
// btnBrowseClick falls back to ChooseImageFile.
TfrmImage::ImagePicker &imagePicker()
{
    static TfrmImage::ImagePicker picker;
    return picker;
}

constexpr int ImageSizeMaximum = 800;

} // namespace

void TfrmImage::SetImagePicker(ImagePicker picker)
{
    imagePicker() = std::move(picker);
}

TfrmImage::TfrmImage(QWidget *parent)
    : TWatermarkEditor(parent)
    , ui(std::make_unique<Ui::TfrmImage>())
    , m_work(std::make_unique<ImageWatermark>())
{
    ui->setupUi(this);
    // Width and height go in as the length pair, so they get the shared up-down link, length key
    // filter and apply-on-change wiring.
    setUpShared({ui->edtName, ui->cbPercentage, ui->cbUnit, {ui->edttop, ui->edtleft, ui->edtbottom, ui->edtright},
                 {ui->uptop, ui->upleft, ui->upbottom, ui->upright}, ui->edtRotation, ui->udRotation,
                 {ui->edtWidth, ui->edtHeight}, {ui->udWidth, ui->udHeight}, ui->gbPosition, ui->Panel1, ui->btnOk,
                 ui->bCancel, ui->lblHeading});
    connectControls();
    ApplyLanguage(this, LanguageFile);
}

TfrmImage::~TfrmImage() = default;

bool TfrmImage::EditWatermark(QWidget *parent, TWaterMark &entry, bool addMode, const TWatermarkList &list,
                              const QString &caption, const QString &heading)
{
    return edit<TfrmImage>(parent, entry, addMode, list, caption, heading);
}

void TfrmImage::connectControls()
{
    const auto apply = [this] { ApplyControls(); };
    connect(ui->btnBrowse, &QPushButton::clicked, this, &TfrmImage::btnBrowseClick);
    // setChecked does not emit clicked, so clearing the other box does not run its handler. The
    // working copy and the enabling are refreshed now rather than on the next timer tick.
    connect(ui->cboxFit, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ui->cboxStrecth->setChecked(false);
        ApplyControls();
        TimerStaTimer();
    });
    connect(ui->cboxStrecth, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ui->cboxFit->setChecked(false);
        ApplyControls();
        TimerStaTimer();
    });
    connect(ui->cboxBackground, &QCheckBox::toggled, this, apply);
    connect(ui->tbOpacity, &QSlider::valueChanged, this, apply);
    connect(ui->edtName, &QLineEdit::textChanged, this, apply);
}

void TfrmImage::loadEntry(const TWaterMark *entry)
{
    // A fresh default copy each time, so no entry, or an entry without ImageWM, starts from
    // defaults rather than from the previous edit.
    m_work = std::make_unique<ImageWatermark>();
    if (entry != nullptr) {
        const QSignalBlocker block(ui->edtName);
        ui->edtName->setText(entry->Name);
        if (entry->ImageWM)
            m_work->CopyFrom(*entry->ImageWM);
    }
}

void TfrmImage::storeUnitMode(TWmUnit unit, bool percent)
{
    m_work->Unitofwm = unit;
    m_work->percentage = percent;
}

void TfrmImage::LoadControls()
{
    // m_ready is cleared while the widgets are filled, so their change signals reach ApplyControls
    // only to be ignored; the caller's value is restored at the end.
    const bool wasReady = m_ready;
    m_ready = false;
    const ImageWatermark &wm = *m_work;
    {
        // A path typed but not yet loaded stays: a new unit must not throw it away.
        const QSignalBlocker b1(ui->cbUnit), b2(ui->cbPercentage);
        ui->cbUnit->setCurrentIndex(wm.Unitofwm >= 0 && wm.Unitofwm <= 2 ? int(wm.Unitofwm) : 0);
        ui->cbPercentage->setChecked(wm.percentage);
    }
    const TWmUnit unit = unitMode();
    // The image size is always shown as a length in the chosen unit, with page size 0, because per
    // cent never applies to it.
    ShowMarginField(ui->edtWidth, ui->udWidth, false, 0, wm.imagewidth, unit);
    ShowMarginField(ui->edtHeight, ui->udHeight, false, 0, wm.imageheight, unit);
    ui->cboxFit->setChecked(wm.Layout == wm_fit);
    ui->cboxStrecth->setChecked(wm.Layout == wm_strech);
    ui->tbOpacity->setValue(wm.Opacity);
    ui->udRotation->setValue(wm.Rotation);
    ui->edtRotation->setText(QString::number(ui->udRotation->value()));
    ui->cboxBackground->setChecked(wm.IsBackground);
    ui->gbPosition->SetPosition(wm.position);

    showMargins({wm.marTop, wm.marLeft, wm.marBottom, wm.marRight});
    m_ready = wasReady;
}

void TfrmImage::ApplyControls()
{
    if (!m_ready)
        return;
    ImageWatermark &wm = *m_work;
    const QString path = ui->edtImage->text().trimmed();
    // A non-empty path naming an existing file is a load request. This branch handles it and
    // returns without reading the other controls; a path naming no file stays in the field.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        // Known before the file is read whole: a picture, and one of a size a watermark takes.
        const PictureCheck check = CheckWatermarkPicture(path);
        if (check != PictureCheck::Fits) {
            ui->edtImage->clear();
            warn(FormatText(Strings[check == PictureCheck::TooLarge ? PictureTooLargeText : NotAPictureText], path));
            return;
        }
        // When loading fails, the size is left as it was; the field is cleared in either case.
        if (wm.LoadImageFile(path)) {
            // One pixel counts as one point; a file Qt cannot size keeps the old size.
            const QSize size = QImageReader(path).size();
            if (size.isValid()) {
                wm.imagewidth = size.width();
                wm.imageheight = size.height();
            }
        }
        ui->edtImage->clear();
        // ChangeUnitMode reloads the controls from the working copy so the new width and height
        // appear. Its ApplyControls then finds the field empty and takes the normal branch to
        // redraw the preview.
        ChangeUnitMode();
        return;
    }
    const TWmUnit unit = unitMode();
    const bool percent = percentMode();
    wm.Unitofwm = unit;
    wm.percentage = percent;
    wm.Layout = ui->cboxFit->isChecked() ? wm_fit : ui->cboxStrecth->isChecked() ? wm_strech : wm_origin;
    wm.Opacity = ui->tbOpacity->value();
    wm.Rotation = ui->udRotation->value();
    wm.IsBackground = ui->cboxBackground->isChecked();
    const Margins margins = readMargins();
    wm.marTop = margins.top;
    wm.marLeft = margins.left;
    wm.marRight = margins.right;
    wm.marBottom = margins.bottom;
    // With no button pressed (-1), the stored position is kept.
    if (ui->gbPosition->Position() >= 0)
        wm.position = TwmPosition(ui->gbPosition->Position());
    // Stored as whole points, so with inch as unit, a width field showing 2 stores 144.
    wm.imagewidth = int(ReadMarginField(ui->edtWidth, false, unit));
    wm.imageheight = int(ReadMarginField(ui->edtHeight, false, unit));
    m_shared.preview->ShowPicture(ImageWatermarkPreview(wm));
    ui->btnOk->setEnabled(!wm.ImageSteam.isEmpty());
}

void TfrmImage::TimerStaTimer()
{
    // Width, height and position matter only while the picture keeps its own size, that is neither
    // fit nor stretch.
    const bool own = !ui->cboxFit->isChecked() && !ui->cboxStrecth->isChecked();
    SetControlsEnabled({ui->edtWidth, ui->edtHeight, ui->udWidth, ui->udHeight}, own);
    ui->gbPosition->SetButtonsEnabled(own);
}

void TfrmImage::btnBrowseClick()
{
    const QString path = imagePicker() ? imagePicker()(this) : ChooseImageFile(this);
    if (path.isEmpty())
        return;
    ui->edtImage->setText(path);
    ApplyControls();
}

bool TfrmImage::readyForOk()
{
    // Runs first in okClick; without a loaded picture the dialog stays open with a warning.
    if (!m_work->ImageSteam.isEmpty())
        return true;
    warn(Strings[WatermarkPictureMissingText]);
    return false;
}

void TfrmImage::storeInto(TWaterMark *entry)
{
    if (entry == nullptr)
        return;
    if (!entry->ImageWM)
        entry->ImageWM = std::make_unique<ImageWatermark>();
    entry->ImageWM->CopyFrom(*m_work);
}
