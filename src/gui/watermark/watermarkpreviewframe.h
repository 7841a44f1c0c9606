#pragma once

#include <QFrame>

#include <memory>

namespace Ui {
class TWatermarkPreviewFrame;
}

// The preview frame on the right of both watermark editors: a grey-blue back, a black
// shadow and the white page picture that every preview replaces.
class TWatermarkPreviewFrame : public QFrame {
    Q_OBJECT
public:
    explicit TWatermarkPreviewFrame(QWidget *parent = nullptr);
    ~TWatermarkPreviewFrame() override;
    // Shows a preview already fitted to the control (301 x 397).
    void ShowPicture(const QImage &picture);
    QImage Picture() const;

private:
    std::unique_ptr<Ui::TWatermarkPreviewFrame> ui;
};
