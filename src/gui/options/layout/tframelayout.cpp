#include "gui/options/layout/tframelayout.h"

#include "gui/options/keyfilter.h"
#include "render/options/layoutpreview.h"
#include "settings/appsettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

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
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

double LayoutNumberValue(const QString &text)
{
    QString plain = text.trimmed();
    plain.replace(QLocale().decimalPoint(), QLatin1String("."));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok ? value : 0.0;
}

TframeLayout::TframeLayout(QWidget *parent)
    : QWidget(parent)
    , m_preview(PreviewWidth, PreviewHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("frameLayout"));
    auto *outer = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *layoutGroup = new QGroupBox(QStringLiteral("Page layo&ut"), this);
    layoutGroup->setObjectName(QStringLiteral("grpPageLayout"));
    auto *grid = new QGridLayout(layoutGroup);
    m_pageNum = new QComboBox(layoutGroup);
    m_pageNum->setObjectName(QStringLiteral("cmbPageNum"));
    m_pageNum->addItems({"1", "2", "3", "4", "6", "9", "16"});
    m_pageNum->setCurrentIndex(0);
    auto *pageNumLabel = label(layoutGroup, QStringLiteral("lblPageNum"), QStringLiteral("Num/Pre Pa&ge"));
    pageNumLabel->setBuddy(m_pageNum);
    grid->addWidget(pageNumLabel, 0, 0);
    grid->addWidget(m_pageNum, 0, 1);

    m_gutterX = numberEdit(QStringLiteral("edtGutterX"));
    m_gutterY = numberEdit(QStringLiteral("edtGutterY"));
    auto *gutterXLabel = label(layoutGroup, QStringLiteral("lblGutterX"), QStringLiteral("Gutter size &X:"));
    auto *gutterYLabel = label(layoutGroup, QStringLiteral("lblGutterY"), QStringLiteral("Gutter size &Y:"));
    gutterXLabel->setBuddy(m_gutterX);
    gutterYLabel->setBuddy(m_gutterY);
    auto *inchX = label(layoutGroup, QStringLiteral("lblInchGutterX"), QStringLiteral("Inch"));
    auto *inchY = label(layoutGroup, QStringLiteral("lblInchGutterY"), QStringLiteral("Inch"));
    grid->addWidget(gutterXLabel, 1, 0);
    grid->addWidget(m_gutterX, 1, 1);
    grid->addWidget(inchX, 1, 2);
    grid->addWidget(gutterYLabel, 2, 0);
    grid->addWidget(m_gutterY, 2, 1);
    grid->addWidget(inchY, 2, 2);

    auto *orderLabel = label(layoutGroup, QStringLiteral("lblOrder"), QStringLiteral("Order:"));
    m_horizontal = new QRadioButton(QStringLiteral("Hori&zontal"), layoutGroup);
    m_horizontal->setObjectName(QStringLiteral("rbHorizontal"));
    m_vertical = new QRadioButton(QStringLiteral("Ve&rtical"), layoutGroup);
    m_vertical->setObjectName(QStringLiteral("rbVertical"));
    m_horizontal->setChecked(true);
    auto *order = new QHBoxLayout;
    order->addWidget(m_horizontal);
    order->addWidget(m_vertical);
    grid->addWidget(orderLabel, 3, 0);
    grid->addLayout(order, 3, 1, 1, 2);
    left->addWidget(layoutGroup);
    m_gutterControls = {m_gutterX, m_gutterY, m_horizontal, m_vertical, gutterXLabel, gutterYLabel, orderLabel, inchX, inchY};

    m_marginGroup = new QGroupBox(QStringLiteral("Margin (0..4.3 inch)"), this);
    m_marginGroup->setObjectName(QStringLiteral("grpMargin"));
    auto *margins = new QGridLayout(m_marginGroup);
    m_marginTop = numberEdit(QStringLiteral("edtMarginTop"));
    m_marginLeft = numberEdit(QStringLiteral("edtMarginLeft"));
    m_marginRight = numberEdit(QStringLiteral("edtMarginRight"));
    m_marginBottom = numberEdit(QStringLiteral("edtMarginBottom"));
    const struct {
        QLineEdit *edit;
        const char *name;
        const char *caption;
    } rows[] = {{m_marginTop, "lblMarginTop", "Top:"},
                {m_marginLeft, "lblMarginLeft", "Le&ft:"},
                {m_marginRight, "lblMarginRight", "Right:"},
                {m_marginBottom, "lblMarginBottom", "&Bottom:"}};
    int row = 0, column = 0;
    for (const auto &r : rows) {
        r.edit->setParent(m_marginGroup);
        TTypedLengthLimit::install(r.edit, 4);
        auto *caption = label(m_marginGroup, QString::fromLatin1(r.name), QString::fromLatin1(r.caption));
        caption->setBuddy(r.edit);
        margins->addWidget(caption, row, column);
        margins->addWidget(r.edit, row, column + 1);
        margins->addWidget(label(m_marginGroup, QString::fromLatin1(r.name) + QStringLiteral("Inch"), QStringLiteral("Inch")),
                           row, column + 2);
        // Two margins a row: top and left, then right and bottom.
        column = column == 0 ? 3 : 0;
        row += column == 0 ? 1 : 0;
    }
    m_reset = new QPushButton(QStringLiteral("Reset"), m_marginGroup);
    m_reset->setObjectName(QStringLiteral("btnReset"));
    m_reset->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    margins->addWidget(m_reset, row, 1);
    left->addWidget(m_marginGroup);
    left->addStretch();
    outer->addLayout(left, 1);

    auto *previewGroup = new QGroupBox(QStringLiteral("Preview"), this);
    previewGroup->setObjectName(QStringLiteral("grpPreview"));
    auto *previewLayout = new QVBoxLayout(previewGroup);
    m_picture = new QLabel(previewGroup);
    m_picture->setObjectName(QStringLiteral("imgPreview"));
    m_picture->setFixedSize(PreviewWidth, PreviewHeight);
    previewLayout->addWidget(m_picture);
    previewLayout->addStretch();
    outer->addWidget(previewGroup, 0, Qt::AlignTop);

    for (QLineEdit *edit : {m_gutterX, m_gutterY, m_marginTop, m_marginLeft, m_marginRight, m_marginBottom}) {
        edit->setText(QStringLiteral("0"));
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (!text.isEmpty())
                RedrawPreview();
        });
    }
    connect(m_pageNum, &QComboBox::currentIndexChanged, this, [this] {
        RedrawPreview();
        UpdateEnabledStates();
    });
    connect(m_horizontal, &QRadioButton::toggled, this, [this] { RedrawPreview(); });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        for (QLineEdit *edit : {m_marginTop, m_marginLeft, m_marginRight, m_marginBottom})
            edit->setText(QStringLiteral("0"));
    });
    RedrawPreview();
    UpdateEnabledStates();
}

