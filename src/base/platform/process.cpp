/*
 * Starts programs and opens documents without waiting. ShellOpen hands plain targets to
 * DesktopShell or starts a program with parameters, and ShellRunHidden starts a program with its
 * output discarded. Both start programs through startDetached.
 */
#include "base/platform/process.h"

#include "base/platform/desktopshell.h"
#include "base/platform/processes.h"
#include "base/platform/programfile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

namespace platform {

namespace {

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder,
                   bool hidden, qint64 *pid = nullptr)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A working folder that does not exist is ignored, and the child starts in the current folder.
    // Standard input is always the null device, so a detached child reads end of file rather than
    // this process's input.
    if (!workingFolder.isEmpty() && QFileInfo(workingFolder).isDir())
        process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    if (hidden) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    return process.startDetached(pid);
}

} // namespace

bool ShellOpen(const QString &target, const QStringList &parameters)
{
    if (target.isEmpty())
        return false;
    // With parameters, the target is started as given, without the program-folder lookup below.
    if (!parameters.isEmpty())
        return startDetached(target, parameters, ProgramFolder(), false);

    // Relative names mean files beside the program, where they exist there.
    QString what = target;
    const QFileInfo info(target);
    if (info.isRelative() && QFileInfo::exists(ProgramFolder() + target))
        what = ProgramFolder() + target;
    return DesktopShell::instance().open(what);
}

bool ShellRunHidden(const QString &program, const QStringList &arguments, qint64 *pid)
{
    if (program.isEmpty())
        return false;
    return startDetached(program, arguments, ProgramFolder(), true, pid);
}

} // namespace platform
