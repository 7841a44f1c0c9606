/*
 * Tests how work folders are found and created across mapped drive letters. FindWorkFolder and
 * WorkFolderExists go by the last drive that holds a work folder. FindExchangeFolder and
 * ConversionWorkFolder take the first drive from C to F whose work folder holds config.dat, and
 * ConversionWorkFolder reports an error when there is none. Other tests cover the per-drive paths
 * for unmapped drives and the creation of private work folders.
 */
#include "drivesfixture.h"

#include "testenv.h"
#include "base/workfolder/exchangefiles.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Drive letters are listed as uppercase characters, for example "CD" for drives C and D.
struct LookupCase {
    const char *name;
    std::string workFolders;  // drives that hold the work folder
    std::string configs;      // drives whose work folder holds config.dat
    // A 0 expects an empty folder path, as mapped by expectedFolder.
    char writer;              // FindWorkFolder's drive, 0 for none
    char reader;              // FindExchangeFolder's drive, 0 for none
};

// Cases show by name in test listings.
void PrintTo(const LookupCase &c, std::ostream *os)
{
    *os << c.name;
}

class WorkFolderLookup : public DrivesFixture, public ::testing::WithParamInterface<LookupCase> {};

QString expectedFolder(char letter)
{
    return letter ? WorkFolderOnDrive(QLatin1Char(letter)) : QString();
}

} // namespace

TEST_P(WorkFolderLookup, WriterTakesTheLastDriveReadersTheFirstOfCToF)
{
    const LookupCase &c = GetParam();
    for (char letter : c.workFolders)
        workFolderOn(letter);
    for (char letter : c.configs)
        TestEnvironment::writeFile(WorkFolderOnDrive(QLatin1Char(letter)) + "config.dat", "x\r\n");

    EXPECT_EQ(FindWorkFolder(), expectedFolder(c.writer));
    EXPECT_EQ(WorkFolderExists(), c.writer != 0);
    EXPECT_EQ(FindExchangeFolder(), expectedFolder(c.reader));
    QString error;
    EXPECT_EQ(ConversionWorkFolder(&error), expectedFolder(c.reader));
    EXPECT_EQ(error.isEmpty(), c.reader != 0) << error.toStdString();
}

// "only_after_f" gives reader 0 even though G has config.dat, because readers look only from C to
// F. "c_and_d_config_in_both" shows the split: the writer takes D, the reader C.
INSTANTIATE_TEST_SUITE_P(
    Drives, WorkFolderLookup,
    ::testing::Values(LookupCase{"none", "", "", 0, 0},
                      LookupCase{"c_without_config", "C", "", 'C', 0},
                      LookupCase{"c_and_d_config_in_both", "CD", "CD", 'D', 'C'},
                      LookupCase{"c_and_d_config_only_in_d", "CD", "D", 'D', 'D'},
                      LookupCase{"a_and_c", "AC", "C", 'C', 'C'},
                      LookupCase{"only_after_f", "G", "G", 'G', 0},
                      LookupCase{"f_and_z", "FZ", "FZ", 'Z', 'F'}),
    [](const auto &info) { return std::string(info.param.name); });

// An unmapped drive yields an empty path. A mapped one accepts a lowercase letter and gives root +
// "/$VELL/tmp/" locally and "D:\\$VELL\\tmp\\" as a drive path.
TEST_F(DrivesFixture, AnUnmappedDriveHasNoWorkFolder)
{
    EXPECT_TRUE(WorkFolderOnDrive(QLatin1Char('D')).isEmpty());
    const QString root = mapDrive('D');
    EXPECT_EQ(WorkFolderOnDrive(QLatin1Char('d')), root + "/$VELL/tmp/");
    EXPECT_EQ(WorkFolderDrivePath(QLatin1Char('d')), QString("D:\\$VELL\\tmp\\"));
}

// Both the $VELL folder and its tmp subfolder must end up with mode 0700.
TEST_F(DrivesFixture, CreateWorkFolderMakesEveryNewFolderPrivate)
{
    const QString root = mapDrive('D');
    const QString folder = WorkFolderOnDrive(QLatin1Char('D'));
    QString error;
    ASSERT_TRUE(CreateWorkFolder(folder, &error)) << error.toStdString();
    EXPECT_TRUE(WorkFolderExists());
    for (const QString &path : {root + "/$VELL", root + "/$VELL/tmp"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << path.toStdString();
    }
}

// An ordinary file named $VELL blocks creating the folder, so the call fails and sets an error. An
// empty path also fails.
TEST_F(DrivesFixture, CreateWorkFolderFailsWhereNoFolderCanBe)
{
    const QString root = mapDrive('D');
    // A file where a parent folder should be.
    TestEnvironment::writeFile(root + "/$VELL", "not a folder");
    QString error;
    EXPECT_FALSE(CreateWorkFolder(WorkFolderOnDrive(QLatin1Char('D')), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(CreateWorkFolder(QString(), &error));
}
