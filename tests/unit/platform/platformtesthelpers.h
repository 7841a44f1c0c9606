#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QString>

#include <memory>

namespace PlatformTest {

// Sets (or with a null value, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value) : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// Runs this test binary again as a second process doing the work of one DISABLED_ case
// ("Suite.DISABLED_Name"); the case learns what to do from the variables given. The test
// main points the XDG variables of every run at a folder of its own, so paths are handed
// over in variables of the test's own.
inline std::unique_ptr<QProcess> startChild(const QString &testName, const QMap<QString, QString> &variables)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = variables.begin(); it != variables.end(); ++it)
        env.insert(it.key(), it.value());
    env.insert(QStringLiteral("ORVALIS_TEST_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + testName});
    return child;
}

// Whether this run is a child started by startChild.
inline bool isChild()
{
    return qEnvironmentVariableIsSet("ORVALIS_TEST_CHILD");
}

// Reads the child's output until it holds `marker` `count` times (or the time is up).
inline bool waitForOutput(QProcess &child, const QByteArray &marker, int count, QByteArray &out, int timeoutMs = 30000)
{
    while (out.count(marker) < count && child.waitForReadyRead(timeoutMs))
        out += child.readAllStandardOutput();
    return out.count(marker) >= count;
}

} // namespace PlatformTest
