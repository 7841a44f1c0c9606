// The Page Number page: page numbers at the bottom of the produced pages, with a strip that
// shows the number as it will look.
#include "gui/options/keyfilter.h"
#include "gui/options/optionwidgets.h"
#include "gui/options/pagenumberfonts.h"
#include "gui/options/previewbox.h"
#include "gui/options/tfrmoption.h"
#include "gui/util/enableddeep.h"
#include "render/options/pagenumberpreview.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace optionwidgets;

namespace {

// The page picture is 230 by 317 pixels, and the preview strip covers its bottom 86. The grey
// lines therefore stop above y = 317 - 86 - 8 = 223.
constexpr int PagePictureWidth = 230;
constexpr int PagePictureHeight = 317;
constexpr int PreviewBoxHeight = 86;
// Font size used whenever the size box text is not an integer.
constexpr int DefaultFontSize = 12;

// A page with grey text lines, the number strip drawn over its lower part.
QPixmap pagePicture()
{
    QPixmap pixmap(PagePictureWidth, PagePictureHeight);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, PagePictureWidth - 1, PagePictureHeight - 1);
    // Draws grey 5-pixel bars every 12 pixels from y = 24. A bar where (y / 12) % 5 == 4 is short
    // (120 wide). For example, y = 48 gives 4, so every fifth line ends early.
    for (int y = 24; y < PagePictureHeight - PreviewBoxHeight - 8; y += 12)
        painter.fillRect(QRect(20, y, (y / 12) % 5 == 4 ? 120 : PagePictureWidth - 40, 5), QColor(0xD0, 0xD0, 0xD0));
    return pixmap;
}

// Surrounding spaces are ignored. Text that is not an integer, such as "12.5" or an empty box,
// gives 12.
int sizeValue(const QString &text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    return ok ? size : DefaultFontSize;
}

} // namespace

