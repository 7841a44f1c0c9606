/*
 * Redirects this process's XDG folders and TMPDIR into one temporary root, then tears that root
 * down together with the user's document engine. It also gives a user world the prepared engine
 * profile and offers small file and process helpers. redirectUserFolders must run before anything
 * reads those variables; removeUserFolders undoes it at the end of the run.
 */
#include "testenv.h"

#include "base/engine/userengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstdlib>

namespace TestEnvironment {

namespace {
QTemporaryDir *g_root = nullptr;
}

void redirectUserFolders()
{
    // A second call keeps the first root, so the variables are set only once per process.
    if (g_root)
        return;
    // The QTemporaryDir removes itself and everything in it when it is deleted.
    g_root = new QTemporaryDir(QDir::tempPath() + "/orvalis-test-XXXXXX");
    const QString base = g_root->path();
    for (const char *sub : {"config", "data", "runtime", "tmp"})
        QDir(base).mkpath(sub);
    // The runtime folder is limited to its owner, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(base + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_CONFIG_HOME", qPrintable(base + "/config"), 1);
    setenv("XDG_DATA_HOME", qPrintable(base + "/data"), 1);
    setenv("XDG_RUNTIME_DIR", qPrintable(base + "/runtime"), 1);
    setenv("TMPDIR", qPrintable(base + "/tmp"), 1);
}

void removeUserFolders()
{
    // The user's document engine ends with the user's folders.
    if (g_root)
        engine::EndUserEngine(g_root->path() + QStringLiteral("/runtime/orvalis-engine.socket"));
    // Deleting the temporary folder removes every redirected folder. Resetting the pointer lets
    // redirectUserFolders start afresh.
    delete g_root;
    g_root = nullptr;
}

QString root()
{
    return g_root ? g_root->path() : QString();
}

namespace {
bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // Subfolders are copied recursively. The copy gives up at the first entry that fails, and
        // QFile::copy fails when the target already exists.
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}
} // namespace

void seedEngineProfile(const QString &dataHome)
{
    const QString home = dataHome.isEmpty() ? qEnvironmentVariable("XDG_DATA_HOME") : dataHome;
    const QString profile = home + QStringLiteral("/Korvena/Tessivo/EngineProfile");
    const QString templateFolder = QStringLiteral(ORVALIS_ENGINE_PROFILE_TEMPLATE);
    // Nothing happens when there is no data home, when the world already has a profile, or when
    // the build made no template.
    if (home.isEmpty() || QFileInfo::exists(profile) || !QFileInfo(templateFolder).isDir())
        return;
    // A partly copied profile is removed, so the world starts as a new user's would.
    if (!copyFolder(templateFolder, profile))
        QDir(profile).removeRecursively();
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // The path is answered whether or not the file could be opened.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int endProgram(QProcess &program)
{
    if (program.state() != QProcess::NotRunning) {
        ::kill(pid_t(program.processId()), SIGTERM);
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished(5000);
            return -1;
        }
    }
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

} // namespace TestEnvironment
