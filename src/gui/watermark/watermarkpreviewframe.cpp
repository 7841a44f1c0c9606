/*
 * Builds the preview frame from its designer form and paints its three labels with solid colour
 * pixmaps. The white one is the page picture that ShowPicture replaces and Picture reads back.
 */
#include "gui/watermark/watermarkpreviewframe.h"

#include "render/watermark/watermarkcolor.h"
#include "ui_watermarkpreviewframe.h"

namespace {

constexpr TColor PreviewBackColor = 10852239;

void fill(QLabel *picture, const QColor &color)
{
    // The pixmap takes the label's size at the moment of the call.
    QPixmap pixmap(picture->size());
    pixmap.fill(color);
    picture->setPixmap(pixmap);
}

} // namespace

TWatermarkPreviewFrame::TWatermarkPreviewFrame(QWidget *parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::TWatermarkPreviewFrame>())
{
    ui->setupUi(this);
    fill(ui->Imagepreviewback, ColorFromTColor(PreviewBackColor));
    fill(ui->Imageblack, Qt::black);
    fill(ui->Imagepreview, Qt::white);
}

TWatermarkPreviewFrame::~TWatermarkPreviewFrame() = default;

void TWatermarkPreviewFrame::ShowPicture(const QImage &picture)
{
    ui->Imagepreview->setPixmap(QPixmap::fromImage(picture));
}

QImage TWatermarkPreviewFrame::Picture() const
{
    // Before any ShowPicture, this returns the white fill made in the constructor.
    return ui->Imagepreview->pixmap().toImage();
}
