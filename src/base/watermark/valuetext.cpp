/*
 * Converts floating-point settings to and from the list file's fixed text form, independent of the
 * machine's locale. FloatToText8 reduces a double to its shortest general form through snprintf,
 * then cuts or pads the decimals. TextToFloat accepts only plain decimal text. It splits at the
 * point and builds the value from the whole and fraction parts itself.
 */
#include "base/watermark/valuetext.h"

#include <cmath>
#include <cstdio>

namespace {

// The general form with at most 15 significant digits: fixed notation while the decimal
// point lies within the digits' reach (0.0001 stays fixed, 0.00001 and 1E16 do not).
QString shortestGeneralForm(double value)
{
    // NaN, infinities and zero, including -0.0, all give "0".
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral("0");
    char buffer[64];
    // "%.14e" gives 15 significant digits, rounded. For 72 this is "7.20000000000000e+01": the
    // digits trim to "72" and the exponent is 1.
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const QString scientific = QString::fromLatin1(buffer);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(e).remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const int pointPosition = exponent + 1; // digits before the decimal point
    // 0.0001 has exponent -4 and position -3, so it stays fixed as "0.0001". 0.00001 has position
    // -4 and takes the exponent form.
    if (pointPosition > 15 || pointPosition < -3) {
        QString mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += u'.' + digits.mid(1);
        return sign + mantissa + u'E' + QString::number(exponent);
    }
    if (pointPosition <= 0)
        return sign + QStringLiteral("0.") + QString(-pointPosition, u'0') + digits;
    if (digits.size() <= pointPosition)
        return sign + digits + QString(pointPosition - digits.size(), u'0');
    return sign + digits.left(pointPosition) + u'.' + digits.mid(pointPosition);
}

bool readInteger(const QString &text, qint64 &value)
{
    bool ok = false;
    value = text.toLongLong(&ok, 10);
    return ok;
}

} // namespace

QString FloatToText8(double value)
{
    QString text = shortestGeneralForm(value);
    // Exponent forms, very small or very large, become "0.00", which is then padded to
    // "0.00000000".
    if (text.contains(u'E'))
        text = QStringLiteral("0.00");
    qsizetype point = text.indexOf(u'.');
    if (point < 0) {
        text += u'.';
        point = text.size() - 1;
    }
    // The eight decimals come from cutting, never rounding: "0.123456789" keeps "12345678", and
    // "72." gets "00000000".
    const QString decimals = text.mid(point + 1).left(8).leftJustified(8, u'0');
    return text.left(point + 1) + decimals;
}

double TextToFloat(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return 0.0;
    for (const QChar c : text)
        if (!QStringLiteral("0123456789.-").contains(c))
            return 0.0;
    if (text.count(u'.') > 1 || text.indexOf(u'-') > 0)
        return 0.0;

    const qsizetype point = text.indexOf(u'.');
    if (point < 0) {
        qint64 whole = 0;
        return readInteger(text, whole) ? double(whole) : 0.0;
    }
    qint64 whole = 0;
    // An empty whole part, as in ".5", fails to read and counts as 0. An empty fraction, as in
    // "5.", gives 0 over 10^0.
    if (!readInteger(text.left(point), whole))
        whole = 0;
    // At most nine fraction digits are read: "0.1234567891" reads 123456789 over 10^9.
    const QString fractionText = text.mid(point + 1, 9);
    qint64 fraction = 0;
    if (!readInteger(fractionText, fraction))
        fraction = 0;
    // The magnitude is built first and the sign applied last. So "-0.5", whose whole part "-0"
    // reads as 0, still gives -0.5.
    double result = double(whole < 0 ? -whole : whole)
        + double(fraction) / std::pow(10.0, double(fractionText.size()));
    if (text.contains(u'-'))
        result = -result;
    return result;
}
