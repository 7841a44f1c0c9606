/*
 * Runs the Page Layout option page. The number edits accept only number keys. Any change to an
 * edit, the page count or the order redraws the sheet picture from Values(), and applyEnabling
 * disables the gutter and margin controls when there is one page a sheet. load copies AppSettings
 * into the controls, and save copies Values() back and writes them with SaveToRegistry. Numbers
 * pass through LayoutNumberText and LayoutNumberValue, so the edits show the locale's decimal
 * separator and parsing accepts either that separator or a dot.
 */
#include "gui/options/layout/tframelayout.h"

#include "gui/util/enablecontrols.h"
#include "gui/util/keyfilter.h"
#include "render/options/layoutpreview.h"
#include "base/settings/appsettings.h"
#include "ui_tframelayout.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QStyle>

namespace {

// Accepts digits, backspace and Enter, plus a minus sign, a dot and the locale's decimal
// separator; other typed characters are refused.
bool isLayoutNumberKey(const QKeyEvent &event)
{
    if (IsDigitKey(event) || IsEditingKey(event) || IsEnterKey(event))
        return true;
    const QString text = event.text();
    return text == QLatin1String("-") || text == QLatin1String(".")
        || text == QString(QLocale().decimalPoint());
}

} // namespace

QString LayoutNumberText(double value)
{
    // Without group separators, 1234.5 shows as "1234.5" rather than "1,234.5"; 'g' with 15
    // significant digits drops trailing zeros, and 0.25 shows as "0,25" where the separator is a
    // comma.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

double LayoutNumberValue(const QString &text)
{
    // The locale's separator becomes a dot and the C locale parses the result, so under a comma
    // locale both "0,5" and "0.5" give 0.5; empty text or other text gives 0.
    QString plain = text.trimmed();
    plain.replace(QLocale().decimalPoint(), QLatin1String("."));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok ? value : 0.0;
}

TframeLayout::TframeLayout(QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TframeLayout>())
    , m_preview(PreviewWidth, PreviewHeight, QImage::Format_RGB32)
{
    ui->setupUi(this);
    m_gutterControls = {ui->edtGutterX, ui->edtGutterY, ui->rbHorizontal, ui->rbVertical, ui->lblGutterX,
                        ui->lblGutterY, ui->lblOrder, ui->lblInchGutterX, ui->lblInchGutterY};
    ui->btnReset->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    for (QLineEdit *edit : numberEdits())
        TKeyFilter::install(edit, isLayoutNumberKey);
    for (QLineEdit *edit : marginEdits())
        TTypedLengthLimit::install(edit, 4);

    for (QLineEdit *edit : numberEdits()) {
        // These texts are set before the connection, so they draw nothing; the redraw at the end
        // of the constructor covers them.
        edit->setText(QStringLiteral("0"));
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            // An emptied edit would count as 0, so the picture keeps the last value until a number
            // is typed.
            if (!text.isEmpty())
                RedrawPreview();
        });
    }
    connect(ui->cmbPageNum, &QComboBox::currentIndexChanged, this, [this] {
        RedrawPreview();
        applyEnabling();
    });
    // Only rbHorizontal is watched: while the two buttons are exclusive, checking rbVertical
    // unchecks it and so emits toggled too.
    connect(ui->rbHorizontal, &QRadioButton::toggled, this, [this] { RedrawPreview(); });
    connect(ui->btnReset, &QPushButton::clicked, this, [this] {
        // Only the four margins are reset; each setText redraws the picture through that edit's
        // textChanged connection.
        for (QLineEdit *edit : marginEdits())
            edit->setText(QStringLiteral("0"));
    });
    RedrawPreview();
    applyEnabling();
}

TframeLayout::~TframeLayout() = default;

QList<QLineEdit *> TframeLayout::marginEdits() const
{
    return {ui->edtMarginTop, ui->edtMarginLeft, ui->edtMarginRight, ui->edtMarginBottom};
}

