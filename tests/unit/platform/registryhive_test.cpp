/*
 * Tests RegistryHive, which keeps a RegistryData in a registry-editor text file on disk. read()
 * and readChecked() load the file, and modify() runs a callback on the current data under a lock
 * file, then writes the result. A damaged file is copied aside under a timestamped ".corrupt-"
 * name, and the hive carries on with the lines that parsed, or with empty data. The tests also
 * check permissions, that unchanged data does not replace the file, that leftover temporaries of
 * dead writers are removed, and where registryHive() puts each root's file.
 */
#include "base/platform/registryhive.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

namespace {

class RegistryHiveTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir{TestEnvironment::root() + "/hive-XXXXXX"};
    // A folder that does not exist yet, so the hive has to create it.
    QString m_path = m_dir.path() + "/Korvena/HKEY_CURRENT_USER.reg";
    RegistryHive m_hive{m_path};

    // The kept copies of a damaged hive, found beside it by their name pattern.
    QStringList corruptCopies() const
    {
        return QDir(QFileInfo(m_path).absolutePath())
            .entryList({"HKEY_CURRENT_USER.reg.corrupt-*"}, QDir::Files);
    }
};

// Only permission bits are returned, with the file type masked off, so results compare as 0600 or
// 0700; a failed stat is reported with its path.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// The inode shows whether the file was replaced by another one rather than rewritten; a failed
// stat leaves the zeroed struct and gives 0.
ino_t inodeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

} // namespace

TEST_F(RegistryHiveTest, ChangesReachTheFileAndOtherReaders)
{
    // A file that does not exist reads as empty data.
    EXPECT_TRUE(m_hive.read().isEmpty());
    QString error;
    // The data as changed by the callback is what gets written; error receives the reason if
    // modify fails.
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) {
        d.setValue("Software\\Korvena\\Tessivo\\Setting", "hTimeout", RegistryValue::fromDword(60));
        d.createKey("Software\\Korvena\\Tessivo\\Properties");
    }, &error)) << error.toStdString();
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) {
        d.setValue("Software\\Korvena\\Tessivo\\Setting", "hdIndir", RegistryValue::fromString("/in"));
    }));

    // A separate RegistryHive reads the file, so both changes reached disk and the second modify
    // kept the first one's values.
    const RegistryData data = RegistryHive(m_path).read();
    EXPECT_EQ(data.value("Software\\Korvena\\Tessivo\\Setting", "hTimeout"), RegistryValue::fromDword(60));
    EXPECT_EQ(data.value("Software\\Korvena\\Tessivo\\Setting", "hdIndir"), RegistryValue::fromString("/in"));
    EXPECT_TRUE(data.keyExists("Software\\Korvena\\Tessivo\\Properties"));
    // The file opens with the editor header and a blank line, then a key header.
    EXPECT_TRUE(TestEnvironment::readFile(m_path).startsWith("Windows Registry Editor Version 5.00\r\n\r\n["));
}

TEST_F(RegistryHiveTest, FilesArePrivateToTheUser)
{
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) { d.setValue("K", "v", RegistryValue::fromDword(1)); }));
    // The hive and the lock file beside it are 0600, and the folder the hive created is 0700.
    EXPECT_EQ(modeOf(m_path), mode_t(0600));
    EXPECT_EQ(modeOf(m_path + ".lock"), mode_t(0600));
    EXPECT_EQ(modeOf(QFileInfo(m_path).absolutePath()), mode_t(0700));
}

TEST_F(RegistryHiveTest, GarbageIsKeptAsideAndTheNextWriteIsValid)
{
    // Bytes that are not registry text at all, with their length given explicitly.
    const QByteArray garbage("\x89PNG\r\n\x1a\n not a hive at all \xff\xfe", 30);
    TestEnvironment::writeFile(m_path, garbage);

    // read() on an unparsable file gives empty data and keeps the bytes aside under a name ending
    // in eight digits, a dash and six digits.
    EXPECT_TRUE(m_hive.read().isEmpty());
    const QStringList aside = corruptCopies();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QRegularExpression("^HKEY_CURRENT_USER\\.reg\\.corrupt-\\d{8}-\\d{6}$").match(aside[0]).hasMatch())
        << aside[0].toStdString();
    // The kept copy holds exactly the original bytes.
    EXPECT_EQ(TestEnvironment::readFile(QFileInfo(m_path).absolutePath() + "/" + aside[0]), garbage);

    // The next change writes a file that the strict parse accepts.
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) { d.setValue("K", "v", RegistryValue::fromString("fresh")); }));
    RegistryData reread;
    ASSERT_TRUE(reread.parse(TestEnvironment::readFile(m_path)));
    EXPECT_EQ(reread.valueNames("K"), QStringList{"v"});
}

