/*
 * Tests the settings session. While a SettingsSession lives, the globals SecuritySet, AppSettings,
 * MergeSetting and WatermarkSettings point at records loaded from SettingsRegistryKey in the
 * current-user hive. When it ends, their changes are written back and the globals return to null.
 * The tests cover first-run defaults, which value names get stored, the order and merging of
 * writes at the end, damaged or unreadable hives reported through fileProblem, and stored values
 * of the wrong type. They also cover the history lists kept by AddToHistory and TAPPSettings'
 * setters, and a later session in the same test shows what the earlier one left in the hive.
 */
#include "settingstestsupport.h"
#include "testenv.h"

#include "base/settings/appsettings.h"
#include "base/settings/mergesetting.h"
#include "base/settings/pdfwatermarksettings.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using platform::RegistryValue;

namespace {

class RecordsTest : public SettingsTest {};

// Compares each published value with its expected default. Applocation is skipped because it holds
// the program path, and RegistryKey because a session sets it to SettingsRegistryKey.
void expectDefaults(const TComponent &object, const std::vector<ExpectedProperty> &expected)
{
    for (const ExpectedProperty &e : expected) {
        SCOPED_TRACE(e.name);
        if (QLatin1String(e.name) == QLatin1String("Applocation") || QLatin1String(e.name) == QLatin1String("RegistryKey"))
            continue;
        EXPECT_EQ(describe(object.publishedValue(QLatin1String(e.name))), describe(e.defaultValue));
    }
}

TEST_F(RecordsTest, FirstRunGivesEveryDefaultAndCreatesTheKey)
{
    // The key must be absent before the session, so its creation is the session's doing.
    ASSERT_FALSE(currentUserData().keyExists(SettingsRegistryKey));
    {
        SettingsSession session;
        ASSERT_NE(SecuritySet, nullptr);
        ASSERT_NE(AppSettings, nullptr);
        ASSERT_NE(MergeSetting, nullptr);
        ASSERT_NE(WatermarkSettings, nullptr);
        EXPECT_TRUE(currentUserData().keyExists(SettingsRegistryKey));
        expectDefaults(*SecuritySet, expectedSecuritySet());
        expectDefaults(*AppSettings, expectedAppSettings());
        expectDefaults(*MergeSetting, expectedMergeSetting());
        expectDefaults(*WatermarkSettings, expectedWatermarkSettings());
        EXPECT_EQ(AppSettings->Applocation, QCoreApplication::applicationFilePath());
        // All four records share one registry key and load automatically.
        for (const TBaseSettings *s : std::initializer_list<const TBaseSettings *>{
                 SecuritySet, AppSettings, MergeSetting, WatermarkSettings}) {
            EXPECT_EQ(s->RegistryKey, SettingsRegistryKey);
            EXPECT_TRUE(s->AutoLoad);
        }
    }
    // Ending the session resets all four globals to null.
    EXPECT_EQ(SecuritySet, nullptr);
    EXPECT_EQ(AppSettings, nullptr);
    EXPECT_EQ(MergeSetting, nullptr);
    EXPECT_EQ(WatermarkSettings, nullptr);
}

TEST_F(RecordsTest, EndOfSessionLeavesOneValuePerStoredPropertyOfTheFourRecords)
{
    { SettingsSession session; }

    // Builds the expected stored names from every property of the four records in lower case. The
    // four base names and olOpenZoomValue are then removed, since they are never written.
    QSet<QString> expected;
    for (const auto &table : {expectedSecuritySet(), expectedAppSettings(), expectedMergeSetting(),
                              expectedWatermarkSettings()})
        for (const ExpectedProperty &e : table)
            expected.insert(QString::fromLatin1(e.name).toLower());
    for (const char *never : {"name", "tag", "autoload", "registrykey", "olopenzoomvalue"})
        expected.remove(QLatin1String(never));
    // 48 + 13 + 26 + 10 own properties, less olOpenZoomValue, give 96. The set holds two fewer,
    // 94, because cmisBackup and cmbackuppath belong to both the security set and the watermark
    // settings.
    ASSERT_EQ(expected.size(), 48 + 13 + 25 + 10 - 2);

    const QStringList names = currentUserData().valueNames(SettingsRegistryKey);
    QSet<QString> stored;
    for (const QString &name : names)
        stored.insert(name.toLower());
    // Names differing only in letter case would fall together in the set, so equal sizes show that
    // no name was written twice.
    EXPECT_EQ(names.size(), stored.size()) << "a name stored twice";
    EXPECT_EQ(stored, expected);
    const auto occurrences = [&](const char *name) {
        return std::count_if(names.begin(), names.end(), [&](const QString &n) {
            return n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        });
    };
    // Shared by two records, each of these is still stored once.
    EXPECT_EQ(occurrences("cmisBackup"), 1);
    EXPECT_EQ(occurrences("cmbackuppath"), 1);
}

TEST_F(RecordsTest, ChangesInMemoryAreSavedAtTheEndInReverseOrder)
{
    {
        // Changes made through the globals are written only when the session ends.
        SettingsSession session;
        SecuritySet->hSaveallpdfpath = "/out/books";
        SecuritySet->cmisBackup = false;
        SecuritySet->cmbackuppath = "/security";
        WatermarkSettings->cmisBackup = true;
        WatermarkSettings->cmbackuppath = "/watermark";
        MergeSetting->otLeft = 0.75;
        AppSettings->PLayoutPageNum = 4;
    }
    const platform::RegistryData data = currentUserData();
    const auto value = [&](const char *name) { return data.value(SettingsRegistryKey, QLatin1String(name)); };
    ASSERT_TRUE(value("hSaveallpdfpath") && value("cmisBackup") && value("cmbackuppath"));
    EXPECT_EQ(value("hSaveallpdfpath")->string, "/out/books");
    // Both records changed cmbackuppath: the watermark settings are destroyed after the
    // security set, so theirs stays. Only the security set changed cmisBackup (the watermark
    // settings kept what they loaded), so its change is not undone.
    EXPECT_EQ(value("cmisBackup")->dword, 0u);
    EXPECT_EQ(value("cmbackuppath")->string, "/watermark");

    // A new session reads back what the first one wrote. SecuritySet sees the watermark settings'
    // cmbackuppath because both use the same value name.
    SettingsSession again;
    EXPECT_EQ(SecuritySet->hSaveallpdfpath, "/out/books");
    EXPECT_EQ(MergeSetting->otLeft, 0.75);
    EXPECT_EQ(AppSettings->PLayoutPageNum, 4);
    EXPECT_EQ(SecuritySet->cmbackuppath, "/watermark");
}

// The end of a run writes what the run changed, merged into the hive as it is then: a value
// that another process wrote while the program ran is still there after it ends.
TEST_F(RecordsTest, ValueWrittenByAnotherProcessDuringTheRunSurvivesItsEnd)
{
    putValue(SettingsRegistryKey, "hJpegQ", RegistryValue::fromDword(60));
    {
        SettingsSession session;
        EXPECT_EQ(SecuritySet->hJpegQ, 60);
        // A second RegistryHive on the same file writes 85 and 300 while the session is open, as
        // another process would.
        platform::RegistryHive other(platform::registryHive(platform::RegistryRoot::CurrentUser).filePath());
        ASSERT_TRUE(other.modify([](platform::RegistryData &d) {
            d.setValue(SettingsRegistryKey, "hJpegQ", RegistryValue::fromDword(85));
            d.setValue(SettingsRegistryKey, "hTimeout", RegistryValue::fromDword(300));
        }));
        SecuritySet->hTimeout = 90; // this run's own change of a value the other one wrote too
    }
    const platform::RegistryData data = currentUserData();
    // This run never changed hJpegQ, so the other writer's 85 stays; it did change hTimeout, so
    // its 90 replaces the other writer's 300.
    EXPECT_EQ(data.value(SettingsRegistryKey, "hJpegQ"), RegistryValue::fromDword(85));
    EXPECT_EQ(data.value(SettingsRegistryKey, "hTimeout"), RegistryValue::fromDword(90));
}

TEST_F(RecordsTest, AMalformedLineCostsOnlyThatSettingAndTheStartIsTold)
{
    const QString hive = platform::registryHive(platform::RegistryRoot::CurrentUser).filePath();
    // The fifth line lacks '=' and cannot be parsed, while the others are kept. dword 00000050
    // reads as 80, and the string 20 is accepted for the floating-point otGap.
    const QByteArray damaged = "Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Korvena\\Tessivo\\Setting]\r\n"
                               "\"hJpegQ\"=dword:00000050\r\n"
                               "\"hBookmarkLevel\" dword:5\r\n"
                               "\"hdIndir\"=\"/home/u/in\"\r\n"
                               "\"otGap\"=\"20\"\r\n";
    TestEnvironment::writeFile(hive, damaged);
    {
        SettingsSession session;
        EXPECT_EQ(SecuritySet->hJpegQ, 80);
        EXPECT_EQ(SecuritySet->hdIndir, "/home/u/in");
        EXPECT_EQ(MergeSetting->otGap, 20.0);
        EXPECT_EQ(SecuritySet->hBookmarkLevel, 3); // the default

        const SettingsFileProblem &problem = session.fileProblem();
        ASSERT_EQ(problem.kind(), SettingsFileProblem::Kind::Damaged);
        // The damaged file's bytes are kept unchanged in a copy whose path is reported.
        const QString copy = problem.damage().keptCopy;
        ASSERT_FALSE(copy.isEmpty());
        EXPECT_EQ(TestEnvironment::readFile(copy), damaged);
        const QString message = problem.message();
        // The message must name the hive, the copy, the lost setting and its line.
        for (const QString &part : {hive, copy, QStringLiteral("hBookmarkLevel"), QStringLiteral("line 5")})
            EXPECT_TRUE(message.contains(part)) << part.toStdString() << "\n" << message.toStdString();
        // The log form stays on one line.
        EXPECT_FALSE(problem.logLine().contains('\n'));
    }
    // Nothing more is lost at the end, and the next start finds nothing to tell.
    SettingsSession again;
    EXPECT_EQ(again.fileProblem().kind(), SettingsFileProblem::Kind::None);
    EXPECT_TRUE(again.fileProblem().message().isEmpty());
    EXPECT_EQ(SecuritySet->hJpegQ, 80);
    EXPECT_EQ(SecuritySet->hdIndir, "/home/u/in");
}

TEST_F(RecordsTest, AHiveThatCannotBeReadIsNamedWithItsReasonAndNeverOverwritten)
{
    const QString hive = platform::registryHive(platform::RegistryRoot::CurrentUser).filePath();
    // A folder at the hive's path cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(hive));
    {
        SettingsSession session;
        const SettingsFileProblem &problem = session.fileProblem();
        ASSERT_EQ(problem.kind(), SettingsFileProblem::Kind::Unreadable);
        EXPECT_EQ(problem.filePath(), hive);
        EXPECT_EQ(problem.reason(), "it is a folder, not a file");
        EXPECT_TRUE(problem.message().contains(hive + " cannot be read: it is a folder, not a file"))
            << problem.message().toStdString();
        // This change is not written at the end: the folder is still there and still empty
        // afterwards.
        SecuritySet->hTimeout = 99;
    }
    EXPECT_TRUE(QFileInfo(hive).isDir());
    EXPECT_TRUE(QDir(hive).isEmpty());
    QDir(hive).removeRecursively();
}

TEST_F(RecordsTest, StoredApplocationReplacesTheDefault)
{
    // The stored path wins over the program's own path. A stored history loses its outer blanks on
    // reading, as the second check shows.
    putValue(SettingsRegistryKey, "Applocation", RegistryValue::fromString("/opt/elsewhere/orvalis"));
    putValue(SettingsRegistryKey, "PPDFPropertyTitles", RegistryValue::fromString("  Newest\r\nOlder  "));
    SettingsSession session;
    EXPECT_EQ(AppSettings->Applocation, "/opt/elsewhere/orvalis");
    EXPECT_EQ(AppSettings->PPDFPropertyTitles(), "Newest\r\nOlder");
}

TEST_F(RecordsTest, StoredValueOfTheWrongTypeKeepsTheDefaultAtStart)
{
    // An integer property stored as a string and a floating-point one stored as non-numeric text
    // keep their defaults, 60 and 14. A dword for hPapersize is taken.
    putValue(SettingsRegistryKey, "hTimeout", RegistryValue::fromString("120"));
    putValue(SettingsRegistryKey, "otGap", RegistryValue::fromString("wide"));
    putValue(SettingsRegistryKey, "hPapersize", RegistryValue::fromDword(3));
    SettingsSession session;
    EXPECT_EQ(SecuritySet->hTimeout, 60);
    EXPECT_EQ(MergeSetting->otGap, 14.0);
    EXPECT_EQ(SecuritySet->hPapersize, 3);
}

// title names the case, and assigned holds the texts in the order they are set. expected is the
// resulting history, newest first, with lines joined by CRLF.
struct HistoryCase {
    const char *title;
    std::vector<const char *> assigned;
    const char *expected;
};

void PrintTo(const HistoryCase &c, std::ostream *os) { *os << c.title; }

class HistoryTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryTest, AssigningAddsToTheHistory)
{
    const HistoryCase &c = GetParam();
    TAPPSettings settings;
    settings.AutoLoad = false;
    // The same texts go to all four history properties, so all four results must match.
    for (const char *text : c.assigned) {
        settings.SetPPDFPropertyTitles(QString::fromUtf8(text));
        settings.SetPPDFPropertySubjects(QString::fromUtf8(text));
        settings.SetPPDFPropertyAuthor(QString::fromUtf8(text));
        settings.SetPPDFPropertyKeywords(QString::fromUtf8(text));
        settings.setPublishedValue(u"PPDFPropertyKeywords", published::Value()); // wrong form: no change
    }
    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_EQ(settings.PPDFPropertyTitles(), expected);
    EXPECT_EQ(settings.PPDFPropertySubjects(), expected);
    EXPECT_EQ(settings.PPDFPropertyAuthor(), expected);
    EXPECT_EQ(settings.PPDFPropertyKeywords(), expected);
}

