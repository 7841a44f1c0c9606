#include "gui/watermark/tfrmimage.h"

#include "gui/dialogs/userprompt.h"
#include "gui/lang/applylanguage.h"
#include "gui/options/keyfilter.h"
#include "gui/watermark/editorwidgets.h"
#include "gui/watermark/imagefiledialog.h"
#include "gui/watermark/marginfields.h"
#include "gui/watermark/watermarkpreviewframe.h"
#include "lang/languagefile.h"
#include "lang/languagestrings.h"
#include "render/watermark/previewpage.h"
#include "watermark/watermarkentry.h"
#include "watermark/watermarkfile.h"
#include "watermark/watermarklist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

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

TfrmImage::TfrmImage(QWidget *parent) : QDialog(parent), m_work(std::make_unique<ImageWatermark>())
{
    setObjectName(QStringLiteral("frmImage"));
    setWindowTitle(QStringLiteral("Image Watermark"));
    buildControls();
    connectControls();
    ApplyLanguage(this, LanguageFile);
}

TfrmImage::~TfrmImage() = default;

void TfrmImage::buildControls()
{
    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left);

    auto *gbName = new QGroupBox(QStringLiteral("Image Name"), this);
    gbName->setObjectName(QStringLiteral("gbImageName"));
    auto *nameGrid = new QGridLayout(gbName);
    edtName = MakeEdit(gbName, "edtName");
    edtImage = MakeEdit(gbName, "edtImage");
    btnBrowse = new QPushButton(QStringLiteral("Br&owse..."), gbName);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    nameGrid->addWidget(MakeLabel(gbName, "lblName", QStringLiteral("&Name:"), edtName), 0, 0);
    nameGrid->addWidget(edtName, 0, 1, 1, 2);
    nameGrid->addWidget(MakeLabel(gbName, "lblImage", QStringLiteral("&Image:"), edtImage), 1, 0);
    nameGrid->addWidget(edtImage, 1, 1);
    nameGrid->addWidget(btnBrowse, 1, 2);
    left->addWidget(gbName);

    auto *gbProps = new QGroupBox(QStringLiteral("Image Properties"), this);
    gbProps->setObjectName(QStringLiteral("gbImageProperties"));
    auto *propGrid = new QGridLayout(gbProps);
    edtWidth = MakeEdit(gbProps, "edtWidth");
    edtWidth->setMaximumWidth(70);
    udWidth = MakeUpDown(gbProps, "udWidth", 0, ImageSizeMaximum, edtWidth);
    edtHeight = MakeEdit(gbProps, "edtHeight");
    edtHeight->setMaximumWidth(70);
    udHeight = MakeUpDown(gbProps, "udHeight", 0, ImageSizeMaximum, edtHeight);
    propGrid->addWidget(MakeLabel(gbProps, "lblWidth", QStringLiteral("&Width:"), edtWidth), 0, 0);
    auto *wRow = new QHBoxLayout;
    wRow->setSpacing(0);
    wRow->addWidget(edtWidth);
    wRow->addWidget(udWidth);
    propGrid->addLayout(wRow, 0, 1);
    propGrid->addWidget(MakeLabel(gbProps, "lblHeight", QStringLiteral("&Height:"), edtHeight), 0, 2);
    auto *hRow = new QHBoxLayout;
    hRow->setSpacing(0);
    hRow->addWidget(edtHeight);
    hRow->addWidget(udHeight);
    propGrid->addLayout(hRow, 0, 3);
    cboxFit = new QCheckBox(QStringLiteral("&Fit to margins"), gbProps);
    cboxFit->setObjectName(QStringLiteral("cboxFit"));
    cboxStrecth = new QCheckBox(QStringLiteral("&Stretch to margins"), gbProps);
    cboxStrecth->setObjectName(QStringLiteral("cboxStrecth"));
    propGrid->addWidget(cboxFit, 1, 0, 1, 2);
    propGrid->addWidget(cboxStrecth, 1, 2, 1, 2);
    left->addWidget(gbProps);

    auto *middle = new QHBoxLayout;
    auto *gbEffect = new QGroupBox(QStringLiteral("Image Effect"), this);
    gbEffect->setObjectName(QStringLiteral("gbImageEffect"));
    auto *effGrid = new QGridLayout(gbEffect);
    tbOpacity = MakeOpacityBar(gbEffect, "tbOpacity", effGrid, 0, 1);
    effGrid->addWidget(MakeLabel(gbEffect, "lblOpacity", QStringLiteral("&Opacity:"), tbOpacity), 0, 0);
    edtRotation = MakeEdit(gbEffect, "edtRotation");
    edtRotation->setMaximumWidth(60);
    udRotation = MakeUpDown(gbEffect, "udRotation", -359, 359, edtRotation);
    effGrid->addWidget(MakeLabel(gbEffect, "lblRotation", QStringLiteral("Rotation:"), edtRotation), 1, 0);
    auto *rotRow = new QHBoxLayout;
    rotRow->setSpacing(0);
    rotRow->addWidget(edtRotation);
    rotRow->addWidget(udRotation);
    rotRow->addWidget(MakeLabel(gbEffect, "lblDegree", QStringLiteral("&degree"), edtRotation));
    rotRow->addStretch();
    effGrid->addLayout(rotRow, 1, 1);
    cboxBackground = new QCheckBox(QStringLiteral("&As background"), gbEffect);
    cboxBackground->setObjectName(QStringLiteral("cboxBackground"));
    effGrid->addWidget(cboxBackground, 2, 0, 1, 2);
    middle->addWidget(gbEffect);
    positions = new TPositionButtons(this);
    middle->addWidget(positions);
    left->addLayout(middle);

    auto *gbMargins = new QGroupBox(QStringLiteral("Margins"), this);
    gbMargins->setObjectName(QStringLiteral("gbMargins"));
    auto *marGrid = new QGridLayout(gbMargins);
    cbPercentage = new QCheckBox(QStringLiteral("use %"), gbMargins);
    cbPercentage->setObjectName(QStringLiteral("cbPercentage"));
    marGrid->addWidget(cbPercentage, 0, 0, 1, 4);
    struct MarginWidgets {
        const char *edit, *upDown, *label, *caption;
        QLineEdit **editField;
        QSpinBox **upDownField;
        int row, column;
    };
    const MarginWidgets margins[] = {
        {"edttop", "uptop", "lblTop", "&Top:", &edttop, &uptop, 1, 0},
        {"edtleft", "upleft", "lblLeft", "&Left:", &edtleft, &upleft, 1, 2},
        {"edtbottom", "upbottom", "lblBottom", "&Bottom:", &edtbottom, &upbottom, 2, 0},
        {"edtright", "upright", "lblRight", "&Right:", &edtright, &upright, 2, 2},
    };
    for (const MarginWidgets &m : margins) {
        *m.editField = MakeEdit(gbMargins, m.edit);
        (*m.editField)->setMaximumWidth(60);
        TTypedLengthLimit::install(*m.editField, 4);
        *m.upDownField = MakeUpDown(gbMargins, m.upDown, 0, 100, *m.editField);
        marGrid->addWidget(MakeLabel(gbMargins, m.label, QString::fromLatin1(m.caption), *m.editField), m.row,
                           m.column);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(*m.editField);
        row->addWidget(*m.upDownField);
        marGrid->addLayout(row, m.row, m.column + 1);
    }
    auto *gbUnit = new QGroupBox(QStringLiteral("Unit"), this);
    gbUnit->setObjectName(QStringLiteral("gbUnit"));
    auto *unitBox = new QVBoxLayout(gbUnit);
    cbUnit = new QComboBox(gbUnit);
    cbUnit->setObjectName(QStringLiteral("cbUnit"));
    cbUnit->addItems({QStringLiteral("Inches"), QStringLiteral("Millimeters"), QStringLiteral("Points")});
    unitBox->addWidget(cbUnit);
    unitBox->addStretch();
    auto *marginRow = new QHBoxLayout;
    marginRow->addWidget(gbMargins);
    marginRow->addWidget(gbUnit);
    left->addLayout(marginRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(bCancel);
    left->addLayout(buttons);

    preview = new TWatermarkPreviewFrame(this);
    main->addWidget(preview, 0, Qt::AlignTop);

    TimerSta = new QTimer(this);
    TimerSta->setObjectName(QStringLiteral("TimerSta"));
    TimerSta->setInterval(200);

    marginKeys = new TWatermarkKeyFilter(this, MarginFieldChars(true, wmu_inch));
    for (QLineEdit *edit : {edttop, edtleft, edtright, edtbottom})
        edit->installEventFilter(marginKeys);
    sizeKeys = new TWatermarkKeyFilter(this, LengthFieldChars(wmu_inch));
    edtWidth->installEventFilter(sizeKeys);
    edtHeight->installEventFilter(sizeKeys);
}

