// Writes data/Background.bmp, the page of sample text behind the watermark previews.
// Build and run once by hand:
//   g++ -std=c++20 -fPIC makebackground.cpp $(pkg-config --cflags --libs Qt6Gui) -o makebackground
//   QT_QPA_PLATFORM=offscreen ./makebackground ../Background.bmp
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextOption>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Background.bmp");

    QImage page(595, 841, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);

    QFont heading(QStringLiteral("DejaVu Serif"));
    heading.setPixelSize(22);
    heading.setBold(true);
    painter.setFont(heading);
    painter.drawText(QRect(60, 60, 475, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Chapter One"));

    const QString paragraph = QStringLiteral(
        "The river ran slow and brown past the mill, and on the far bank the willows leaned so low "
        "that their leaves trailed in the water. Every morning the miller walked the length of the "
        "weir to see what the night had brought down: branches, a lost oar, once a small boat with "
        "nobody in it. He wrote each find in a ledger that he kept on the shelf above the door, "
        "with the date and the height of the water, and in the evenings he read the old pages "
        "again as other men read novels.");
    QFont body(QStringLiteral("DejaVu Serif"));
    body.setPixelSize(11);
    painter.setFont(body);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setAlignment(Qt::AlignJustify);
    int top = 115;
    for (int i = 0; i < 6; ++i) {
        const QRectF box(60, top, 475, 105);
        painter.drawText(box, paragraph, option);
        top += 112;
    }
    painter.setFont(body);
    painter.drawText(QRect(60, 790, 475, 20), Qt::AlignHCenter, QStringLiteral("1"));
    painter.end();

    // Grey levels are all the page needs: an 8-bit palette keeps the file small.
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i)
        greys.append(qRgb(i, i, i));
    const QImage indexed = page.convertToFormat(QImage::Format_Indexed8, greys, Qt::ThresholdDither);
    return indexed.save(out, "BMP") ? 0 : 1;
}
