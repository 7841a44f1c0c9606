#include "gui/watermark/watermarkpreviewframe.h"

#include "render/watermark/previewpage.h"
#include "render/watermark/watermarkcolor.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace {

constexpr TColor PreviewBackColor = 10852239;

QLabel *paintedPicture(QWidget *parent, const char *name, const QRect &geometry, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    QPixmap pixmap(geometry.size());
    pixmap.fill(color);
    label->setPixmap(pixmap);
    return label;
}

QFrame *panel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(geometry);
    return frame;
}

} // namespace

TWatermarkPreviewFrame::TWatermarkPreviewFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedSize(PreviewControlSize.width() + 40, PreviewControlSize.height() + 44);
    paintedPicture(this, "Imagepreviewback", rect(), ColorFromTColor(PreviewBackColor));
    QFrame *shadowPanel = panel(this, "Panel2", rect());
    paintedPicture(shadowPanel, "Imageblack", QRect(20, 22, 300, 396), Qt::black);
    QFrame *pagePanel = panel(this, "Panel8", rect());
    m_preview = paintedPicture(pagePanel, "Imagepreview", QRect(QPoint(16, 17), PreviewControlSize), Qt::white);
    m_preview->setScaledContents(true);
}

void TWatermarkPreviewFrame::ShowPicture(const QImage &picture)
{
    m_preview->setPixmap(QPixmap::fromImage(picture));
}

QImage TWatermarkPreviewFrame::Picture() const
{
    return m_preview->pixmap().toImage();
}

namespace {

struct PlaceButton {
    TwmPosition position;
    const char *name;
    int row;
    int column;
};

constexpr PlaceButton PlaceButtons[] = {
    {WM_LT, "btnLT", 0, 0}, {WM_MT, "btnMT", 0, 1}, {WM_RT, "btnRT", 0, 2},
    {WM_LM, "btnLM", 1, 0}, {WM_MM, "btnMM", 1, 1}, {WM_RM, "btnRM", 1, 2},
    {WM_LB, "btnLB", 2, 0}, {WM_MB, "btnMB", 2, 1}, {WM_RB, "btnRB", 2, 2},
};

// Arrows showing where each place lies.
const char16_t *placeGlyph(TwmPosition position)
{
    switch (position) {
    case WM_LT: return u"\u2196";
    case WM_MT: return u"\u2191";
    case WM_RT: return u"\u2197";
    case WM_LM: return u"\u2190";
    case WM_MM: return u"\u25CF";
    case WM_RM: return u"\u2192";
    case WM_LB: return u"\u2199";
    case WM_MB: return u"\u2193";
    default: return u"\u2198";
    }
}

} // namespace

TPositionButtons::TPositionButtons(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("gbPosition"));
    setTitle(tr("Position in margins"));
    m_group->setExclusive(true);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(2);
    for (const PlaceButton &place : PlaceButtons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(place.name));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setText(QString::fromUtf16(placeGlyph(place.position)));
        button->setFixedSize(26, 26);
        m_group->addButton(button, place.position);
        grid->addWidget(button, place.row, place.column);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this] { Q_EMIT positionClicked(); });
}

int TPositionButtons::Position() const
{
    return m_group->checkedId();
}

void TPositionButtons::SetPosition(int position)
{
    if (QAbstractButton *button = m_group->button(position)) {
        button->setChecked(true);
        return;
    }
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
}

void TPositionButtons::SetButtonsEnabled(bool enabled)
{
    for (QAbstractButton *button : m_group->buttons())
        button->setEnabled(enabled);
}

QToolButton *TPositionButtons::Button(TwmPosition position) const
{
    return static_cast<QToolButton *>(m_group->button(position));
}