TEST_F(RegistryHiveTest, ChangeOfADamagedFileStartsEmptyAndKeepsTheDamagedOne)
{
    // The only value comes before any key, so no line of this file can be kept.
    TestEnvironment::writeFile(m_path, "Windows Registry Editor Version 5.00\r\n\r\n\"orphan\"=\"x\"\r\n");
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) {
        // With nothing usable, the callback starts from empty data.
        EXPECT_TRUE(d.isEmpty());
        d.setValue("K", "v", RegistryValue::fromDword(7));
    }));
    EXPECT_EQ(corruptCopies().size(), 1);
    EXPECT_EQ(m_hive.read().value("K", "v"), RegistryValue::fromDword(7));

    // A second damage in the same second is kept too, under a name of its own.
    TestEnvironment::writeFile(m_path, "damaged again");
    // A second damage within the same second still gets a copy of its own, so there are two.
    EXPECT_TRUE(m_hive.read().isEmpty());
    EXPECT_EQ(corruptCopies().size(), 2);
}

TEST_F(RegistryHiveTest, ADamagedLineCostsOnlyThatLineAndTheFileIsKeptAsACopy)
{
    const QByteArray damaged = "Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Korvena\\Tessivo\\Setting]\r\n"
                               "\"hTimeout\"=dword:00000078\r\n"
                               "\"hBookmarkLevel\" dword:3\r\n"
                               "\"hdIndir\"=\"/in\"\r\n";
    TestEnvironment::writeFile(m_path, damaged);

    QString error;
    RegistryDamage damage;
    // readChecked gives the data that parsed and fills damage with the dropped lines and the path
    // of the kept copy.
    const std::optional<RegistryData> data = m_hive.readChecked(&error, &damage);
    ASSERT_TRUE(data.has_value()) << error.toStdString();
    const QString key = "Software\\Korvena\\Tessivo\\Setting";
    EXPECT_EQ(data->value(key, "hTimeout"), RegistryValue::fromDword(120));
    EXPECT_EQ(data->value(key, "hdIndir"), RegistryValue::fromString("/in"));
    EXPECT_FALSE(data->value(key, "hBookmarkLevel").has_value());

    ASSERT_EQ(damage.droppedLines.size(), 1);
    EXPECT_EQ(damage.droppedLines[0].line, 5);
    EXPECT_EQ(damage.droppedLines[0].valueName, "hBookmarkLevel");
    ASSERT_EQ(corruptCopies().size(), 1);
    EXPECT_EQ(damage.keptCopy, QFileInfo(m_path).absolutePath() + "/" + corruptCopies()[0]);
    EXPECT_EQ(TestEnvironment::readFile(damage.keptCopy), damaged);

    // The hive itself is whole again, with every line that parsed: the next reader is not
    // told twice and no second copy is made.
    RegistryData reread;
    // Reading rewrote the hive with only the parsed lines, so the strict parse accepts it now.
    ASSERT_TRUE(reread.parse(TestEnvironment::readFile(m_path)));
    EXPECT_EQ(reread.value(key, "hTimeout"), RegistryValue::fromDword(120));
    RegistryDamage again;
    // A null error pointer is allowed; a second reader finds no damage and makes no new copy.
    ASSERT_TRUE(RegistryHive(m_path).readChecked(nullptr, &again).has_value());
    EXPECT_TRUE(again.isEmpty());
    EXPECT_EQ(corruptCopies().size(), 1);
}

TEST_F(RegistryHiveTest, AChangeOfADamagedFileKeepsItsOtherLines)
{
    // "broken" has dword with no digits and is dropped, while "kept" parses.
    TestEnvironment::writeFile(m_path, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n"
                                       "\"kept\"=\"yes\"\r\n\"broken\"=dword:\r\n");
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) {
        // Unlike a file with nothing usable, the callback here sees the lines that parsed.
        EXPECT_EQ(d.value("K", "kept"), RegistryValue::fromString("yes"));
        d.setValue("K", "new", RegistryValue::fromDword(1));
    }));
    const RegistryData data = m_hive.read();
    EXPECT_EQ(data.value("K", "kept"), RegistryValue::fromString("yes"));
    EXPECT_EQ(data.value("K", "new"), RegistryValue::fromDword(1));
    EXPECT_EQ(corruptCopies().size(), 1);
}

