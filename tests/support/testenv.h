#pragma once

#include <QString>
#include <QTemporaryDir>

class QProcess;

namespace TestEnvironment {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and TMPDIR into one fresh
// temporary folder for this process, so no test touches the user's own files.
void redirectUserFolders();

// Removes the redirected folders at the end of the run.
void removeUserFolders();

// The root of the redirected folders.
QString root();

// Gives a user world (its XDG_DATA_HOME; by default this process's) the engine profile made
// once for the test run, so its first document does not wait for LibreOffice to set up a new
// profile. Without a template (a suite run on its own) the world starts as a new user's would.
void seedEngineProfile(const QString &dataHome = QString());

// Writes bytes to a file, creating parent folders; answers the path.
QString writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// Ends a started program the way the desktop ends a session (SIGTERM, which closes Orvalis
// without questions) and answers its exit code; -1 when it crashed or had to be killed.
int endProgram(QProcess &program);

} // namespace TestEnvironment
