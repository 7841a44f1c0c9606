#pragma once

#include <QString>

// Whether a file may become an image watermark, known before it is read whole: the
// watermark list file carries the picture's bytes, and a preview decodes it on every change.
enum class PictureCheck {
    Fits,
    NotAPicture, // no picture format this program reads, or one it cannot size
    TooLarge,    // more bytes or pixels than the bounds below
};

inline constexpr qint64 PictureFileBytesLimit = 20 * 1024 * 1024;
inline constexpr qint64 PicturePixelsLimit = 50 * 1000 * 1000;

// Reads only the file's size and the picture's header.
PictureCheck CheckWatermarkPicture(const QString &path);
