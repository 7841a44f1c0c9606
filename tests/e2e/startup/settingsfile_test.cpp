// The real program's start with a settings file it cannot fully use: run as an unprivileged
// user, so that file modes count.
#include "unprivilegedworld.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

const QByteArray HiveText = "Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Korvena\\Tessivo\\Setting]\r\n"
                            "\"hJpegQ\"=dword:00000050\r\n";

struct UnreadableCase {
    const char *what;
    std::function<void(const UnprivilegedWorld &)> spoil;
    const char *reason;
};

void PrintTo(const UnreadableCase &c, std::ostream *os) { *os << c.what; }

class UnreadableSettingsFile : public testing::TestWithParam<UnreadableCase> {};

} // namespace

// Not "the virtual printer is not installed" (exit 9) as before: the file and the reason,
// and a code of its own. The file is left as it was.
TEST_P(UnreadableSettingsFile, EndsWithCodeTwelveNamingTheFileAndTheReason)
{
    const UnreadableCase &c = GetParam();
    UnprivilegedWorld world;
    if (!world.unavailable().isEmpty())
        GTEST_SKIP() << world.unavailable().toStdString();
    world.writeFile(QStringLiteral("config/Korvena/HKEY_CURRENT_USER.reg"), HiveText);
    world.makeFolder(QStringLiteral("out"));
    world.writeFile(QStringLiteral("in.txt"), "Some words.\n");
    c.spoil(world);

    const UnprivilegedWorld::Run run = world.runOrvalis({world.root() + "/in.txt", world.root() + "/out/in.epub"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 12) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(world.hive() + " cannot be read: " + c.reason)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("printer")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(world.root() + "/out/in.epub"));

    ::chmod(QFile::encodeName(world.hive()).constData(), 0600);
    ::chmod(QFile::encodeName(world.root() + "/config/Korvena").constData(), 0700);
    if (QFileInfo(world.hive()).isFile()) {
        EXPECT_EQ(TestEnvironment::readFile(world.hive()), HiveText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, UnreadableSettingsFile,
    testing::Values(
        UnreadableCase{"ModeZero",
                       [](const UnprivilegedWorld &w) { ::chmod(QFile::encodeName(w.hive()).constData(), 0); },
                       "Permission denied"},
        UnreadableCase{"FolderInItsPlace",
                       [](const UnprivilegedWorld &w) {
                           QFile::remove(w.hive());
                           w.makeFolder(QStringLiteral("config/Korvena/HKEY_CURRENT_USER.reg"));
                       },
                       "it is a folder, not a file"},
        UnreadableCase{"FolderThatCannotBeEntered",
                       [](const UnprivilegedWorld &w) {
                           ::chmod(QFile::encodeName(w.root() + "/config/Korvena").constData(), 0);
                       },
                       "Permission denied"}),
    [](const auto &info) { return std::string(info.param.what); });

// A malformed line costs that line only: the command line says which, on standard error
// and in the run log, and keeps the damaged file as a copy.
TEST(DamagedSettingsFile, CommandLineTellsWhichLineWasLeftOutAndWhereTheFileWasKept)
{
    UnprivilegedWorld world;
    if (!world.unavailable().isEmpty())
        GTEST_SKIP() << world.unavailable().toStdString();
    const QByteArray damaged = HiveText + "\"hBookmarkLevel\" dword:5\r\n\"hTimeout\"=dword:00000078\r\n";
    world.writeFile(QStringLiteral("config/Korvena/HKEY_CURRENT_USER.reg"), damaged);
    world.makeFolder(QStringLiteral("data/Korvena/C/$VELL/tmp"));
    world.makeFolder(QStringLiteral("out"));

    // A document that is not there ends the run early, after the start has spoken.
    const UnprivilegedWorld::Run run = world.runOrvalis({world.root() + "/missing.docx", world.root() + "/out/b.epub"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    for (const QString &part : {world.hive(), QStringLiteral("line 5: \"hBookmarkLevel\" dword:5 (missing '=')"),
                                QStringLiteral("hBookmarkLevel.")})
        EXPECT_TRUE(run.err.contains(part)) << part.toStdString() << "\n" << run.err.toStdString();

    const QStringList copies = QDir(world.root() + "/config/Korvena").entryList({"HKEY_CURRENT_USER.reg.corrupt-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(TestEnvironment::readFile(world.root() + "/config/Korvena/" + copies[0]), damaged);
    EXPECT_TRUE(run.err.contains(copies[0])) << run.err.toStdString();
    const QByteArray mended = TestEnvironment::readFile(world.hive());
    EXPECT_TRUE(mended.contains("\"hTimeout\"=dword:00000078")) << mended.toStdString();
    EXPECT_TRUE(mended.contains("\"hJpegQ\"=dword:00000050")) << mended.toStdString();

    QString log;
    for (const QString &name : QDir(world.workFolder()).entryList({"*.log"}, QDir::Files))
        log += QString::fromUtf8(TestEnvironment::readFile(world.workFolder() + name));
    EXPECT_TRUE(log.contains("hBookmarkLevel") && log.contains(copies[0])) << log.toStdString();
}
