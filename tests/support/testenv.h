#pragma once

#include <QString>
#include <QTemporaryDir>

namespace TestEnvironment {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and TMPDIR into one fresh
// temporary folder for this process, so no test touches the user's own files.
void redirectUserFolders();

// Removes the redirected folders at the end of the run.
void removeUserFolders();

// The root of the redirected folders.
QString root();

// Writes bytes to a file, creating parent folders; answers the path.
QString writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace TestEnvironment
