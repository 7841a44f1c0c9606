#include "unprivilegedworld.h"

#include "anotheruser.h"
#include "testenv.h"

#include "base/platform/runprogram.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

UnprivilegedWorld::UnprivilegedWorld()
    : m_dir(TestEnvironment::root() + QStringLiteral("/unprivileged-XXXXXX"))
{
    m_uid = ::geteuid();
    m_gid = ::getegid();
    if (m_uid == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        m_setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (!nobody || nobody->pw_uid == 0)
            m_unavailable = QStringLiteral("no unprivileged user \"nobody\" on this system");
        else if (m_setpriv.isEmpty())
            m_unavailable = QStringLiteral("setpriv is not installed, so the program cannot run as \"nobody\"");
        else {
            m_uid = nobody->pw_uid;
            m_gid = nobody->pw_gid;
        }
        // The user has to pass through the test's own private folder to reach its world.
        ::chmod(QFile::encodeName(TestEnvironment::root()).constData(), 0711);
    }
    for (const char *sub : {"config", "data", "runtime", "tmp"})
        makeFolder(QString::fromLatin1(sub));
    QFile::setPermissions(root() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    handOver();
}

void UnprivilegedWorld::writeFile(const QString &relative, const QByteArray &bytes) const
{
    TestEnvironment::writeFile(root() + QLatin1Char('/') + relative, bytes);
    handOver();
}

void UnprivilegedWorld::makeFolder(const QString &relative) const
{
    QDir().mkpath(root() + QLatin1Char('/') + relative);
    handOver();
}

void UnprivilegedWorld::handOver() const
{
    ::lchown(QFile::encodeName(root()).constData(), m_uid, m_gid);
    QDirIterator entries(root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        ::lchown(QFile::encodeName(entries.next()).constData(), m_uid, m_gid);
}

QProcessEnvironment UnprivilegedWorld::environment(const QProcessEnvironment &extra) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root() + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("TMPDIR"), root() + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("HOME"), root());
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    for (const QString &name : extra.keys())
        env.insert(name, extra.value(name));
    return env;
}

QStringList UnprivilegedWorld::commandAsUser(const QString &program, const QStringList &arguments) const
{
    if (m_setpriv.isEmpty())
        return QStringList{program} + arguments;
    return QStringList{m_setpriv,
                       QStringLiteral("--reuid=%1").arg(m_uid),
                       QStringLiteral("--regid=%1").arg(m_gid),
                       QStringLiteral("--clear-groups"),
                       QStringLiteral("--"),
                       program}
    + arguments;
}

UnprivilegedWorld::Run UnprivilegedWorld::runAsUser(const QString &program, const QStringList &arguments,
                                                    const QProcessEnvironment &extra) const
{
    platform::RunOptions options;
    options.timeout = std::chrono::minutes(2);
    options.captureErrors = true;
    options.environment = environment(extra);
    options.workingFolder = root();
    const QStringList command = commandAsUser(program, arguments);
    const platform::RunResult result = platform::RunProgram(command.first(), command.mid(1), options);
    return Run{result.finished(), result.exitCode, QString::fromLocal8Bit(result.errors)};
}

UnprivilegedWorld::Run UnprivilegedWorld::runOrvalis(const QStringList &arguments) const
{
    // The user may not enter the folder the build lies in: it runs its own copy.
    const QString orvalis = root() + QStringLiteral("/program/orvalis");
    if (!QFileInfo::exists(orvalis)) {
        AnotherUser::CopyProgram(root() + QStringLiteral("/program"));
        handOver();
    }
    return runAsUser(orvalis, arguments);
}
