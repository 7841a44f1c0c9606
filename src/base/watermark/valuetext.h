#pragma once

#include <QString>

// Floating-point settings in the watermark list file: always "." as decimal separator and
// exactly eight decimals, whatever the regional settings of the machine that wrote it.

// The shortest form with up to 15 significant digits; a form that would need an exponent
// becomes "0.00"; then the decimals are padded or cut (never rounded) to eight digits.
// 0.5 -> "0.50000000", 72 -> "72.00000000", 0.123456789 -> "0.12345678",
// 0.00001 -> "0.00000000".
QString FloatToText8(double value);

// A plain decimal number ("-0.5", "12.25", "5.", ".5"); anything else (an exponent, other
// characters, a second ".", a "-" that is not first) reads as 0.
double TextToFloat(const QString &text);
