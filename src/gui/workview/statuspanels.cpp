/*
 * Lays out the status bar by hand: four labels at fixed left edges, the last stretched to the
 * bar's end, and a progress bar over panel 2. The full texts live in m_texts, parallel to
 * m_panels. They are shortened again for each panel whenever the bar is resized.
 */
#include "gui/workview/statuspanels.h"

#include <QLabel>
#include <QProgressBar>

TStatusPanels::TStatusPanels(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("sbStatus"));
    setFixedHeight(BarHeight);
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("sbStatusPanel%1").arg(i));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(3, 0, 3, 0);
        m_panels << label;
        m_texts << QString();
    }
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbStatus"));
    m_progress->setTextVisible(false);
    m_progress->hide();
    placeChildren();
}

void TStatusPanels::setPanelText(int index, const QString &text)
{
    // Indices outside the four panels are ignored here, because showText itself does not check
    // them.
    if (index < 0 || index >= m_texts.size())
        return;
    m_texts[index] = text;
    showText(index);
}

QString TStatusPanels::panelText(int index) const
{
    return index >= 0 && index < m_texts.size() ? m_texts[index] : QString();
}

void TStatusPanels::showText(int index)
{
    QLabel *label = m_panels[index];
    const QString &text = m_texts[index];
    const QMargins margins = label->contentsMargins();
    // The room for text excludes the contents margins and the frame on both sides; a negative room
    // is clamped to 0 below.
    const int room = label->width() - margins.left() - margins.right() - 2 * label->frameWidth();
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideMiddle, qMax(room, 0));
    label->setText(shown);
    // The tooltip is only set when the text had to be shortened.
    label->setToolTip(shown == text ? QString() : text);
}

QLabel *TStatusPanels::panel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index] : nullptr;
}

int TStatusPanels::panelLeft(int index)
{
    int left = 0;
    // Sums the widths of the panels before this one, at most the first four; for example,
    // panelLeft(3) is 210 + 240 + 300 = 750.
    for (int i = 0; i < index && i < 4; ++i)
        left += PanelWidths[i];
    return left;
}

void TStatusPanels::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeChildren();
}

void TStatusPanels::placeChildren()
{
    for (int i = 0; i < m_panels.size(); ++i) {
        // The last panel takes what is left of the bar.
        const int width = i == 3 ? qMax(PanelWidths[3], this->width() - panelLeft(3)) : PanelWidths[i];
        m_panels[i]->setGeometry(panelLeft(i), 0, width, height());
        showText(i);
    }
    // The progress bar covers panel 2 (left 450, width 300), leaving 2 pixels above and 1 below; a
    // 22-pixel bar gives a 19-pixel progress bar.
    m_progress->setGeometry(panelLeft(2), 2, PanelWidths[2], height() - 1 - 2);
}
