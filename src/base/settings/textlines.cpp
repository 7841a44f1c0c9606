/*
 * Converts between text and lines: split accepts all three break forms and join always writes
 * carriage return plus line feed, so split gives back the lines join was given, as long as those
 * lines hold no breaks of their own.
 */
#include "base/settings/textlines.h"

namespace textlines {

QStringList split(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Only the pair CR LF counts as one break: "a\r\rb" gives "a", "" and "b".
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString join(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace textlines