QLineEdit *TframeLayout::numberEdit(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaximumWidth(70);
    TKeyFilter::install(edit, isLayoutNumberKey);
    return edit;
}

void TframeLayout::LoadFromSettings()
{
    if (!AppSettings)
        return;
    const int index = m_pageNum->findText(QString::number(AppSettings->PLayoutPageNum));
    if (index >= 0)
        m_pageNum->setCurrentIndex(index);
    (AppSettings->PLayoutPageOrder != 0 ? m_vertical : m_horizontal)->setChecked(true);
    m_gutterX->setText(LayoutNumberText(AppSettings->PGutterSizeX));
    m_gutterY->setText(LayoutNumberText(AppSettings->PGutterSizeY));
    m_marginLeft->setText(LayoutNumberText(AppSettings->PMarginLeft));
    m_marginRight->setText(LayoutNumberText(AppSettings->PMarginRight));
    m_marginTop->setText(LayoutNumberText(AppSettings->PMarginTop));
    m_marginBottom->setText(LayoutNumberText(AppSettings->PMarginBottom));
    RedrawPreview();
    UpdateEnabledStates();
}

bool TframeLayout::SaveToSettings(QString *error)
{
    if (!AppSettings)
        return false;
    const TLayoutPreviewValues values = Values();
    AppSettings->PLayoutPageNum = values.PagesPerSheet;
    AppSettings->PLayoutPageOrder = values.Vertical ? 1 : 0;
    AppSettings->PGutterSizeX = values.GutterX;
    AppSettings->PGutterSizeY = values.GutterY;
    AppSettings->PMarginLeft = values.MarginLeft;
    AppSettings->PMarginRight = values.MarginRight;
    AppSettings->PMarginTop = values.MarginTop;
    AppSettings->PMarginBottom = values.MarginBottom;
    return AppSettings->SaveToRegistry(error);
}

TLayoutPreviewValues TframeLayout::Values() const
{
    TLayoutPreviewValues values;
    bool ok = false;
    values.PagesPerSheet = m_pageNum->currentText().toInt(&ok);
    if (!ok)
        values.PagesPerSheet = 1;
    values.Vertical = m_vertical->isChecked();
    values.GutterX = LayoutNumberValue(m_gutterX->text());
    values.GutterY = LayoutNumberValue(m_gutterY->text());
    values.MarginLeft = LayoutNumberValue(m_marginLeft->text());
    values.MarginTop = LayoutNumberValue(m_marginTop->text());
    values.MarginRight = LayoutNumberValue(m_marginRight->text());
    values.MarginBottom = LayoutNumberValue(m_marginBottom->text());
    return values;
}

void TframeLayout::RedrawPreview()
{
    // Called while the constructor is still creating the edits.
    if (!m_marginBottom || !m_picture)
        return;
    DrawLayoutPreview(m_preview, Values());
    m_picture->setPixmap(QPixmap::fromImage(m_preview));
}

void TframeLayout::UpdateEnabledStates()
{
    const bool several = m_pageNum->currentText() != QLatin1String("1");
    for (QWidget *control : m_gutterControls)
        if (control->isEnabled() != several)
            control->setEnabled(several);
    if (m_marginGroup->isEnabled() != several)
        m_marginGroup->setEnabled(several);
}
