#pragma once

#include <QString>

namespace platform {

// The folder of the running program, with a trailing "/": the application's folder, or the
// folder of /proc/self/exe when there is no application object. Companions and data files
// lie there.
QString ProgramFolder();

// The program folder followed by the file name.
QString ProgramFile(const QString &name);

// Makes ProgramFolder answer this folder instead (tests, whose binaries live elsewhere);
// an empty path restores the real one.
void SetProgramFolder(const QString &path);

} // namespace platform