void TfrmImage::connectControls()
{
    const auto apply = [this] { ApplyControls(); };
    connect(btnOk, &QPushButton::clicked, this, &TfrmImage::btnOkClick);
    connect(bCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmImage::btnBrowseClick);
    connect(TimerSta, &QTimer::timeout, this, &TfrmImage::TimerStaTimer);
    connect(cboxFit, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            cboxStrecth->setChecked(false);
        ApplyControls();
        TimerStaTimer();
    });
    connect(cboxStrecth, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            cboxFit->setChecked(false);
        ApplyControls();
        TimerStaTimer();
    });
    connect(cbUnit, &QComboBox::currentIndexChanged, this, &TfrmImage::ChangeUnitMode);
    connect(cbPercentage, &QCheckBox::toggled, this, &TfrmImage::ChangeUnitMode);
    connect(cboxBackground, &QCheckBox::toggled, this, apply);
    connect(tbOpacity, &QSlider::valueChanged, this, apply);
    connect(positions, &TPositionButtons::positionClicked, this, apply);
    connect(edtName, &QLineEdit::textChanged, this, apply);
    connect(edtRotation, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QSignalBlocker block(udRotation);
        udRotation->setValue(int(FieldNumber(text)));
    });
    for (QLineEdit *edit : {edtRotation, edtWidth, edtHeight})
        connect(edit, &QLineEdit::textChanged, this, apply);
    for (QLineEdit *edit : {edttop, edtleft, edtright, edtbottom}) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { clampMargin(edit); });
        connect(edit, &QLineEdit::textChanged, this, apply);
        connect(edit, &QLineEdit::editingFinished, this, [edit] {
            if (edit->text().trimmed().isEmpty())
                edit->setText(QStringLiteral("0"));
        });
    }
    for (auto [upDown, edit] : {std::pair{uptop, edttop}, std::pair{upleft, edtleft}, std::pair{upright, edtright},
                                std::pair{upbottom, edtbottom}})
        connect(upDown, &QSpinBox::valueChanged, this, [this, edit = edit] { clampMargin(edit); });
}

