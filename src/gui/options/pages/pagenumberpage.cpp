/*
 * Drives the Page Number page. LoadPageNumberOptions fills the controls, and most control changes
 * call RedrawPageNumberPreview. That method rebuilds the number text and draws it into a 210 by 13
 * bitmap that the preview box paints. save checks the three number edits before it writes through
 * SavePageNumberOptions. m_pageNumber keeps its loaded values between load and save, so a position
 * left unselected is saved as it was loaded.
 */
#include "gui/options/pages/pagenumberpage.h"

#include "gui/util/keyfilter.h"
#include "gui/options/pagenumberfonts.h"
#include "gui/util/enablecontrols.h"
#include "render/options/pagenumberpreview.h"
#include "ui_pagenumberpage.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int DefaultFontSize = 12;
// The number strip covers the lower part of the page picture.
constexpr int PreviewBoxHeight = 86;

// A page with grey text lines, the number strip drawn over its lower part.
QPixmap pagePicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    // Grey bars are drawn every 12 pixels, from y 24 down to 8 pixels above the strip; where (y /
    // 12) % 5 is 4, e.g. at y 48 or 108, the bar is only 120 pixels wide.
    for (int y = 24; y < size.height() - PreviewBoxHeight - 8; y += 12)
        painter.fillRect(QRect(20, y, (y / 12) % 5 == 4 ? 120 : size.width() - 40, 5), QColor(0xD0, 0xD0, 0xD0));
    return pixmap;
}

int sizeValue(const QString &text)
{
    bool ok = false;
    // Text that is not an integer, such as "" or "10.5", gives the default size of 12.
    const int size = text.trimmed().toInt(&ok);
    return ok ? size : DefaultFontSize;
}

} // namespace

TPageNumberPage::TPageNumberPage(QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TPageNumberPage>())
    , m_pageNumberBitmap(210, 13, QImage::Format_RGB32)
{
    // Filled white because the box can paint before any number has been drawn.
    m_pageNumberBitmap.fill(Qt::white);
    ui->setupUi(this);
    FillPageNumberFontList(ui->cmbFont);
    ui->imgPage->setPixmap(pagePicture(ui->imgPage->maximumSize()));
    ui->pbPreview->setPainter([this](QPainter &painter) {
        // The bitmap sits 10 pixels from the left, with its bottom 23 pixels above the bottom edge
        // of the box.
        painter.drawImage(QPoint(10, ui->pbPreview->height() - m_pageNumberBitmap.height() - 23), m_pageNumberBitmap);
    });

    // Only digits and backspace get through; other typed characters are dropped with a beep.
    auto numberKey = [](const QKeyEvent &event) { return IsDigitKey(event) || IsEditingKey(event); };
    for (QLineEdit *edit : {ui->edtPageBegin, ui->edtPageEnd, ui->edtOffset}) {
        TKeyFilter::install(edit, numberKey, true);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            checkNumberField(edit);
            // Only the offset changes the number shown; begin and end are only checked.
            if (edit == ui->edtOffset)
                RedrawPageNumberPreview();
        });
    }
    auto redraw = [this] { RedrawPageNumberPreview(); };
    connect(ui->chkPageNumber, &QCheckBox::toggled, this, redraw);
    for (QRadioButton *radio : {ui->rbNumber, ui->rbRomanUpper, ui->rbRomanLower})
        connect(radio, &QRadioButton::toggled, this, redraw);
    connect(ui->cmbPosition, &QComboBox::currentIndexChanged, this, redraw);
    connect(ui->edtPrefix, &QLineEdit::textChanged, this, redraw);
    connect(ui->cmbFont, &QComboBox::currentIndexChanged, this, redraw);
    connect(ui->cmbSize, &QComboBox::currentTextChanged, this, redraw);
    connect(ui->btnColor, &QPushButton::clicked, this, &TPageNumberPage::chooseColor);
    connect(ui->pbPreview, &TPreviewBox::released, this, &TPageNumberPage::previewClicked);
}

TPageNumberPage::~TPageNumberPage() = default;

bool TPageNumberPage::numberFieldValid(const QLineEdit *edit) const
{
    bool ok = false;
    const qlonglong value = edit->text().toLongLong(&ok);
    // Empty text and 0 are both invalid; toLongLong lets a long entry such as "10000000" parse and
    // then fail the 999999 limit.
    return ok && value >= 1 && value <= 999999;
}

void TPageNumberPage::checkNumberField(QLineEdit *edit)
{
    if (numberFieldValid(edit)) {
        edit->setPalette(QPalette());
        edit->setToolTip(QString());
    } else {
        QPalette red = edit->palette();
        red.setColor(QPalette::Base, Qt::red);
        edit->setPalette(red);
        edit->setToolTip(QStringLiteral("ERROR"));
    }
}

void TPageNumberPage::applyExampleFont()
{
    // With nothing selected, the first list entry is used.
    const QString name = ui->cmbFont->currentIndex() >= 0 ? ui->cmbFont->currentText() : ui->cmbFont->itemText(0);
    ui->lblExample->setFont(PageNumberDisplayFont(name, sizeValue(ui->cmbSize->currentText())));
    QPalette palette = ui->lblExample->palette();
    palette.setColor(QPalette::WindowText, ColorFromValue(m_exampleColor));
    ui->lblExample->setPalette(palette);
}

