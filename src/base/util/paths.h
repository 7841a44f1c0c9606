#pragma once

#include <QString>

namespace util {

// Appends the path separator "/" unless the path already ends with it; an empty path
// stays empty (so it never turns into the file-system root by accident).
QString IncludeTrailingBackslash(const QString &path);

// The file-name part of a path without its extension (everything from the last dot of
// the file name on): "/a/b.c/report.final.docx" -> "report.final".
QString FileNameWithoutExt(const QString &path);

} // namespace util
