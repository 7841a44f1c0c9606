#pragma once

#include "bookmodel.h"

#include <QDeadlineTimer>
#include <QRectF>
#include <QString>

#include <poppler/Object.h>

#include <map>

class PDFDoc;

// Where the pictures of a book come from.
class BookImages
{
public:
    virtual ~BookImages() = default;
    // The image XObject `object` as a book image; -1 when it cannot be taken over.
    virtual int take(Ref object, book::Book &book) = 0;
    // `area` of page `page` (page coordinates) rendered; -1 when nothing came of it.
    virtual int render(int page, const QRectF &area, book::Book &book) = 0;
};

// The images of a book's figures, written as files into the converter's work folder: a
// JPEG as the PDF holds it, other images as PNG of their own pixels, and a figure drawn
// with lines and text as its area of the page rendered at 150 dpi.
class FigureImages : public BookImages
{
public:
    FigureImages(PDFDoc &document, const QString &folder, const QDeadlineTimer &deadline);

    int take(Ref object, book::Book &book) override;
    int render(int page, const QRectF &area, book::Book &book) override;

    static constexpr double kRenderDpi = 150;

private:
    QString nextFile(const QString &suffix);
    int add(book::Book &book, const QString &file, const QString &mediaType, int width, int height);

    PDFDoc &doc;
    QString folder;
    QDeadlineTimer deadline;
    std::map<Ref, int> taken;
    int counter = 0;
};
