/*
 * Tests the drive map, which ties drive letters to local folders and stores them in the registry
 * hive. It also translates paths between drive form and local form. Each test starts with no
 * stored mapping, so drive C maps to its folder under the data home; the map and translation calls
 * are then checked against that state.
 */
#include "base/platform/drivemap.h"
#include "base/platform/registryhive.h"

#include "platformtesthelpers.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;
using PlatformTest::ScopedEnv;

namespace {

// Each test gets a hive and a data folder of its own.
class DriveMapTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir{TestEnvironment::root() + "/drives-XXXXXX"};
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path() + "/config"};
    ScopedEnv m_data{"XDG_DATA_HOME", m_dir.path() + "/data"};
    // The folder that drive C maps to before anything is stored.
    QString m_c = m_dir.path() + "/data/Korvena/C";
    QString m_d = m_dir.path() + "/d-drive";
};

} // namespace

TEST_F(DriveMapTest, OnlyCIsMappedAtFirstAndItsFolderIsMadeOnUse)
{
    // The folder for C does not exist yet. The call to fixedDrives makes it.
    EXPECT_FALSE(QFileInfo::exists(m_c));
    EXPECT_EQ(DriveMap::fixedDrives(), QList<QChar>{'C'});
    EXPECT_TRUE(QFileInfo(m_c).isDir());
    // Letters are accepted in either case.
    EXPECT_EQ(DriveMap::rootFolder('c'), m_c);
    EXPECT_EQ(DriveMap::rootFolder('D'), QString());
    EXPECT_TRUE(DriveMap::isFixedDrive(QString("C:\\")));
    EXPECT_TRUE(DriveMap::isFixedDrive(QString("c:")));
    EXPECT_FALSE(DriveMap::isFixedDrive(QString("D:\\")));
    // isFixedDrive accepts only a bare drive root, with or without the backslash, not a path below
    // it.
    EXPECT_FALSE(DriveMap::isFixedDrive(QString("C:\\x")));
    EXPECT_FALSE(DriveMap::isFixedDrive(QChar('1')));
}

TEST_F(DriveMapTest, MappedDriveJoinsInLetterOrderAndIsStoredInTheHive)
{
    ASSERT_TRUE(DriveMap::map('F', m_dir.path() + "/f"));
    // The trailing slash is dropped, so the stored root equals m_d.
    ASSERT_TRUE(DriveMap::map('d', m_d + "/"));
    EXPECT_EQ(DriveMap::fixedDrives(), (QList<QChar>{'C', 'D', 'F'}));
    EXPECT_EQ(DriveMap::rootFolder('D'), m_d);
    // Each mapping is stored under Software\Korvena\Drives, as a string value named by its letter.
    EXPECT_EQ(registryHive(RegistryRoot::CurrentUser).read().value("Software\\Korvena\\Drives", "D"),
              RegistryValue::fromString(m_d));

    // A drive whose folder has gone is no drive.
    ASSERT_TRUE(QDir(m_dir.path() + "/f").removeRecursively());
    // Drive F is left out as soon as its folder is missing, even though it was never unmapped.
    EXPECT_EQ(DriveMap::fixedDrives(), (QList<QChar>{'C', 'D'}));

    ASSERT_TRUE(DriveMap::unmap('d'));
    // C can be unmapped like any other drive, which leaves no drives at all.
    ASSERT_TRUE(DriveMap::unmap('C'));
    EXPECT_EQ(DriveMap::fixedDrives(), QList<QChar>{});
    ASSERT_TRUE(DriveMap::map('C', m_c));
    EXPECT_EQ(DriveMap::fixedDrives(), QList<QChar>{'C'});
}

TEST_F(DriveMapTest, RefusesWhatCannotBeADrive)
{
    QString error;
    // When an error string is given, a letter that is not a letter is refused with a reason.
    EXPECT_FALSE(DriveMap::map('1', m_d, &error));
    EXPECT_FALSE(error.isEmpty());
    // Relative and empty folders are refused without an error string being passed.
    EXPECT_FALSE(DriveMap::map('D', "relative/folder"));
    EXPECT_FALSE(DriveMap::map('D', ""));
    EXPECT_EQ(DriveMap::fixedDrives(), QList<QChar>{'C'});
}

TEST_F(DriveMapTest, TranslatesDrivePathsBothWays)
{
    ASSERT_TRUE(DriveMap::map('D', m_d));
    ASSERT_TRUE(DriveMap::map('E', m_d + "/inner")); // a drive inside another: the deeper root wins
    // Both kinds of slash are accepted. "." and ".." are resolved inside the drive, and a path
    // that climbs above the root gives an empty result. Drive-relative forms like "C:relative",
    // unmapped letters and local paths all give an empty result.
    const std::vector<std::pair<QString, QString>> cases = {
        {"C:\\$VELL\\tmp\\", m_c + "/$VELL/tmp/"},
        {"c:\\$VELL\\tmp\\config.dat", m_c + "/$VELL/tmp/config.dat"},
        {"D:/a/b", m_d + "/a/b"},
        {"D:\\", m_d + "/"},
        {"D:", m_d},
        {"D:\\a\\..\\b\\.\\c\\", m_d + "/b/c/"},
        {"E:\\x", m_d + "/inner/x"},
        {"C:\\..\\escape", ""},
        {"C:\\a\\..\\..\\escape", ""},
        {"G:\\unmapped", ""},
        {"C:relative", ""},
        {"1:\\x", ""},
        {"/already/local", ""},
        {"", ""},
    };
    for (const auto &[drive, local] : cases)
        EXPECT_EQ(DriveMap::toLocalPath(drive), local) << drive.toStdString();

    // Roots are matched at folder boundaries: m_d + "-other" shares m_d's prefix but lies on no
    // drive. A drive's root itself comes back as "D:\".
    const std::vector<std::pair<QString, QString>> back = {
        {m_c + "/$VELL/tmp/", "C:\\$VELL\\tmp\\"},
        {m_d + "/a/b", "D:\\a\\b"},
        {m_d, "D:\\"},
        {m_d + "/inner/x", "E:\\x"},
        {m_d + "-other/x", ""},
        {"/elsewhere", ""},
        {"relative", ""},
    };
    for (const auto &[local, drive] : back)
        EXPECT_EQ(DriveMap::toDrivePath(local), drive) << local.toStdString();
}
