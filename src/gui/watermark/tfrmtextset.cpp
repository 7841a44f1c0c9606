#include "gui/watermark/tfrmtextset.h"

#include "gui/dialogs/userprompt.h"
#include "gui/lang/applylanguage.h"
#include "gui/options/keyfilter.h"
#include "gui/watermark/editorwidgets.h"
#include "gui/watermark/marginfields.h"
#include "gui/watermark/watermarkpreviewframe.h"
#include "lang/languagefile.h"
#include "lang/languagestrings.h"
#include "platform/atomicfile.h"
#include "render/watermark/previewpage.h"
#include "render/watermark/watermarkcolor.h"
#include "render/watermark/watermarkgeometry.h"
#include "watermark/watermarkentry.h"
#include "watermark/watermarkfile.h"
#include "watermark/watermarkfolder.h"
#include "watermark/watermarklist.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

TfrmTextSet::ColorPicker &colorPicker()
{
    static TfrmTextSet::ColorPicker picker;
    return picker;
}

constexpr int StandardFontCount = 14;

} // namespace

void TfrmTextSet::SetColorPicker(ColorPicker picker)
{
    colorPicker() = std::move(picker);
}

TfrmTextSet::TfrmTextSet(QWidget *parent) : QDialog(parent), m_work(std::make_unique<TextWatermark>())
{
    setObjectName(QStringLiteral("frmTextSet"));
    setWindowTitle(QStringLiteral("Text Watermark"));
    buildControls();
    connectControls();
    ApplyLanguage(this, LanguageFile);
    BuildFontList();
}

TfrmTextSet::~TfrmTextSet() = default;