// Builds the page with two columns. The left column holds the switch, the grouped number fields,
// type, position, size, colour, font and a sample label. The right column holds the page picture
// with the preview strip laid over it. Every control is then wired so that a change redraws the
// preview.
QWidget *TfrmOption::buildPageNumberPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(6, 4, 6, 4);
    auto *left = new QVBoxLayout;
    m_pageNumberCheck = Check(page, "chkPageNumber", QStringLiteral("Add page number to output file"));
    left->addWidget(m_pageNumberCheck);
    m_pageNumberGroup = Group(page, "grpPageNumber", QString());
    auto *grid = new QGridLayout(m_pageNumberGroup);
    m_pageBegin = Edit(m_pageNumberGroup, "edtPageBegin", QStringLiteral("1"));
    m_pageEnd = Edit(m_pageNumberGroup, "edtPageEnd", QStringLiteral("999999"));
    m_offset = Edit(m_pageNumberGroup, "edtOffset", QStringLiteral("1"));
    m_prefix = Edit(m_pageNumberGroup, "edtPrefix");
    grid->addWidget(Label(m_pageNumberGroup, "lblPageBegin", QStringLiteral("Page begin"), m_pageBegin), 0, 0);
    grid->addWidget(m_pageBegin, 0, 1);
    grid->addWidget(Label(m_pageNumberGroup, "lblPageEnd", QStringLiteral("Page end"), m_pageEnd), 0, 2);
    grid->addWidget(m_pageEnd, 0, 3);
    grid->addWidget(Label(m_pageNumberGroup, "lblOffset", QStringLiteral("Offset:"), m_offset), 1, 0);
    grid->addWidget(m_offset, 1, 1);
    grid->addWidget(Label(m_pageNumberGroup, "lblPrefix", QStringLiteral("Prefix:"), m_prefix), 1, 2);
    grid->addWidget(m_prefix, 1, 3);

    auto *type = Group(m_pageNumberGroup, "rgNumberType", QStringLiteral(" Number type "));
    auto *typeLayout = new QVBoxLayout(type);
    typeLayout->setSpacing(2);
    m_typeNumber = Radio(type, "rbNumber", QStringLiteral("Number"));
    m_typeRomanUpper = Radio(type, "rbRomanUpper", QStringLiteral("Roman number (IV)"));
    m_typeRomanLower = Radio(type, "rbRomanLower", QStringLiteral("Roman number (iv)"));
    // Decimal numbering and the middle position are the defaults until LoadPageNumberPage applies
    // the stored values.
    m_typeNumber->setChecked(true);
    for (QRadioButton *radio : {m_typeNumber, m_typeRomanUpper, m_typeRomanLower})
        typeLayout->addWidget(radio);
    grid->addWidget(type, 2, 0, 3, 2);

    m_position = List(m_pageNumberGroup, "cmbPosition", {"Left bottom", "Middle bottom", "Right bottom"});
    m_position->setCurrentIndex(1);
    m_font = new QComboBox(m_pageNumberGroup);
    m_font->setObjectName(QStringLiteral("cmbFont"));
    m_font->setMaxVisibleItems(8);
    FillPageNumberFontList(m_font);
    m_size = List(m_pageNumberGroup, "cmbSize",
                  {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "28", "32", "48", "56", "78", "128"});
    // The size box accepts typed text but never adds it to the list; sizeValue reads whatever text
    // is typed.
    m_size->setEditable(true);
    m_size->setInsertPolicy(QComboBox::NoInsert);
    m_color = new QPushButton(QStringLiteral("..."), m_pageNumberGroup);
    m_color->setObjectName(QStringLiteral("btnColor"));
    m_example = Label(m_pageNumberGroup, "lblExample", QStringLiteral("EXAMPLE"));
    m_example->setMinimumHeight(44);
    m_example->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(Label(m_pageNumberGroup, "lblPosition", QStringLiteral("Position:"), m_position), 2, 2);
    grid->addWidget(m_position, 2, 3);
    grid->addWidget(Label(m_pageNumberGroup, "lblSize", QStringLiteral("Size:"), m_size), 3, 2);
    grid->addWidget(m_size, 3, 3);
    grid->addWidget(Label(m_pageNumberGroup, "lblColor", QStringLiteral("Color:"), m_color), 4, 2);
    grid->addWidget(m_color, 4, 3);
    grid->addWidget(Label(m_pageNumberGroup, "lblFont", QStringLiteral("Font:"), m_font), 5, 0);
    grid->addWidget(m_font, 5, 1, 1, 3);
    grid->addWidget(m_example, 6, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    left->addWidget(m_pageNumberGroup);
    left->addStretch();
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(Label(page, "lblPreview", QStringLiteral("Preview:")));
    auto *picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("imgPage"));
    picture->setFixedSize(PagePictureWidth, PagePictureHeight);
    picture->setPixmap(pagePicture());
    // The strip is a child of the picture label and sits over its bottom 86 pixels, 1 pixel inside
    // the border, so it paints over the grey lines.
    m_previewBox = new TPreviewBox(picture);
    m_previewBox->setObjectName(QStringLiteral("pbPreview"));
    m_previewBox->setGeometry(1, PagePictureHeight - PreviewBoxHeight, PagePictureWidth - 2, PreviewBoxHeight - 1);
    // The painter only draws the last rendered bitmap, 10 pixels from the left with its bottom 23
    // pixels above the strip's bottom. RedrawPageNumberPreview refreshes that bitmap.
    m_previewBox->setPainter([this](QPainter &painter) {
        painter.drawImage(QPoint(10, m_previewBox->height() - m_pageNumberBitmap.height() - 23), m_pageNumberBitmap);
    });
    right->addWidget(picture);
    right->addStretch();
    layout->addLayout(right);

    // Each text change re-checks the field. Only the offset feeds the preview text, so only the
    // offset triggers a redraw.
    auto numberKey = [](const QKeyEvent &event) { return IsDigitKey(event) || IsEditingKey(event); };
    for (QLineEdit *edit : {m_pageBegin, m_pageEnd, m_offset}) {
        TKeyFilter::install(edit, numberKey, true);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            checkNumberField(edit);
            if (edit == m_offset)
                RedrawPageNumberPreview();
        });
    }
    auto redraw = [this] { RedrawPageNumberPreview(); };
    connect(m_pageNumberCheck, &QCheckBox::toggled, this, redraw);
    for (QRadioButton *radio : {m_typeNumber, m_typeRomanUpper, m_typeRomanLower})
        connect(radio, &QRadioButton::toggled, this, redraw);
    connect(m_position, &QComboBox::currentIndexChanged, this, redraw);
    connect(m_prefix, &QLineEdit::textChanged, this, redraw);
    connect(m_font, &QComboBox::currentIndexChanged, this, redraw);
    connect(m_size, &QComboBox::currentTextChanged, this, redraw);
    connect(m_color, &QPushButton::clicked, this, &TfrmOption::chooseColor);
    connect(m_previewBox, &TPreviewBox::released, this, &TfrmOption::previewClicked);
    return page;
}

