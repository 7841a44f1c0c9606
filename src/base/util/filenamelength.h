#pragma once

#include <QString>

namespace util {

// The longest file name Linux file systems take, in bytes of its UTF-8 form.
constexpr qsizetype MaxFileNameBytes = 255;

// The stem as it is when stem + suffix fits in MaxFileNameBytes, else cut at a UTF-8
// character boundary (never inside a character) so that it does.
QString StemThatFits(const QString &stem, const QString &suffix);

} // namespace util
