#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace util {

// A Windows FILETIME: 100-nanosecond intervals since 1 January 1601, UTC. Kept as its own
// type so a plain number is never mistaken for it.
struct FileTime {
    quint64 ticks = 0;
};

// A file time converted to local time. The QDateTime form takes what QFileInfo answers
// (lastModified() and friends, UTC or local); an invalid time stays invalid.
QDateTime FileTimeToLocal(const QDateTime &fileTime);
QDateTime FileTimeToLocal(FileTime fileTime);

// The last-write time of a file as local time; invalid when the file cannot be read.
QDateTime LastWriteTimeLocal(const QString &path);

} // namespace util
