#pragma once

#include <QByteArray>
#include <QString>

namespace util {

// Windows code page numbers that callers pass around.
inline constexpr int CodePageAnsi = 0;         // the system's ANSI code page: UTF-8 here
inline constexpr int CodePageLatin1 = 28591;   // ISO 8859-1
inline constexpr int CodePageWindows1252 = 1252;
inline constexpr int CodePageUtf8 = 65001;

// Decodes bytes in the given Windows code page (28591, 1252, 65001, 1250...1258,
// 28592...28605, 437, 850, 866, 932, 936, 949, 950 ...; 0 = this system's ANSI code
// page, UTF-8). Bytes that have no character in the code page become U+FFFD. An unknown
// code page gives an empty text.
QString AnsiToWide(const QByteArray &text, int codePage);

// The same with the encoding named as iconv knows it ("ISO-8859-1", "CP1252", "UTF-8" ...).
QString AnsiToWide(const QByteArray &text, const char *encodingName);

// The iconv name of a Windows code page number, or an empty array when unknown.
QByteArray CodePageName(int codePage);

} // namespace util