void TPageNumberPage::load()
{
    m_pageNumber = LoadPageNumberOptions();
    int listPosition = 0;
    if (!m_pageNumber.FontName.isEmpty())
        listPosition = std::max(ui->cmbFont->findText(m_pageNumber.FontName, Qt::MatchFixedString), 0);
    {
        // Signals are blocked so the font and the size do not each trigger a redraw while the rest
        // is still unloaded; the redraw at the end covers them.
        const QSignalBlocker fontBlock(ui->cmbFont), sizeBlock(ui->cmbSize);
        ui->cmbFont->setCurrentIndex(listPosition);
        ui->cmbSize->setEditText(QString::number(m_pageNumber.FontSize));
    }
    ui->chkPageNumber->setChecked(m_pageNumber.PageNumber);
    // A stored begin of 0 shows as 1, and an end below the begin shows as 999999: begin 5 and end
    // 3 show 5 to 999999.
    const int begin = m_pageNumber.PageBegin == 0 ? 1 : m_pageNumber.PageBegin;
    ui->edtPageBegin->setText(QString::number(begin));
    ui->edtPageEnd->setText(m_pageNumber.PageEnd < begin ? QStringLiteral("999999") : QString::number(m_pageNumber.PageEnd));
    ui->edtOffset->setText(QString::number(m_pageNumber.Offset));
    (m_pageNumber.Type == 2   ? ui->rbRomanUpper
     : m_pageNumber.Type == 3 ? ui->rbRomanLower
                              : ui->rbNumber)
        ->setChecked(true);
    // Stored positions 3, 4 and 5 map to list entries 0, 1 and 2; any other value shows the middle
    // entry.
    ui->cmbPosition->setCurrentIndex(m_pageNumber.Postion == 3 ? 0 : m_pageNumber.Postion == 5 ? 2 : 1);
    // Only the low 24 bits are kept, so 0xFF112233 becomes 0x112233.
    m_exampleColor = m_pageNumber.Color & 0x00FFFFFF;
    ui->edtPrefix->setText(m_pageNumber.Prefix);
    // Checked here so that an invalid loaded value, such as an offset of 0, turns red at once.
    for (QLineEdit *edit : {ui->edtPageBegin, ui->edtPageEnd, ui->edtOffset})
        checkNumberField(edit);
    RedrawPageNumberPreview();
}

bool TPageNumberPage::save(QStringList &failures)
{
    // Returns before touching m_pageNumber, so a refused save leaves the record as it was loaded.
    for (const QLineEdit *edit : {ui->edtPageBegin, ui->edtPageEnd, ui->edtOffset})
        if (!numberFieldValid(edit))
            return false;
    m_pageNumber.PageNumber = ui->chkPageNumber->isChecked();
    m_pageNumber.PageBegin = ui->edtPageBegin->text().toInt();
    m_pageNumber.PageEnd = ui->edtPageEnd->text().toInt();
    m_pageNumber.Offset = ui->edtOffset->text().toInt();
    // Decimal is stored as 1 and the two Roman forms as 2 and 3, the same codes that load reads.
    m_pageNumber.Type = ui->rbRomanUpper->isChecked() ? 2 : ui->rbRomanLower->isChecked() ? 3 : 1;
    // With nothing selected, the loaded position is kept.
    if (ui->cmbPosition->currentIndex() >= 0)
        m_pageNumber.Postion = 3 + ui->cmbPosition->currentIndex();
    m_pageNumber.Color = m_exampleColor;
    m_pageNumber.Prefix = ui->edtPrefix->text();
    m_pageNumber.FontName = ui->cmbFont->currentIndex() >= 0 ? ui->cmbFont->currentText() : ui->cmbFont->itemText(0);
    m_pageNumber.FontSize = sizeValue(ui->cmbSize->currentText());
    QString error;
    if (SavePageNumberOptions(m_pageNumber, &error))
        return true;
    failures << error;
    return false;
}

void TPageNumberPage::RedrawPageNumberPreview()
{
    // Applied before the offset check so the enabling follows the switch even when nothing can be
    // drawn.
    SetControlsEnabled({ui->grpPageNumber}, ui->chkPageNumber->isChecked(), EnableReach::Subtree);
    // An invalid offset leaves the last bitmap and text in place.
    if (!numberFieldValid(ui->edtOffset))
        return;
    const int form = ui->rbRomanUpper->isChecked() ? PageNumberType::UpperRoman
        : ui->rbRomanLower->isChecked()             ? PageNumberType::LowerRoman
                                                    : PageNumberType::Decimal;
    m_pageNumberText = PageNumberText(ui->edtOffset->text().toInt(), form, ui->edtPrefix->text());
    applyExampleFont();
    // Uses the same "3 plus list index" encoding that save stores.
    const int position = ui->cmbPosition->currentIndex() < 0 ? PageNumberPosition::None : 3 + ui->cmbPosition->currentIndex();
    DrawPageNumberPreview(m_pageNumberBitmap, m_pageNumberText, ui->lblExample->font(), sizeValue(ui->cmbSize->currentText()),
                          m_exampleColor, position, ui->chkPageNumber->isChecked());
    ui->pbPreview->update();
}

void TPageNumberPage::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(ColorFromValue(m_exampleColor), this);
    // A cancelled dialog returns an invalid colour, and the current colour is kept.
    if (!chosen.isValid())
        return;
    m_exampleColor = ValueFromColor(chosen);
    RedrawPageNumberPreview();
}

void TPageNumberPage::previewClicked(int x)
{
    // Clicks choose a position only while numbering is on.
    if (!ui->chkPageNumber->isChecked())
        return;
    // The position under x, minus PageNumberPosition::LeftBottom, is used as the list index.
    ui->cmbPosition->setCurrentIndex(PageNumberPositionAt(x, ui->pbPreview->width()) - PageNumberPosition::LeftBottom);
    RedrawPageNumberPreview();
}