// A repeat that differs only in case replaces the old line and puts the new spelling at the top,
// and nine entries keep the newest eight. Blank texts change nothing, and ' padded ' becomes
// 'padded ', losing its leading blank but keeping the trailing one. In the last case only the
// equal line is removed, and the other lines keep their order.
INSTANTIATE_TEST_SUITE_P(
    Histories, HistoryTest,
    ::testing::Values(
        HistoryCase{"RepeatIgnoringCaseMovesToTheTop", {"A", "B", "a"}, "a\r\nB"},
        HistoryCase{"NineKeepTheLastEight",
                    {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
                    "9\r\n8\r\n7\r\n6\r\n5\r\n4\r\n3\r\n2"},
        HistoryCase{"BlanksOnlyChangeNothing", {"Title", "   ", "\t", ""}, "Title"},
        HistoryCase{"TextIsKeptUntrimmedInside", {"x", " padded "}, "padded \r\nx"},
        HistoryCase{"OnlyTheFirstEqualLineGoes", {"dup", "other", "DUP"}, "DUP\r\nother"}),
    [](const auto &info) { return std::string(info.param.title); });

TEST(History, AddToHistoryDropsBlankLinesOfTheStoredText)
{
    // Blank lines already in the stored history are dropped when an entry is added, and adding a
    // blank entry returns the history unchanged.
    EXPECT_EQ(AddToHistory("old\r\n  \r\nolder", "new"), "new\r\nold\r\nolder");
    EXPECT_EQ(AddToHistory("kept", " "), "kept");
}

} // namespace

