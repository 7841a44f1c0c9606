/*
 * Small helpers for image checks in tests. They find or count the pixels that a predicate accepts,
 * test whether a pixel is dark, and make a plain image filled with one colour.
 */
#pragma once

#include <QImage>
#include <QRect>

#include <functional>

// The bounding rectangle of the pixels that satisfy the test; null when none does.
inline QRect PixelBounds(const QImage &image, const std::function<bool(QRgb)> &test)
{
    // The start values are beyond every real pixel. right staying at -1 therefore means that no
    // pixel matched.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y))) {
                left = qMin(left, x);
                top = qMin(top, y);
                right = qMax(right, x);
                bottom = qMax(bottom, y);
            }
    // The corner points are inclusive. A single matching pixel at (3,4) gives a 1x1 rectangle at
    // (3,4).
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

inline int CountPixels(const QImage &image, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y)))
                ++count;
    return count;
}

inline bool IsDark(QRgb p)
{
    // A pixel is dark when its grey value lies in the lower half of 0..255.
    return qGray(p) < 128;
}

inline QImage PlainPage(int w, int h, QColor color = Qt::white)
{
    QImage page(w, h, QImage::Format_RGB32);
    page.fill(color);
    return page;
}
