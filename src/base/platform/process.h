#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// With no parameters: hands a document, folder or web address to the desktop's default
// application (DesktopShell::instance()); a relative name is looked up in the program
// folder first. With parameters: target is a program, started with them as its arguments
// in the program folder. Does not wait; answers whether the start succeeded.
bool ShellOpen(const QString &target, const QStringList &parameters = {});

// Starts a program with the arguments, without a window or terminal output, in the
// program folder (see ProgramFolder). Does not wait; answers whether the start succeeded (callers may
// ignore it), and the started process's id in *pid when asked.
bool ShellRunHidden(const QString &program, const QStringList &arguments, qint64 *pid = nullptr);

} // namespace platform
