/*
 * Tests the exchange files through which the converter and the virtual printer share settings and
 * results: config.dat, ProcessResult.dat and Outputfile.dat in a work folder on a mapped drive.
 * Every line of these files ends in CR LF. config.dat holds five lines: the program folder, the
 * product name, the Ghostscript folder, the output folder (a single space when unknown) and the
 * converter folder. WriteExchangeFiles writes fresh files into the work folder the writer finds
 * and records that folder in WorkFolder. The readers and SetConfigOutputFolder look up their own
 * folder, and when none is found they fail without touching the current folder.
 */
#include "drivesfixture.h"

#include "base/platform/findghostscript.h"
#include "base/platform/programfile.h"
#include "testenv.h"
#include "base/workfolder/converterfolders.h"
#include "base/workfolder/exchangefiles.h"

#include <QFileInfo>

using TestEnvironment::readFile;
using TestEnvironment::writeFile;

TEST(ExchangeFileFormat, FreshConfigHasFiveCrLfLinesEvenWithoutGhostscript)
{
    // Without a Ghostscript folder the third line is empty, and the unknown output folder is
    // written as a single space, so the file still has five lines.
    const QByteArray bytes = ExchangeFileBytes(FreshConfigLines("/opt/orvalis/", "", "/tmp/orvalis-1/VellConvertToPDF/"));
    EXPECT_EQ(bytes, QByteArray("/opt/orvalis/\r\nOrvalis\r\n\r\n \r\n/tmp/orvalis-1/VellConvertToPDF/\r\n"));
    EXPECT_EQ(ExchangeFileLines(bytes).size(), 5);
}

TEST(ExchangeFileFormat, LinesAreReadWithCrLfOrLfEnds)
{
    // CR LF ends are dropped but blanks inside a line are kept, and a final line end adds no empty
    // last line.
    EXPECT_EQ(ExchangeFileLines("a\r\n\r\n c \r\n"), QStringList({"a", "", " c "}));
    // A last line without an end still counts.
    EXPECT_EQ(ExchangeFileLines("a\nb"), QStringList({"a", "b"}));
    EXPECT_TRUE(ExchangeFileLines("").isEmpty());
}

class ExchangeFiles : public DrivesFixture {};

TEST_F(ExchangeFiles, WrittenFreshWithTheirExactBytes)
{
    const QString folder = workFolderOn('D');
    QString error;
    // The work folder on D exists, so the writer uses it and remembers it in WorkFolder.
    ASSERT_TRUE(WriteExchangeFiles(&error)) << error.toStdString();

    const QByteArray expectedConfig = ExchangeFileBytes(
        {platform::ProgramFolder(), "Orvalis", platform::FindGhostscript(), " ", ConverterFolder()});
    EXPECT_EQ(readFile(folder + "config.dat"), expectedConfig);
    // The result starts as 2, which the printer-answer reader treats as no answer yet, and the
    // output name starts as noname.
    EXPECT_EQ(readFile(folder + "ProcessResult.dat"), QByteArray("2\r\n"));
    EXPECT_EQ(readFile(folder + "Outputfile.dat"), QByteArray("noname\r\n"));
    EXPECT_EQ(WorkFolder.get(), folder);
    EXPECT_TRUE(QFileInfo(ConverterFolder()).isDir());
    EXPECT_TRUE(ConverterFolder().endsWith("/VellConvertToPDF/"));
}

// A writer that knows the output folder and the Ghostscript folder writes config.dat once,
// with both in it.
TEST_F(ExchangeFiles, WrittenFreshWithWhatTheWriterKnows)
{
    const QString folder = workFolderOn('C');
    FreshConfig config;
    config.ghostscriptFolder = "/gs/here/";
    config.outputFolder = "/home/u/books/";
    ASSERT_TRUE(WriteExchangeFiles(nullptr, config));
    EXPECT_EQ(
        readFile(folder + "config.dat"),
        ExchangeFileBytes({platform::ProgramFolder(), "Orvalis", "/gs/here/", "/home/u/books", ConverterFolder()}));
    EXPECT_EQ(readFile(folder + "ProcessResult.dat"), QByteArray("2\r\n"));
    EXPECT_EQ(readFile(folder + "Outputfile.dat"), QByteArray("noname\r\n"));
}