void TfrmTextSet::buildControls()
{
    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left);

    // Text Name
    auto *gbName = new QGroupBox(QStringLiteral("Text Name"), this);
    gbName->setObjectName(QStringLiteral("gbTextName"));
    auto *nameGrid = new QGridLayout(gbName);
    edttextname = MakeEdit(gbName, "edttextname");
    edttext = MakeEdit(gbName, "edttext");
    cmbmacro = new QComboBox(gbName);
    cmbmacro->setObjectName(QStringLiteral("cmbmacro"));
    cmbmacro->addItems({QStringLiteral("None"), QStringLiteral("%Title%"), QStringLiteral("%Subject%"),
                        QStringLiteral("%Author%"), QStringLiteral("%Keywords%"), QStringLiteral("%Filename%"),
                        QStringLiteral("%LocalDate(YY-MM-DD)%"), QStringLiteral("%LocalDate(DD-MM-YY)%"),
                        QStringLiteral("%LocalTime%")});
    nameGrid->addWidget(MakeLabel(gbName, "lblName", QStringLiteral("&Name:"), edttextname), 0, 0);
    nameGrid->addWidget(edttextname, 0, 1);
    nameGrid->addWidget(MakeLabel(gbName, "lblText", QStringLiteral("Te&xt:"), edttext), 1, 0);
    nameGrid->addWidget(edttext, 1, 1);
    nameGrid->addWidget(MakeLabel(gbName, "lblMacro", QStringLiteral("&Macro:"), cmbmacro), 2, 0);
    nameGrid->addWidget(cmbmacro, 2, 1);
    left->addWidget(gbName);

    // Text Properties
    auto *gbProps = new QGroupBox(QStringLiteral("Text Properties"), this);
    gbProps->setObjectName(QStringLiteral("gbTextProperties"));
    auto *propGrid = new QGridLayout(gbProps);
    cbFont = new QComboBox(gbProps);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    cbEmbed = new QCheckBox(QStringLiteral("Embedded Font"), gbProps);
    cbEmbed->setObjectName(QStringLiteral("cbEmbed"));
    edtsize = MakeEdit(gbProps, "edtsize");
    edtsize->setMaximumWidth(60);
    updsize = MakeUpDown(gbProps, "updsize", 1, 999, edtsize);
    lblSize = MakeLabel(gbProps, "lblSize", QStringLiteral("&Size:"), edtsize);
    cbBold = new QCheckBox(QStringLiteral("Bol&d"), gbProps);
    cbBold->setObjectName(QStringLiteral("cbBold"));
    cbItalic = new QCheckBox(QStringLiteral("&Italic"), gbProps);
    cbItalic->setObjectName(QStringLiteral("cbItalic"));
    cbUnderLine = new QCheckBox(QStringLiteral("&Underline"), gbProps);
    cbUnderLine->setObjectName(QStringLiteral("cbUnderLine"));
    Shapecolor = new QFrame(gbProps);
    Shapecolor->setObjectName(QStringLiteral("Shapecolor"));
    Shapecolor->setFixedSize(40, 20);
    Shapecolor->setFrameStyle(QFrame::Box);
    Shapecolor->setAutoFillBackground(true);
    bColor = new QPushButton(QStringLiteral("&Color:"), gbProps);
    bColor->setObjectName(QStringLiteral("bColor"));
    propGrid->addWidget(MakeLabel(gbProps, "lblFont", QStringLiteral("&Font:"), cbFont), 0, 0);
    propGrid->addWidget(cbFont, 0, 1, 1, 3);
    propGrid->addWidget(cbEmbed, 0, 4);
    propGrid->addWidget(lblSize, 1, 0);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(0);
    sizeRow->addWidget(edtsize);
    sizeRow->addWidget(updsize);
    propGrid->addLayout(sizeRow, 1, 1);
    propGrid->addWidget(bColor, 1, 3);
    propGrid->addWidget(Shapecolor, 1, 4);
    propGrid->addWidget(cbBold, 2, 1);
    propGrid->addWidget(cbItalic, 2, 3);
    propGrid->addWidget(cbUnderLine, 2, 4);
    left->addWidget(gbProps);

    // Text Layout and position
    auto *layoutRow = new QHBoxLayout;
    auto *gbLayout = new QGroupBox(QStringLiteral("Text Layout"), this);
    gbLayout->setObjectName(QStringLiteral("gbTextLayout"));
    auto *layGrid = new QGridLayout(gbLayout);
    cbLayout = new QComboBox(gbLayout);
    cbLayout->setObjectName(QStringLiteral("cbLayout"));
    cbLayout->addItems({QStringLiteral("Fix"), QStringLiteral("Fit to margins")});
    cbBackground = new QCheckBox(QStringLiteral("&As background"), gbLayout);
    cbBackground->setObjectName(QStringLiteral("cbBackground"));
    cbTile = new QCheckBox(QStringLiteral("Til&e Style"), gbLayout);
    cbTile->setObjectName(QStringLiteral("cbTile"));
    edttitlex = MakeEdit(gbLayout, "edttitlex");
    edttitlex->setMaximumWidth(60);
    upx = MakeUpDown(gbLayout, "upx", 0, 9, edttitlex);
    edttitley = MakeEdit(gbLayout, "edttitley");
    edttitley->setMaximumWidth(60);
    upy = MakeUpDown(gbLayout, "upy", 0, 12, edttitley);
    lblOffX = MakeLabel(gbLayout, "lblOffX", QStringLiteral("Off&X:"), edttitlex);
    lblOffY = MakeLabel(gbLayout, "lblOffY", QStringLiteral("Off&Y:"), edttitley);
    layGrid->addWidget(MakeLabel(gbLayout, "lblLayout", QStringLiteral("Layo&ut:"), cbLayout), 0, 0);
    layGrid->addWidget(cbLayout, 0, 1, 1, 3);
    layGrid->addWidget(cbBackground, 1, 0, 1, 4);
    layGrid->addWidget(cbTile, 2, 0, 1, 4);
    layGrid->addWidget(lblOffX, 3, 0);
    auto *xRow = new QHBoxLayout;
    xRow->setSpacing(0);
    xRow->addWidget(edttitlex);
    xRow->addWidget(upx);
    layGrid->addLayout(xRow, 3, 1);
    layGrid->addWidget(lblOffY, 3, 2);
    auto *yRow = new QHBoxLayout;
    yRow->setSpacing(0);
    yRow->addWidget(edttitley);
    yRow->addWidget(upy);
    layGrid->addLayout(yRow, 3, 3);
    layoutRow->addWidget(gbLayout);
    positions = new TPositionButtons(this);
    layoutRow->addWidget(positions);
    left->addLayout(layoutRow);

    // Margins and effect
    auto *marginRow = new QHBoxLayout;
    auto *gbMargins = new QGroupBox(QStringLiteral("Margins"), this);
    gbMargins->setObjectName(QStringLiteral("gbMargins"));
    auto *marGrid = new QGridLayout(gbMargins);
    cbPercentage = new QCheckBox(QStringLiteral("Use %(&p)"), gbMargins);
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
    marginRow->addWidget(gbMargins);

    auto *gbEffect = new QGroupBox(QStringLiteral("Text Effect"), this);
    gbEffect->setObjectName(QStringLiteral("gbTextEffect"));
    auto *effGrid = new QGridLayout(gbEffect);
    tOpacity = MakeOpacityBar(gbEffect, "tOpacity", effGrid, 0, 1);
    effGrid->addWidget(MakeLabel(gbEffect, "lblOpacity", QStringLiteral("O&pacity:"), tOpacity), 0, 0);
    edtRotation = MakeEdit(gbEffect, "edtRotation");
    edtRotation->setMaximumWidth(60);
    udRotation = MakeUpDown(gbEffect, "udRotation", -359, 359, edtRotation);
    effGrid->addWidget(MakeLabel(gbEffect, "lblRotation", QStringLiteral("Rotation:"), edtRotation), 1, 0);
    auto *rotRow = new QHBoxLayout;
    rotRow->setSpacing(0);
    rotRow->addWidget(edtRotation);
    rotRow->addWidget(udRotation);
    rotRow->addWidget(MakeLabel(gbEffect, "lblDegree", QStringLiteral("De&gree"), edtRotation));
    rotRow->addStretch();
    effGrid->addLayout(rotRow, 1, 1);
    marginRow->addWidget(gbEffect);
    left->addLayout(marginRow);

    auto *bottom = new QHBoxLayout;
    cbunit = new QComboBox(this);
    cbunit->setObjectName(QStringLiteral("cbunit"));
    cbunit->addItems({QStringLiteral("Inches"), QStringLiteral("Millimeters"), QStringLiteral("Points")});
    bottom->addWidget(MakeLabel(this, "lblUnit", QStringLiteral("&Metric units"), cbunit));
    bottom->addWidget(cbunit);
    bottom->addStretch();
    btnok = new QPushButton(QStringLiteral("&OK"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bottom->addWidget(btnok);
    bottom->addWidget(bCancel);
    left->addLayout(bottom);

    preview = new TWatermarkPreviewFrame(this);
    main->addWidget(preview, 0, Qt::AlignTop);

    TimerSta = new QTimer(this);
    TimerSta->setObjectName(QStringLiteral("TimerSta"));
    TimerSta->setInterval(200);
    PreviewTimer = new QTimer(this);
    PreviewTimer->setObjectName(QStringLiteral("PreviewTimer"));
    PreviewTimer->setInterval(500);
    PreviewTimer->setSingleShot(true);

    marginKeys = new TWatermarkKeyFilter(this, MarginFieldChars(true, wmu_inch));
    for (QLineEdit *edit : {edttop, edtleft, edtright, edtbottom})
        edit->installEventFilter(marginKeys);
    gapKeys = new TWatermarkKeyFilter(this, LengthFieldChars(wmu_inch));
    edttitlex->installEventFilter(gapKeys);
    edttitley->installEventFilter(gapKeys);
    auto *digits = new TWatermarkKeyFilter(this, QStringLiteral("0123456789"));
    edtsize->installEventFilter(digits);
    edtRotation->installEventFilter(digits);
}

void TfrmTextSet::connectControls()
{
    const auto apply = [this] { ApplyControls(); };
    connect(btnok, &QPushButton::clicked, this, &TfrmTextSet::btnokClick);
    connect(bCancel, &QPushButton::clicked, this, &TfrmTextSet::bCancelClick);
    connect(bColor, &QPushButton::clicked, this, &TfrmTextSet::bColorClick);
    connect(edttext, &QLineEdit::textChanged, this, [this] {
        if (m_ready)
            PreviewTimer->start();
    });
    connect(PreviewTimer, &QTimer::timeout, this, [this] {
        PreviewTimer->stop();
        ApplyControls();
    });
    connect(TimerSta, &QTimer::timeout, this, &TfrmTextSet::TimerStaTimer);
    connect(cmbmacro, &QComboBox::activated, this, &TfrmTextSet::cmbmacroChange);
    connect(cbFont, &QComboBox::currentIndexChanged, this, [this] {
        ApplyControls();
        UpdateEnabling();
    });
    connect(cbunit, &QComboBox::currentIndexChanged, this, &TfrmTextSet::ChangeUnitMode);
    connect(cbPercentage, &QCheckBox::toggled, this, &TfrmTextSet::ChangeUnitMode);
    connect(edttextname, &QLineEdit::textChanged, this, &TfrmTextSet::UpdateEnabling);
    for (QCheckBox *box : {cbEmbed, cbBold, cbItalic, cbUnderLine, cbBackground, cbTile})
        connect(box, &QCheckBox::toggled, this, apply);
    connect(cbLayout, &QComboBox::currentIndexChanged, this, apply);
    connect(tOpacity, &QSlider::valueChanged, this, apply);
    connect(positions, &TPositionButtons::positionClicked, this, apply);
    // Size and rotation: the up-down follows what is typed.
    for (auto [edit, upDown] : {std::pair{edtsize, updsize}, std::pair{edtRotation, udRotation}}) {
        connect(edit, &QLineEdit::textEdited, this, [upDown = upDown](const QString &text) {
            const QSignalBlocker block(upDown);
            upDown->setValue(int(FieldNumber(text)));
        });
        connect(edit, &QLineEdit::textChanged, this, apply);
    }
    for (QLineEdit *edit : {edttitlex, edttitley})
        connect(edit, &QLineEdit::textChanged, this, apply);
    for (QLineEdit *edit : {edttop, edtleft, edtright, edtbottom}) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { clampMargin(edit); });
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { marginChanged(edit); });
        connect(edit, &QLineEdit::editingFinished, this, [edit] {
            if (edit->text().trimmed().isEmpty())
                edit->setText(QStringLiteral("0"));
        });
    }
    for (auto [upDown, edit] : {std::pair{uptop, edttop}, std::pair{upleft, edtleft}, std::pair{upright, edtright},
                                std::pair{upbottom, edtbottom}})
        connect(upDown, &QSpinBox::valueChanged, this, [this, edit = edit] { clampMargin(edit); });
}

