/*
 * Walks the text once, growing the current piece and closing it at each separator found outside
 * quotes. Escapes are checked first, then quote toggles, then the separator, so an escaped or
 * quoted separator stays inside the piece.
 */
#include "base/util/textsplit.h"

namespace util {

QStringList SplitString(const QString &text, const QString &separator, QChar escapeChar,
                        const QString &quoteChars)
{
    QStringList pieces;
    QString piece;
    bool quoted = false;
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = text.at(i);
        // This branch comes before the quote test, so escaping also works inside quotes and can
        // keep a quote character.
        if (!escapeChar.isNull() && c == escapeChar) {
            // An escape character at the very end has nothing to escape and is dropped.
            if (i + 1 < length)
                piece += text.at(i + 1);
            i += 2;
        } else if (quoteChars.contains(c)) {
            quoted = !quoted;
            ++i;
        } else if (quoted) {
            piece += c;
            ++i;
        } else if (!separator.isEmpty() && QStringView(text).mid(i).startsWith(separator)) {
            pieces.append(piece);
            piece.clear();
            i += separator.size();
        } else {
            piece += c;
            ++i;
        }
    }
    pieces.append(piece);
    return pieces;
}

} // namespace util