TEST_F(RegistryHiveTest, AFolderInTheHivesPlaceIsUnreadableWithItsReason)
{
    // A folder stands at the hive's own path, so the file can be neither read nor written.
    QDir().mkpath(m_path);
    QString error;
    EXPECT_FALSE(m_hive.readChecked(&error).has_value());
    // The error names the path and says it is a folder.
    EXPECT_TRUE(error.contains(m_path)) << error.toStdString();
    EXPECT_TRUE(error.contains("folder")) << error.toStdString();
    // modify fails as well and leaves the folder in place.
    EXPECT_FALSE(m_hive.modify([](RegistryData &d) { d.createKey("K"); }, &error));
    EXPECT_TRUE(QFileInfo(m_path).isDir());
}

TEST_F(RegistryHiveTest, OnlyRealChangesReplaceTheFile)
{
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) { d.setValue("K", "v", RegistryValue::fromDword(1)); }));
    const ino_t first = inodeOf(m_path);
    // Other casing, same value: the data does not change, so the file keeps its inode.
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) { d.setValue("k", "V", RegistryValue::fromDword(1)); }));
    EXPECT_EQ(inodeOf(m_path), first);
    // A real change puts a new file in place, so the inode differs.
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) { d.setValue("K", "v", RegistryValue::fromDword(2)); }));
    EXPECT_NE(inodeOf(m_path), first);
}

// A writer that dies between naming its temporary and renaming it leaves "<hive>.XXXXXX";
// files with other names beside the hive are not the writers' and stay.
TEST_F(RegistryHiveTest, LeftoversOfDeadWritersAreRemoved)
{
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) { d.createKey("K"); }));
    // A dot and six letters, as the writers' temporaries are named: this one is removed.
    const QString leftover = TestEnvironment::writeFile(m_path + ".aBcDeF", "half a hi");
    // A different suffix, six characters with digits, and seven letters: these three are kept.
    const QStringList kept{TestEnvironment::writeFile(m_path + ".bak", "mine"),
                           TestEnvironment::writeFile(m_path + ".abc123", "mine"),
                           TestEnvironment::writeFile(m_path + ".abcdefg", "mine")};
    // The cleanup runs during a change.
    ASSERT_TRUE(m_hive.modify([](RegistryData &d) { d.createKey("L"); }));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    for (const QString &path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // Cleanup does not touch the hive's own data.
    EXPECT_TRUE(m_hive.read().keyExists("K"));
}

TEST_F(RegistryHiveTest, ClassesRootHiveWritesItsOwnRoot)
{
    // The second argument sets the root written in key headers.
    RegistryHive classes(m_dir.path() + "/classes.reg", RegistryRoot::ClassesRoot);
    ASSERT_TRUE(classes.modify([](RegistryData &d) { d.setValue(".doc", "", RegistryValue::fromString("Word.Document.8")); }));
    EXPECT_TRUE(TestEnvironment::readFile(classes.filePath()).contains("[HKEY_CLASSES_ROOT\\.doc]"));
    // Lookup ignores case, and the data read back carries the hive's root.
    EXPECT_EQ(classes.read().value(".DOC", ""), RegistryValue::fromString("Word.Document.8"));
    EXPECT_EQ(classes.read().root(), RegistryRoot::ClassesRoot);
}

TEST(RegistryHivePaths, FollowTheConfigFolderWhenItChanges)
{
    // The variable is saved so the end of the test can restore it.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir other(TestEnvironment::root() + "/config2-XXXXXX");

    // registryHive() builds its path from XDG_CONFIG_HOME on each call, so a changed variable is
    // seen at once.
    const QString before = registryHive(RegistryRoot::CurrentUser).filePath();
    EXPECT_EQ(before, QString::fromLocal8Bit(saved) + "/Korvena/HKEY_CURRENT_USER.reg");
    qputenv("XDG_CONFIG_HOME", other.path().toLocal8Bit());
    EXPECT_EQ(registryHive(RegistryRoot::CurrentUser).filePath(), other.path() + "/Korvena/HKEY_CURRENT_USER.reg");
    EXPECT_EQ(registryHive(RegistryRoot::ClassesRoot).filePath(), other.path() + "/Korvena/HKEY_CLASSES_ROOT.reg");
    qputenv("XDG_CONFIG_HOME", saved);
    // With the variable restored, the old path returns, so no path was kept from before.
    EXPECT_EQ(registryHive(RegistryRoot::CurrentUser).filePath(), before);
}