void TfrmTextSet::BuildFontList()
{
    const QSignalBlocker block(cbFont);
    cbFont->clear();
    QStringList names;
    const QString cache = WatermarkFontListFilePath();
    QFile file(cache);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString name = QString(line).remove(QLatin1Char('\r'));
            if (!name.isEmpty())
                names.append(name);
        }
    } else {
        for (const char *standard : StandardFontNames)
            names.append(QString::fromLatin1(standard));
        // Scalable outline fonts are the ones a stamp can be embedded with.
        for (const QString &family : QFontDatabase::families())
            if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
                names.append(family);
        QByteArray lines;
        for (const QString &name : names)
            lines += name.toUtf8() + "\r\n";
        QDir().mkpath(QFileInfo(cache).path());
        platform::writeFileAtomically(cache, lines);
    }
    for (int i = 0; i < names.size(); ++i)
        cbFont->addItem(FontListIcon(i < StandardFontCount ? 0 : 1), names.at(i));
}

void TfrmTextSet::Open(TWaterMark *entry, bool addMode, const TWatermarkList *list)
{
    m_entry = entry;
    m_addMode = addMode;
    m_list = list;
    Tag = 0;
    m_ready = false;
    m_work = std::make_unique<TextWatermark>();
    if (entry != nullptr) {
        edttextname->setText(entry->Name);
        if (entry->TextWM)
            m_work->CopyFrom(*entry->TextWM);
    }
    LoadControls();
    m_ready = true;
    ApplyControls();
    UpdateEnabling();
    TimerStaTimer();
    TimerSta->start();
}

