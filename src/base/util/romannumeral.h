#pragma once

#include <QString>

namespace util {

// The Roman numeral of a number, with the subtractive pairs (CM, CD, XC, XL, IX, IV);
// 0 and negative numbers give an empty text. Lower case when upperCase is false.
QString RomanNumeral(int number, bool upperCase);

} // namespace util
