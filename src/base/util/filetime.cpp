/*
 * Converts Windows FILETIME tick counts, and the times QFileInfo reports, into local QDateTime
 * values.
 */
#include "base/util/filetime.h"

#include <QFileInfo>
#include <QTimeZone>

namespace util {

namespace {
// 100-ns ticks between 1601-01-01 and 1970-01-01.
constexpr quint64 UnixEpochTicks = 116444736000000000ULL;
}

QDateTime FileTimeToLocal(const QDateTime &fileTime)
{
    return fileTime.isValid() ? fileTime.toLocalTime() : QDateTime();
}

QDateTime FileTimeToLocal(FileTime fileTime)
{
    // Times before 1970 round toward the earlier millisecond: 9999 ticks before the epoch give -1
    // ms, while 9999 ticks after it give 0.
    const qint64 msSinceEpoch =
        fileTime.ticks >= UnixEpochTicks
            ? static_cast<qint64>((fileTime.ticks - UnixEpochTicks) / 10000)
            : -static_cast<qint64>((UnixEpochTicks - fileTime.ticks + 9999) / 10000);
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, QTimeZone::utc()).toLocalTime();
}

QDateTime LastWriteTimeLocal(const QString &path)
{
    const QFileInfo info(path);
    // A missing file gives an invalid time.
    if (!info.exists())
        return {};
    return FileTimeToLocal(info.lastModified());
}

} // namespace util
