#pragma once

#include <QString>
#include <QStringList>

// The text form of a list of lines, as the settings store and the history lists keep it.
namespace textlines {

// Splits at carriage return, line feed or the pair of both; a break at the very end opens
// no further line, so "a\r\nb\r\n" gives "a", "b" and the empty text gives no line.
QStringList split(const QString &text);

// Every line followed by carriage return and line feed.
QString join(const QStringList &lines);

} // namespace textlines