namespace {

TEST_F(RecordsTest, AHiveOfGarbageIsToldInAFewReadableLines)
{
    const QString hive = platform::registryHive(platform::RegistryRoot::CurrentUser).filePath();
    QByteArray garbage;
    // Forty lines, each with two control bytes and over 120 characters, none of them a valid hive
    // line.
    for (int i = 0; i < 40; ++i)
        garbage += QByteArray("\x01\x02 not a hive ") + QByteArray(120, 'x') + "\n";
    TestEnvironment::writeFile(hive, garbage);
    SettingsSession session;
    const SettingsFileProblem &problem = session.fileProblem();
    ASSERT_EQ(problem.kind(), SettingsFileProblem::Kind::Damaged);
    // All 40 lines are dropped, but the message lists only ten and sums up the other 30.
    EXPECT_EQ(problem.damage().droppedLines.size(), 40);
    const QString message = problem.message();
    EXPECT_TRUE(message.contains("and 30 more line(s)")) << message.toStdString();
    EXPECT_LT(message.size(), 2000);
    // The message holds no control characters other than newlines, so the file's bytes are not
    // copied into it raw.
    for (QChar c : message)
        EXPECT_TRUE(c == u'\n' || c.unicode() >= 0x20) << int(c.unicode());
    // The kept copy still holds the file exactly as it was.
    EXPECT_EQ(TestEnvironment::readFile(problem.damage().keptCopy), garbage);
}

} // namespace
