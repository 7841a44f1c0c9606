#include "base/batch/filemask.h"

namespace {

bool MatchFrom(const QString &name, qsizetype n, const QString &mask, qsizetype m)
{
    // Iterative matcher with one backtrack point for the last "*".
    qsizetype starMask = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask.at(m) == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (m < mask.size()
                   && (mask.at(m) == QLatin1Char('?') || mask.at(m).toCaseFolded() == name.at(n).toCaseFolded())) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask.at(m) == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

} // namespace

bool MatchesMask(const QString &fileName, const QString &mask)
{
    // "*.*" meant every file where it comes from, with or without a dot.
    if (mask == QLatin1String("*.*"))
        return true;
    return MatchFrom(fileName, 0, mask, 0);
}

bool ContainsWildcard(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}
