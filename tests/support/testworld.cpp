/*
 * Gives tests a private XDG tree at one root: a temporary folder the object owns, or the test
 * environment's root for process(). Both constructors set the root and then call prepare(), which
 * makes the folders and seeds the engine profile into the data folder. environment() points child
 * programs at the same folders, and the destructor ends the engine whose socket lies under
 * runtime.
 */
#include "testworld.h"

#include "testenv.h"

#include "base/engine/userengine.h"
#include "base/platform/runprogram.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// The XXXXXX becomes a unique name; m_owned keeps the folder alive for the object's lifetime and
// removes it afterwards.
TestWorld::TestWorld() : m_owned(std::make_unique<QTemporaryDir>(QDir::tempPath() + "/orvalis-world-XXXXXX"))
{
    m_root = m_owned->path();
    prepare();
}

TestWorld::TestWorld(const QString &existingRoot) : m_root(existingRoot)
{
    prepare();
}

// The world's user engine ends with the world, as it would at the end of a user's session.
TestWorld::~TestWorld()
{
    engine::EndUserEngine(m_root + QStringLiteral("/runtime/orvalis-engine.socket"));
}

TestWorld &TestWorld::process()
{
    // Built once, on the first call. It owns no folder, so its root is not removed at exit.
    static TestWorld world(TestEnvironment::root());
    return world;
}

void TestWorld::prepare()
{
    for (const char *sub : {"config", "data", "runtime", "tmp"})
        QDir(m_root).mkpath(QString::fromLatin1(sub));
    // Owner-only access, as the XDG rules require of a runtime directory.
    QFile::setPermissions(m_root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestEnvironment::seedEngineProfile(dataHome());
}

QProcessEnvironment TestWorld::environment(const QProcessEnvironment &base) const
{
    QProcessEnvironment env = base;
    env.insert("XDG_CONFIG_HOME", m_root + "/config");
    env.insert("XDG_DATA_HOME", dataHome());
    env.insert("XDG_RUNTIME_DIR", m_root + "/runtime");
    env.insert("TMPDIR", m_root + "/tmp");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    return env;
}

bool TestWorld::installPrinter(QString *error) const
{
    platform::RunOptions options;
    options.timeout = std::chrono::minutes(1);
    options.captureErrors = true;
    options.environment = environment();
    const platform::RunResult run = platform::RunProgram(
        QStringLiteral(ORVALIS_PROGRAM_DIR "/ConvertToPDF/printerconfig"), {QStringLiteral("install")}, options);
    // error is written only on failure, and only when a pointer is given.
    if (!run.succeeded() && error)
        *error = QString::fromLocal8Bit(run.errors).trimmed();
    return run.succeeded();
}

QString TestWorld::workFolder() const
{
    return dataHome() + QStringLiteral("/Korvena/C/$VELL/tmp/");
}

QString TestWorld::runLog() const
{
    const QDir work(workFolder());
    QString all;
    // Logs are joined in name order. Unreadable ones are skipped, and a missing folder gives an
    // empty string.
    for (const QString &name : work.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile f(work.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll());
    }
    return all;
}