// A field is valid only when it parses as a whole number from 1 to 999999. Empty text fails the
// parse.
bool TfrmOption::numberFieldValid(const QLineEdit *edit) const
{
    bool ok = false;
    const qlonglong value = edit->text().toLongLong(&ok);
    return ok && value >= 1 && value <= 999999;
}

// An invalid field gets a red base colour and an ERROR tooltip; a valid field returns to the
// default palette with no tooltip.
void TfrmOption::checkNumberField(QLineEdit *edit)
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

void TfrmOption::applyExampleFont()
{
    // With no current item, the first font in the list stands in, the same fallback
    // SavePageNumberPage stores.
    const QString name = m_font->currentIndex() >= 0 ? m_font->currentText() : m_font->itemText(0);
    m_example->setFont(PageNumberDisplayFont(name, sizeValue(m_size->currentText())));
    QPalette palette = m_example->palette();
    palette.setColor(QPalette::WindowText, ColorFromValue(m_exampleColor));
    m_example->setPalette(palette);
}

// Copies the stored options into the controls, translating stored codes into list positions, and
// ends with one full redraw. Font and size are set under signal blockers so those two changes do
// not redraw on their own.
void TfrmOption::LoadPageNumberPage()
{
    m_pageNumber = LoadPageNumberOptions();
    const int fontSize = m_pageNumber.FontSize;
    int listPosition = 0;
    if (!m_pageNumber.FontName.isEmpty()) {
        const int found = m_font->findText(m_pageNumber.FontName, Qt::MatchFixedString);
        // m_standardFont keeps the match only when it lies at list positions 0 to 13, otherwise
        // -1. An unmatched name (found = -1) still selects the first entry.
        m_standardFont = found >= 0 && found <= 13 ? found : -1;
        listPosition = std::max(found, 0);
    }
    {
        const QSignalBlocker fontBlock(m_font), sizeBlock(m_size);
        m_font->setCurrentIndex(listPosition);
        m_size->setEditText(QString::number(fontSize));
    }
    m_pageNumberCheck->setChecked(m_pageNumber.PageNumber);
    // A begin of 0 is shown as 1, and an end below the begin is shown as 999999. For example,
    // begin 5 and end 3 display as 5 and 999999.
    const int begin = m_pageNumber.PageBegin == 0 ? 1 : m_pageNumber.PageBegin;
    m_pageBegin->setText(QString::number(begin));
    m_pageEnd->setText(m_pageNumber.PageEnd < begin ? QStringLiteral("999999") : QString::number(m_pageNumber.PageEnd));
    m_offset->setText(QString::number(m_pageNumber.Offset));
    (m_pageNumber.Type == 2 ? m_typeRomanUpper : m_pageNumber.Type == 3 ? m_typeRomanLower : m_typeNumber)->setChecked(true);
    // Stored positions 3 and 5 map to the first and last entries, and every other value, 4
    // included, maps to the middle one. This reverses the 3 + index mapping used when saving.
    m_position->setCurrentIndex(m_pageNumber.Postion == 3 ? 0 : m_pageNumber.Postion == 5 ? 2 : 1);
    // Only the low 24 bits of the stored colour are kept.
    m_exampleColor = m_pageNumber.Color & 0x00FFFFFF;
    m_prefix->setText(m_pageNumber.Prefix);
    // setText emits no textChanged when the text is unchanged, so the fields are checked
    // explicitly here.
    for (QLineEdit *edit : {m_pageBegin, m_pageEnd, m_offset})
        checkNumberField(edit);
    RedrawPageNumberPreview();
}