QList<QLineEdit *> TframeLayout::numberEdits() const
{
    return QList<QLineEdit *>{ui->edtGutterX, ui->edtGutterY} + marginEdits();
}

void TframeLayout::load()
{
    if (!AppSettings)
        return;
    // A stored count with no matching list entry leaves the current selection as it is.
    const int index = ui->cmbPageNum->findText(QString::number(AppSettings->PLayoutPageNum));
    if (index >= 0)
        ui->cmbPageNum->setCurrentIndex(index);
    (AppSettings->PLayoutPageOrder != 0 ? ui->rbVertical : ui->rbHorizontal)->setChecked(true);
    ui->edtGutterX->setText(LayoutNumberText(AppSettings->PGutterSizeX));
    ui->edtGutterY->setText(LayoutNumberText(AppSettings->PGutterSizeY));
    ui->edtMarginLeft->setText(LayoutNumberText(AppSettings->PMarginLeft));
    ui->edtMarginRight->setText(LayoutNumberText(AppSettings->PMarginRight));
    ui->edtMarginTop->setText(LayoutNumberText(AppSettings->PMarginTop));
    ui->edtMarginBottom->setText(LayoutNumberText(AppSettings->PMarginBottom));
    // Redraws once more so the picture matches even where no control emitted a change.
    RedrawPreview();
}

bool TframeLayout::save(QStringList &failures)
{
    // Stays empty when AppSettings is missing, so an empty reason is added to failures.
    QString error;
    if (AppSettings) {
        const TLayoutPreviewValues values = Values();
        AppSettings->PLayoutPageNum = values.PagesPerSheet;
        AppSettings->PLayoutPageOrder = values.Vertical ? 1 : 0;
        AppSettings->PGutterSizeX = values.GutterX;
        AppSettings->PGutterSizeY = values.GutterY;
        AppSettings->PMarginLeft = values.MarginLeft;
        AppSettings->PMarginRight = values.MarginRight;
        AppSettings->PMarginTop = values.MarginTop;
        AppSettings->PMarginBottom = values.MarginBottom;
        if (AppSettings->SaveToRegistry(&error))
            return true;
    }
    // Without its record nothing is kept either: "Ok" leaves the dialog open.
    failures << error;
    return false;
}

TLayoutPreviewValues TframeLayout::Values() const
{
    TLayoutPreviewValues values;
    bool ok = false;
    // The page count comes from the list text, e.g. "4" gives 4; text that is not an integer
    // counts as one page.
    values.PagesPerSheet = ui->cmbPageNum->currentText().toInt(&ok);
    if (!ok)
        values.PagesPerSheet = 1;
    values.Vertical = ui->rbVertical->isChecked();
    values.GutterX = LayoutNumberValue(ui->edtGutterX->text());
    values.GutterY = LayoutNumberValue(ui->edtGutterY->text());
    values.MarginLeft = LayoutNumberValue(ui->edtMarginLeft->text());
    values.MarginTop = LayoutNumberValue(ui->edtMarginTop->text());
    values.MarginRight = LayoutNumberValue(ui->edtMarginRight->text());
    values.MarginBottom = LayoutNumberValue(ui->edtMarginBottom->text());
    return values;
}

void TframeLayout::RedrawPreview()
{
    // Called while the constructor is still creating the edits.
    if (!ui->edtMarginBottom || !ui->imgPreview)
        return;
    DrawLayoutPreview(m_preview, Values());
    ui->imgPreview->setPixmap(QPixmap::fromImage(m_preview));
}

void TframeLayout::applyEnabling()
{
    // Any selection other than the text "1", including no selection, enables the gutters and
    // margins.
    const bool several = ui->cmbPageNum->currentText() != QLatin1String("1");
    SetControlsEnabled(m_gutterControls + QList<QWidget *>{ui->grpMargin}, several);
}