void TfrmImage::Open(TWaterMark *entry, bool addMode, const TWatermarkList *list)
{
    m_entry = entry;
    m_addMode = addMode;
    m_list = list;
    Tag = 0;
    m_ready = false;
    m_work = std::make_unique<ImageWatermark>();
    if (entry != nullptr) {
        const QSignalBlocker block(edtName);
        edtName->setText(entry->Name);
        if (entry->ImageWM)
            m_work->CopyFrom(*entry->ImageWM);
    }
    LoadControls();
    m_ready = true;
    ApplyControls();
    TimerStaTimer();
    TimerSta->start();
}

bool TfrmImage::EditWatermark(QWidget *parent, TWaterMark &entry, bool addMode, const TWatermarkList &list,
                              const QString &caption)
{
    TfrmImage dialog(parent);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.Open(&entry, addMode, &list);
    dialog.exec();
    return dialog.Tag == 1;
}

bool TfrmImage::percentMode() const
{
    return cbPercentage->isChecked();
}

TWmUnit TfrmImage::unitMode() const
{
    return UnitOfIndex(cbUnit->currentIndex());
}

void TfrmImage::LoadControls()
{
    const bool wasReady = m_ready;
    m_ready = false;
    const ImageWatermark &wm = *m_work;
    {
        const QSignalBlocker b1(cbUnit), b2(cbPercentage);
        edtImage->clear();
        cbUnit->setCurrentIndex(wm.Unitofwm >= 0 && wm.Unitofwm <= 2 ? int(wm.Unitofwm) : 0);
        cbPercentage->setChecked(wm.percentage);
    }
    const TWmUnit unit = unitMode();
    const bool percent = percentMode();
    ShowMarginField(edtWidth, udWidth, false, 0, wm.imagewidth, unit);
    ShowMarginField(edtHeight, udHeight, false, 0, wm.imageheight, unit);
    cboxFit->setChecked(wm.Layout == wm_fit);
    cboxStrecth->setChecked(wm.Layout == wm_strech);
    tbOpacity->setValue(wm.Opacity);
    udRotation->setValue(wm.Rotation);
    edtRotation->setText(QString::number(udRotation->value()));
    cboxBackground->setChecked(wm.IsBackground);
    positions->SetPosition(wm.position);

    for (QSpinBox *upDown : {uptop, upbottom})
        upDown->setRange(0, MarginMaximum(percent, unit, TMarginSide::Vertical));
    for (QSpinBox *upDown : {upleft, upright})
        upDown->setRange(0, MarginMaximum(percent, unit, TMarginSide::Horizontal));
    for (QSpinBox *upDown : {uptop, upbottom, upleft, upright})
        upDown->setSingleStep(MarginStep(percent, unit));
    ShowMarginField(edttop, uptop, percent, MarginPageHeight, wm.marTop, unit);
    ShowMarginField(edtbottom, upbottom, percent, MarginPageHeight, wm.marBottom, unit);
    ShowMarginField(edtleft, upleft, percent, MarginPageWidth, wm.marLeft, unit);
    ShowMarginField(edtright, upright, percent, MarginPageWidth, wm.marRight, unit);
    marginKeys->SetAllowed(MarginFieldChars(percent, unit));
    sizeKeys->SetAllowed(LengthFieldChars(unit));
    m_ready = wasReady;
}