bool TfrmTextSet::EditWatermark(QWidget *parent, TWaterMark &entry, bool addMode, const TWatermarkList &list,
                                const QString &caption)
{
    TfrmTextSet dialog(parent);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.Open(&entry, addMode, &list);
    dialog.exec();
    return dialog.Tag == 1;
}

bool TfrmTextSet::percentMode() const
{
    return cbPercentage->isChecked();
}

TWmUnit TfrmTextSet::unitMode() const
{
    return UnitOfIndex(cbunit->currentIndex());
}

void TfrmTextSet::setSwatch(TColor color)
{
    m_swatchColor = color;
    QPalette palette = Shapecolor->palette();
    palette.setColor(QPalette::Window, ColorFromTColor(color));
    Shapecolor->setPalette(palette);
}

void TfrmTextSet::updateKeyFilters()
{
    marginKeys->SetAllowed(MarginFieldChars(percentMode(), unitMode()));
    gapKeys->SetAllowed(LengthFieldChars(unitMode()));
}

void TfrmTextSet::LoadControls()
{
    const bool wasReady = m_ready;
    m_ready = false;
    const TextWatermark &wm = *m_work;
    {
        const QSignalBlocker b1(edttext), b2(cbFont), b3(cbunit), b4(cbPercentage);
        edttext->setText(wm.Text);
        int fontIndex = -1;
        if (wm.StandardFont >= 0 && wm.StandardFont < StandardFontCount && wm.StandardFont < cbFont->count())
            fontIndex = wm.StandardFont;
        else
            for (int i = 0; i < cbFont->count(); ++i)
                if (cbFont->itemText(i).compare(wm.fontname, Qt::CaseInsensitive) == 0) {
                    fontIndex = i;
                    break;
                }
        cbFont->setCurrentIndex(fontIndex);
        cbunit->setCurrentIndex(wm.Unitofwm >= 0 && wm.Unitofwm <= 2 ? int(wm.Unitofwm) : 0);
        cbPercentage->setChecked(wm.Percentage);
    }
    const TWmUnit unit = unitMode();
    const bool percent = percentMode();
    cbBold->setChecked(wm.fontstyle.testFlag(fsBold));
    cbItalic->setChecked(wm.fontstyle.testFlag(fsItalic));
    cbUnderLine->setChecked(wm.fontstyle.testFlag(fsUnderline));
    cbEmbed->setChecked(wm.Embed);
    updsize->setValue(wm.fontsize);
    edtsize->setText(QString::number(wm.fontsize));
    setSwatch(wm.fontcolor);
    cbBackground->setChecked(wm.IsBackground);
    cbTile->setChecked(wm.IsTile);
    positions->SetPosition(wm.Position);

    upx->setMaximum(MarginMaximum(false, unit, TMarginSide::Horizontal));
    upy->setMaximum(MarginMaximum(false, unit, TMarginSide::Vertical));
    ShowMarginField(edttitlex, upx, false, 0, wm.Tilew, unit);
    ShowMarginField(edttitley, upy, false, 0, wm.Tileh, unit);

    cbLayout->setCurrentIndex(wm.Layout == wm_strech ? 1 : 0);
    tOpacity->setValue(wm.Opacity);
    udRotation->setValue(wm.Rotation);
    edtRotation->setText(QString::number(udRotation->value()));

    for (QSpinBox *upDown : {uptop, upbottom})
        upDown->setRange(0, MarginMaximum(percent, unit, TMarginSide::Vertical));
    for (QSpinBox *upDown : {upleft, upright})
        upDown->setRange(0, MarginMaximum(percent, unit, TMarginSide::Horizontal));
    for (QSpinBox *upDown : {uptop, upbottom, upleft, upright})
        upDown->setSingleStep(MarginStep(percent, unit));
    upx->setSingleStep(TileGapStep(percent, unit));
    upy->setSingleStep(TileGapStep(percent, unit));
    ShowMarginField(edttop, uptop, percent, MarginPageHeight, wm.marTop, unit);
    ShowMarginField(edtbottom, upbottom, percent, MarginPageHeight, wm.marBottom, unit);
    ShowMarginField(edtleft, upleft, percent, MarginPageWidth, wm.marLeft, unit);
    ShowMarginField(edtright, upright, percent, MarginPageWidth, wm.marRight, unit);
    updateKeyFilters();
    m_ready = wasReady;
}

