#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QProgressBar;

// The main window's status bar `sbStatus`: four text panels side by side (210, 240, 300
// pixels and the rest) and the run's progress bar lying over panel 2. A text wider than its
// panel is shortened with "…" and shown whole in the panel's tooltip.
class TStatusPanels : public QFrame {
    Q_OBJECT
public:
    static constexpr int PanelWidths[4] = {210, 240, 300, 50};
    static constexpr int BarHeight = 22;

    explicit TStatusPanels(QWidget *parent = nullptr);

    void setPanelText(int index, const QString &text);
    QString panelText(int index) const;
    QLabel *panel(int index) const;
    // Left edge of a panel.
    static int panelLeft(int index);

    QProgressBar *progressBar() const { return m_progress; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeChildren();
    void showText(int index);
    QStringList m_texts;
    QList<QLabel *> m_panels;
    QProgressBar *m_progress = nullptr;
};