TEST_F(ExchangeFiles, NotWrittenAnywhereWithoutAWorkFolder)
{
    QTemporaryDir current;
    const QString previous = QDir::currentPath();
    // The current folder becomes an empty one, to show that nothing is written there when no drive
    // holds a work folder.
    QDir::setCurrent(current.path());
    QString error;
    EXPECT_FALSE(WriteExchangeFiles(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(current.path()).isEmpty());
    EXPECT_TRUE(WorkFolder.get().isEmpty());
    QDir::setCurrent(previous);
}

// Work folders on C and D: the fresh files go to D (the writer's lookup) while line 4 and
// the answer are read and changed in C, where config.dat already was.
TEST_F(ExchangeFiles, WithWorkFoldersOnCAndDReadersStayOnC)
{
    const QString onC = workFolderOn('C');
    const QString onD = workFolderOn('D');
    writeFile(onC + "config.dat", ExchangeFileBytes({"/prog/", "Orvalis", "", " ", "/conv/"}));
    writeFile(onC + "ProcessResult.dat", "0\r\n");

    // The writer picks D, while the conversion's lookup picks C, the folder that already held
    // config.dat.
    ASSERT_TRUE(WriteExchangeFiles());
    EXPECT_EQ(WorkFolder.get(), onD);
    EXPECT_EQ(ConversionWorkFolder(), onC);

    ASSERT_TRUE(SetConfigOutputFolder("/home/u/books/"));
    // value(3) is the fourth line. Only C's copy changes, and D's keeps the fresh single space.
    EXPECT_EQ(ExchangeFileLines(readFile(onC + "config.dat")).value(3), QString("/home/u/books"));
    EXPECT_EQ(ExchangeFileLines(readFile(onD + "config.dat")).value(3), QString(" "));

    // The answer 0 is read from C, and the file there is reset to 2.
    EXPECT_EQ(ReadProcessResult(), QString("0"));
    EXPECT_EQ(readFile(onC + "ProcessResult.dat"), QByteArray("2\r\n"));
}

TEST_F(ExchangeFiles, LineFourChangeKeepsTheOtherLines)
{
    const QString folder = workFolderOn('C');
    writeFile(folder + "config.dat", "/prog/\r\nOrvalis\r\n/gs/\r\n \r\n/conv/\r\n");
    ASSERT_TRUE(SetConfigOutputFolder("/out/put"));
    // Only the fourth line is replaced; the other four are written back byte for byte.
    EXPECT_EQ(readFile(folder + "config.dat"), QByteArray("/prog/\r\nOrvalis\r\n/gs/\r\n/out/put\r\n/conv/\r\n"));
}

TEST_F(ExchangeFiles, LineFourChangeFailsOnAShortConfigAndLeavesItAlone)
{
    const QString folder = workFolderOn('C');
    const QByteArray shortConfig = "/prog/\r\nOrvalis\r\n/gs/\r\n";
    writeFile(folder + "config.dat", shortConfig);
    QString error;
    // With only three lines there is no fourth to replace, so the call fails with a reason and the
    // file stays as it was.
    EXPECT_FALSE(SetConfigOutputFolder("/out", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(folder + "config.dat"), shortConfig);
}

// A reader without an exchange folder fails clearly and never turns to a config.dat in the
// current folder.
TEST_F(ExchangeFiles, ReadersWithoutAnExchangeFolderLeaveTheCurrentFolderAlone)
{
    // A work folder after F: found and written fresh, but never read.
    const QString onG = workFolderOn('G');
    ASSERT_TRUE(WriteExchangeFiles());
    EXPECT_EQ(WorkFolder.get(), onG);
    QTemporaryDir current;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(current.path());
    // A config.dat for another product and a waiting answer sit in the current folder, and no
    // reader may use them.
    const QByteArray foreign = "/x/\r\nOther Product\r\n\r\n \r\n/y/\r\n";
    writeFile(current.path() + "/config.dat", foreign);
    writeFile(current.path() + "/ProcessResult.dat", "0\r\n");

    QString error;
    EXPECT_FALSE(SetConfigOutputFolder("/out", &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(ReadConfigProduct(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(ConfigBelongsToOtherProduct(&error));
    EXPECT_FALSE(error.isEmpty());
    // With no exchange folder the answer reads as 2, meaning no answer, instead of the current
    // folder's 0.
    EXPECT_EQ(ReadProcessResult(), QString("2"));

    EXPECT_EQ(readFile(current.path() + "/config.dat"), foreign);
    EXPECT_EQ(readFile(current.path() + "/ProcessResult.dat"), QByteArray("0\r\n"));
    QDir::setCurrent(previous);
}

TEST_F(ExchangeFiles, OutputFileNameHoldsOneLine)
{
    const QString folder = workFolderOn('C');
    // The name is written as given, dots included, and ended with CR LF.
    ASSERT_TRUE(WriteOutputFileName(folder, "Report.Final"));
    EXPECT_EQ(readFile(folder + "Outputfile.dat"), QByteArray("Report.Final\r\n"));
    // The folder may come without its trailing separator.
    ASSERT_TRUE(WriteOutputFileName(folder.chopped(1), "Other"));
    EXPECT_EQ(readFile(folder + "Outputfile.dat"), QByteArray("Other\r\n"));
    // An empty folder is refused.
    EXPECT_FALSE(WriteOutputFileName(QString(), "x"));
}

namespace {

// One config.dat content, the product name expected from its second line, and whether that name
// counts as another product.
struct ProductCase {
    const char *name;
    QByteArray config;
    const char *product;
    bool other;
};

// Cases show by name in test listings.
void PrintTo(const ProductCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConfigProduct : public DrivesFixture, public ::testing::WithParamInterface<ProductCase> {};

} // namespace

TEST_P(ConfigProduct, OtherProductComparedInUpperCase)
{
    const QString folder = workFolderOn('E');
    writeFile(folder + "config.dat", GetParam().config);
    QString error;
    // The product is the second line exactly as written, blanks kept, and it is empty when the
    // file has no second line.
    EXPECT_EQ(ReadConfigProduct(&error), QString(GetParam().product));
    // Letter case is ignored when comparing with Orvalis, but a leading blank makes the name
    // differ, and a missing name also counts as other; even one- or two-line files read without
    // error.
    EXPECT_EQ(ConfigBelongsToOtherProduct(&error), GetParam().other);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Products, ConfigProduct,
    ::testing::Values(ProductCase{"same", "/p/\r\nOrvalis\r\n\r\n \r\n/c/\r\n", "Orvalis", false},
                      ProductCase{"upper_case", "/p/\r\nORVALIS\r\n\r\n \r\n/c/\r\n", "ORVALIS", false},
                      ProductCase{"lower_case", "/p/\r\norvalis\r\n", "orvalis", false},
                      ProductCase{"other", "/p/\r\nTessivo PDF\r\n\r\n \r\n/c/\r\n", "Tessivo PDF", true},
                      ProductCase{"blanks_count", "/p/\r\n Orvalis\r\n", " Orvalis", true},
                      ProductCase{"no_second_line", "/p/\r\n", "", true}),
    [](const auto &info) { return std::string(info.param.name); });
