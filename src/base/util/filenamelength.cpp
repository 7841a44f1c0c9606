#include "base/util/filenamelength.h"

#include <QFile>

namespace util {

QString StemThatFits(const QString &stem, const QString &suffix)
{
    const qsizetype budget = MaxFileNameBytes - QFile::encodeName(suffix).size();
    QString fitting = stem;
    while (!fitting.isEmpty() && QFile::encodeName(fitting).size() > budget) {
        // A character outside the basic plane is two UTF-16 units: both go together.
        const bool pair = fitting.size() >= 2 && fitting.back().isLowSurrogate()
            && fitting.at(fitting.size() - 2).isHighSurrogate();
        fitting.chop(pair ? 2 : 1);
    }
    return fitting;
}

} // namespace util
