/*
 * Answers the running program's folder with a trailing separator, or the folder last given to
 * SetProgramFolder. That override is state shared across threads under folderMutex. ProgramFolder
 * reads it under the lock and falls back to the real folder when it is empty.
 */
#include "base/platform/programfile.h"

#include "base/util/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {

QMutex folderMutex;
QString folderOverride;

QString runningProgramFolder()
{
    // Without an application object the folder comes from the link target of /proc/self/exe.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

} // namespace

QString ProgramFolder()
{
    {
        QMutexLocker lock(&folderMutex);
        if (!folderOverride.isEmpty())
            return folderOverride;
    }
    return util::IncludeTrailingBackslash(runningProgramFolder());
}

QString ProgramFile(const QString &name)
{
    return ProgramFolder() + name;
}

void SetProgramFolder(const QString &path)
{
    QMutexLocker lock(&folderMutex);
    folderOverride = util::IncludeTrailingBackslash(path);
}

} // namespace platform
