#pragma once

#include <QString>
#include <QStringList>

namespace util {

// Splits text at every occurrence of separator, outside quotes. The escape character
// takes the character after it literally; each quoting character toggles the quoted
// state and is dropped; inside quotes everything is kept. The last piece is always
// added, so an empty text gives one empty piece. A null escape character means none.
QStringList SplitString(const QString &text, const QString &separator, QChar escapeChar,
                        const QString &quoteChars);

} // namespace util