void TfrmTextSet::ApplyControls()
{
    if (!m_ready)
        return;
    TextWatermark &wm = *m_work;
    const TWmUnit unit = unitMode();
    const bool percent = percentMode();
    wm.Text = edttext->text();
    wm.Embed = cbEmbed->isChecked();
    wm.Unitofwm = unit;
    wm.Percentage = percent;
    // Without a selection (a font from another machine) the stored name stays.
    if (cbFont->currentIndex() >= 0)
        wm.fontname = cbFont->currentText();
    wm.StandardFont = -1;
    for (int i = 0; i < qMin(StandardFontCount, cbFont->count()); ++i)
        if (cbFont->itemText(i).compare(wm.fontname, Qt::CaseInsensitive) == 0) {
            wm.StandardFont = i;
            break;
        }
    wm.fontsize = updsize->value();
    wm.fontcolor = m_swatchColor;
    TFontStyles style;
    style.setFlag(fsBold, cbBold->isChecked());
    style.setFlag(fsItalic, cbItalic->isChecked());
    style.setFlag(fsUnderline, cbUnderLine->isChecked());
    wm.fontstyle = style;
    wm.IsBackground = cbBackground->isChecked();
    wm.IsTile = cbTile->isChecked();
    if (positions->Position() >= 0)
        wm.Position = TwmPosition(positions->Position());
    wm.Tilew = int(ReadMarginField(edttitlex, false, unit));
    wm.Tileh = int(ReadMarginField(edttitley, false, unit));
    wm.Layout = Twmlayout(cbLayout->currentIndex() < 0 ? 0 : cbLayout->currentIndex());
    wm.Opacity = tOpacity->value();
    wm.Rotation = NormaliseAngle(udRotation->value());
    wm.marTop = ReadMarginField(edttop, percent, unit);
    wm.marLeft = ReadMarginField(edtleft, percent, unit);
    wm.marRight = ReadMarginField(edtright, percent, unit);
    wm.marBottom = ReadMarginField(edtbottom, percent, unit);
    preview->ShowPicture(TextWatermarkPreview(wm));
}