// If any number field is invalid, nothing is written and no failure text is added. Otherwise the
// controls are copied into m_pageNumber and stored, and the store error is appended to failures
// (when given) if the store fails.
bool TfrmOption::SavePageNumberPage(QStringList *failures)
{
    for (const QLineEdit *edit : {m_pageBegin, m_pageEnd, m_offset})
        if (!numberFieldValid(edit))
            return false;
    m_pageNumber.PageNumber = m_pageNumberCheck->isChecked();
    m_pageNumber.PageBegin = m_pageBegin->text().toInt();
    m_pageNumber.PageEnd = m_pageEnd->text().toInt();
    m_pageNumber.Offset = m_offset->text().toInt();
    m_pageNumber.Type = m_typeRomanUpper->isChecked() ? 2 : m_typeRomanLower->isChecked() ? 3 : 1;
    // With no selected position, the stored Postion keeps its previous value.
    if (m_position->currentIndex() >= 0)
        m_pageNumber.Postion = 3 + m_position->currentIndex();
    m_pageNumber.Color = m_exampleColor;
    m_pageNumber.Prefix = m_prefix->text();
    m_standardFont = m_font->currentIndex() >= 0 && m_font->currentIndex() <= 13 ? m_font->currentIndex() : -1;
    m_pageNumber.FontName = m_font->currentIndex() >= 0 ? m_font->currentText() : m_font->itemText(0);
    m_pageNumber.FontSize = sizeValue(m_size->currentText());
    QString error;
    if (!SavePageNumberOptions(m_pageNumber, &error)) {
        if (failures)
            *failures << error;
        return false;
    }
    return true;
}

// Enables the group to match the switch. Then, only if the offset is valid, it rebuilds the number
// text, the sample label's font and colour, and the bitmap the strip paints.
void TfrmOption::RedrawPageNumberPreview()
{
    // Signals arrive while the page is still being built.
    if (!m_previewBox)
        return;
    SetEnabledDeep(m_pageNumberGroup, m_pageNumberCheck->isChecked());
    // An invalid offset leaves the previous text and bitmap on screen.
    if (!numberFieldValid(m_offset))
        return;
    const int form = m_typeRomanUpper->isChecked() ? PageNumberType::UpperRoman
        : m_typeRomanLower->isChecked()             ? PageNumberType::LowerRoman
                                                    : PageNumberType::Decimal;
    m_pageNumberText = PageNumberText(m_offset->text().toInt(), form, m_prefix->text());
    applyExampleFont();
    // List indices 0 to 2 become positions 3 to 5, the same codes SavePageNumberPage stores.
    const int position = m_position->currentIndex() < 0 ? PageNumberPosition::None : 3 + m_position->currentIndex();
    DrawPageNumberPreview(m_pageNumberBitmap, m_pageNumberText, m_example->font(), sizeValue(m_size->currentText()),
                          m_exampleColor, position, m_pageNumberCheck->isChecked());
    m_previewBox->update();
}

void TfrmOption::chooseColor()
{
    // A cancelled colour dialog returns an invalid colour, which leaves the colour unchanged.
    const QColor chosen = QColorDialog::getColor(ColorFromValue(m_exampleColor), this);
    if (!chosen.isValid())
        return;
    m_exampleColor = ValueFromColor(chosen);
    RedrawPageNumberPreview();
}

void TfrmOption::previewClicked(int x)
{
    // Clicks only move the number while numbering is switched on.
    if (!m_pageNumberCheck->isChecked())
        return;
    // The position under x, relative to the strip width, minus LeftBottom gives the list index.
    // Changing the index also fires currentIndexChanged, which redraws on its own.
    m_position->setCurrentIndex(PageNumberPositionAt(x, m_previewBox->width()) - PageNumberPosition::LeftBottom);
    RedrawPageNumberPreview();
}
