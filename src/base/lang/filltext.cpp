/*
 * Expands "%s" placeholders in one pass from left to right, copying each argument verbatim.
 */
#include "base/lang/filltext.h"

QString FillText(const QString &format, const QStringList &arguments)
{
    QString result;
    result.reserve(format.size());
    qsizetype nextArgument = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A "%" as the last character has no code after it and is copied as it is.
        if (c == u'%' && i + 1 < format.size()) {
            const QChar code = format.at(i + 1);
            if (code == u's' || code == u'S') {
                if (nextArgument < arguments.size())
                    result += arguments.at(nextArgument);
                // The counter advances even past the last argument, so every later placeholder
                // also comes out empty.
                ++nextArgument;
                ++i;
                continue;
            }
            if (code == u'%') {
                result += u'%';
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