void TfrmTextSet::ChangeUnitMode()
{
    if (!m_ready)
        return;
    m_work->Unitofwm = unitMode();
    m_work->Percentage = percentMode();
    m_ready = false;
    LoadControls();
    m_ready = true;
    ApplyControls();
}

void TfrmTextSet::UpdateEnabling()
{
    if (!m_ready)
        return;
    bool standard = false;
    for (int i = 0; i < qMin(StandardFontCount, cbFont->count()); ++i)
        standard = standard || cbFont->itemText(i).compare(m_work->fontname, Qt::CaseInsensitive) == 0;
    cbEmbed->setEnabled(!standard);
    btnok->setEnabled(!edttextname->text().isEmpty());
}

void TfrmTextSet::TimerStaTimer()
{
    const bool fixed = cbLayout->currentIndex() != 1;
    for (QWidget *w : std::initializer_list<QWidget *>{edtsize, updsize, lblSize})
        w->setEnabled(fixed);
    const bool tiled = cbTile->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{edttitlex, edttitley, lblOffX, lblOffY, upx, upy})
        w->setEnabled(tiled);
    positions->SetButtonsEnabled(fixed && !tiled);
}

void TfrmTextSet::cmbmacroChange(int index)
{
    if (index > 0)
        edttext->setText(edttext->text() + cmbmacro->itemText(index));
}

void TfrmTextSet::bColorClick()
{
    const QColor initial = ColorFromTColor(m_swatchColor);
    const QColor chosen = colorPicker() ? colorPicker()(this, initial)
                                        : QColorDialog::getColor(initial, this);
    if (!chosen.isValid())
        return;
    setSwatch(TColorFromColor(chosen));
    ApplyControls();
}

void TfrmTextSet::marginChanged(QLineEdit *)
{
    ApplyControls();
}

void TfrmTextSet::clampMargin(QLineEdit *edit)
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

void TfrmTextSet::btnokClick()
{
    const QString caption = QStringLiteral("Warnning");
    const QString name = edttextname->text();
    if (name.isEmpty()) {
        UserPrompt::current().ask(this, QMessageBox::Warning, caption, Strings[75], QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    if (m_addMode && m_list != nullptr && !TWatermarkFile::IsNameFree(name, *m_list)) {
        UserPrompt::current().ask(this, QMessageBox::Warning, caption, FormatText(Strings[74], name),
                                  QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // The text typed last may still wait for the preview timer.
    if (PreviewTimer->isActive()) {
        PreviewTimer->stop();
        ApplyControls();
    }
    if (m_entry != nullptr) {
        m_entry->Name = name;
        if (!m_entry->TextWM)
            m_entry->TextWM = std::make_unique<TextWatermark>();
        m_entry->TextWM->CopyFrom(*m_work);
    }
    Tag = 1;
    done(QDialog::Accepted);
}

void TfrmTextSet::bCancelClick()
{
    Tag = 0;
    done(QDialog::Rejected);
}

void TfrmTextSet::done(int result)
{
    // Escape and the window's close button end here without OK.
    if (result != QDialog::Accepted)
        Tag = 0;
    TimerSta->stop();
    PreviewTimer->stop();
    QDialog::done(result);
}

void TfrmTextSet::closeEvent(QCloseEvent *event)
{
    Tag = 0;
    QDialog::closeEvent(event);
}

QImage TfrmTextSet::PreviewPicture() const
{
    return preview->Picture();
}