void TfrmImage::ApplyControls()
{
    if (!m_ready)
        return;
    ImageWatermark &wm = *m_work;
    const QString path = edtImage->text().trimmed();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        if (wm.LoadImageFile(path)) {
            // One pixel counts as one point; a file Qt cannot size keeps the old size.
            const QSize size = QImageReader(path).size();
            if (size.isValid()) {
                wm.imagewidth = size.width();
                wm.imageheight = size.height();
            }
        }
        edtImage->clear();
        ChangeUnitMode();
        return;
    }
    const TWmUnit unit = unitMode();
    const bool percent = percentMode();
    wm.Unitofwm = unit;
    wm.percentage = percent;
    wm.Layout = cboxFit->isChecked() ? wm_fit : cboxStrecth->isChecked() ? wm_strech : wm_origin;
    wm.Opacity = tbOpacity->value();
    wm.Rotation = udRotation->value();
    wm.IsBackground = cboxBackground->isChecked();
    wm.marTop = ReadMarginField(edttop, percent, unit);
    wm.marLeft = ReadMarginField(edtleft, percent, unit);
    wm.marRight = ReadMarginField(edtright, percent, unit);
    wm.marBottom = ReadMarginField(edtbottom, percent, unit);
    if (positions->Position() >= 0)
        wm.position = TwmPosition(positions->Position());
    wm.imagewidth = int(ReadMarginField(edtWidth, false, unit));
    wm.imageheight = int(ReadMarginField(edtHeight, false, unit));
    preview->ShowPicture(ImageWatermarkPreview(wm));
    btnOk->setEnabled(!wm.ImageSteam.isEmpty());
}

void TfrmImage::ChangeUnitMode()
{
    if (!m_ready)
        return;
    m_work->Unitofwm = unitMode();
    m_work->percentage = percentMode();
    m_ready = false;
    LoadControls();
    m_ready = true;
    ApplyControls();
}

void TfrmImage::TimerStaTimer()
{
    const bool own = !cboxFit->isChecked() && !cboxStrecth->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{edtWidth, edtHeight, udWidth, udHeight})
        w->setEnabled(own);
    positions->SetButtonsEnabled(own);
}

void TfrmImage::btnBrowseClick()
{
    const QString path = imagePicker() ? imagePicker()(this) : ChooseImageFile(this);
    if (path.isEmpty())
        return;
    edtImage->setText(path);
    ApplyControls();
}

void TfrmImage::clampMargin(QLineEdit *edit)
{
    if (!m_ready)
        return;
    const bool percent = percentMode();
    const TWmUnit unit = unitMode();
    if (edit == edttop)
        ClampMargin(edttop, uptop, upbottom, percent, unit, TMarginSide::Vertical);
    else if (edit == edtbottom)
        ClampMargin(edtbottom, upbottom, uptop, percent, unit, TMarginSide::Vertical);
    else if (edit == edtleft)
        ClampMargin(edtleft, upleft, upright, percent, unit, TMarginSide::Horizontal);
    else if (edit == edtright)
        ClampMargin(edtright, upright, upleft, percent, unit, TMarginSide::Horizontal);
    ApplyControls();
}

void TfrmImage::btnOkClick()
{
    const QString caption = QStringLiteral("Warnning");
    const QString name = edtName->text();
    if (m_work->ImageSteam.isEmpty()) {
        UserPrompt::current().ask(this, QMessageBox::Warning, caption, Strings[76], QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    if (name.isEmpty()) {
        UserPrompt::current().ask(this, QMessageBox::Warning, caption, Strings[75], QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    if (m_addMode && m_list != nullptr && !TWatermarkFile::IsNameFree(name, *m_list)) {
        UserPrompt::current().ask(this, QMessageBox::Warning, caption, FormatText(Strings[74], name),
                                  QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    if (m_entry != nullptr) {
        m_entry->Name = name;
        if (!m_entry->ImageWM)
            m_entry->ImageWM = std::make_unique<ImageWatermark>();
        m_entry->ImageWM->CopyFrom(*m_work);
    }
    Tag = 1;
    done(QDialog::Accepted);
}

void TfrmImage::done(int result)
{
    if (result != QDialog::Accepted)
        Tag = 0;
    TimerSta->stop();
    QDialog::done(result);
}

QImage TfrmImage::PreviewPicture() const
{
    return preview->Picture();
}
