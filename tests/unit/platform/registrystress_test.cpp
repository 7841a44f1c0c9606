// Several processes sharing one hive. The test binary runs itself as the other process:
// the DISABLED_ cases below do a child's work when asked to through the environment.
#include "base/platform/registryhive.h"

#include "platformtesthelpers.h"
#include "testenv.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace platform;

namespace {

const char kHiveVariable[] = "ORVALIS_TEST_HIVE";
const char kPrefixVariable[] = "ORVALIS_TEST_PREFIX";
const char kCountVariable[] = "ORVALIS_TEST_COUNT";
const QString kKey = QStringLiteral("Software\\Korvena\\Stress");

std::unique_ptr<QProcess> startWriter(const QString &hive, const QString &prefix, int count)
{
    return PlatformTest::startChild("RegistryChild.DISABLED_Writer",
                                    {{kHiveVariable, hive}, {kPrefixVariable, prefix}, {kCountVariable, QString::number(count)}});
}

} // namespace

// Child: sets <count> values "<prefix>-<n>" = n, one change each, announcing each on stdout.
TEST(RegistryChild, DISABLED_Writer)
{
    if (!PlatformTest::isChild())
        GTEST_SKIP() << "runs only as a child of the stress tests";
    RegistryHive hive(qEnvironmentVariable(kHiveVariable));
    const QString prefix = qEnvironmentVariable(kPrefixVariable);
    const int count = qEnvironmentVariableIntValue(kCountVariable);
    const QByteArray ballast(20000, 'x'); // makes every write long enough to be interrupted
    for (int n = 0; n < count; ++n) {
        QString error;
        ASSERT_TRUE(hive.modify([&](RegistryData &d) {
            d.setValue(kKey, prefix + "-" + QString::number(n), RegistryValue::fromDword(quint32(n)));
            if (prefix == "killed")
                d.setValue(kKey, "Ballast", RegistryValue::fromBinary(ballast + QByteArray::number(n)));
        }, &error)) << error.toStdString();
        printf("wrote %d\n", n);
        fflush(stdout);
    }
}

TEST(RegistryStress, TwoProcessesWritingAtOnceLoseNothing)
{
    QTemporaryDir dir(TestEnvironment::root() + "/stress-XXXXXX");
    const QString path = dir.path() + "/Korvena/HKEY_CURRENT_USER.reg";
    const int count = 500;
    std::unique_ptr<QProcess> first = startWriter(path, "first", count);
    std::unique_ptr<QProcess> second = startWriter(path, "second", count);
    for (QProcess *child : {first.get(), second.get()}) {
        const bool finished = child->waitForFinished(100000);
        if (!finished)
            child->kill();
        ASSERT_TRUE(finished);
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0);
    }

    const RegistryData data = RegistryHive(path).read();
    EXPECT_EQ(data.valueNames(kKey).size(), 2 * count);
    for (const QString prefix : {"first", "second"}) {
        for (int n = 0; n < count; ++n)
            ASSERT_EQ(data.value(kKey, prefix + "-" + QString::number(n)), RegistryValue::fromDword(quint32(n)))
                << prefix.toStdString() << n;
    }
}

TEST(RegistryStress, WriterKilledMidWriteNeverLeavesABrokenHive)
{
    QTemporaryDir dir(TestEnvironment::root() + "/killed-XXXXXX");
    const QString path = dir.path() + "/Korvena/HKEY_CURRENT_USER.reg";
    RegistryHive hive(path);
    int lastSeen = -1;
    for (int round = 0; round < 12; ++round) {
        std::unique_ptr<QProcess> child = startWriter(path, "killed", 1000000);
        // Let it get going, then kill it after a varying number of its own writes.
        QByteArray out;
        ASSERT_TRUE(PlatformTest::waitForOutput(*child, "wrote ", 1 + round % 4, out)) << "child did not start writing";
        ::kill(pid_t(child->processId()), SIGKILL);
        ASSERT_TRUE(child->waitForFinished(30000));

        RegistryData data;
        QString error;
        ASSERT_TRUE(data.parse(TestEnvironment::readFile(path), &error)) << "round " << round << ": " << error.toStdString();
        ASSERT_TRUE(data.value(kKey, "Ballast").has_value());
        // Each round starts again at 0, so the ballast always names a write of this round.
        const int n = data.value(kKey, "Ballast")->binary.mid(20000).toInt();
        EXPECT_TRUE(data.value(kKey, "killed-" + QString::number(n)).has_value());
        lastSeen = n;
    }
    EXPECT_GE(lastSeen, 0);

    // Whatever temporaries the dead writers left go with the next change.
    ASSERT_TRUE(hive.modify([](RegistryData &d) { d.createKey("After"); }));
    EXPECT_EQ(QDir(dir.path() + "/Korvena").entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));
}
