/*
 * Two small path helpers that treat "/" as the only separator; a backslash is an ordinary
 * character in them.
 */
#include "base/util/paths.h"

namespace util {

QString IncludeTrailingBackslash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString FileNameWithoutExt(const QString &path)
{
    // With no "/", lastIndexOf gives -1, so the whole path is the name. ".bashrc" gives an empty
    // result.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace util
