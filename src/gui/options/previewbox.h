#pragma once

#include <QWidget>

#include <functional>

// A plain drawing surface: paints through a callback and reports where a mouse button was
// released over it.
class TPreviewBox : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter &)>;

    explicit TPreviewBox(QWidget *parent = nullptr);
    void setPainter(Painter painter) { m_painter = std::move(painter); }

Q_SIGNALS:
    void released(int x);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Painter m_painter;
};
