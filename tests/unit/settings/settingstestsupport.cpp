/*
 * Builds the expected published-property tables for the settings classes, and the fixtures that
 * the settings tests share. Each table is an ordered list of name, kind and default value. The
 * tables nest: the component rows come first, the base settings add two rows, and each concrete
 * table uses withBase to append its own rows after those four, so it starts with every row of the
 * tables it builds on, in the same order. describe renders a value for failure messages.
 * SettingsTest::SetUp clears the current-user hive and the autostart entry before each test, and
 * UnwritableConfig redirects XDG_CONFIG_HOME for as long as it lives.
 */
#include "settingstestsupport.h"

#include "base/settings/autorun.h"
#include "testenv.h"

#include <QDir>
#include <cstdlib>

using published::Kind;

// The smallest table, with two rows: Name defaults to empty text and Tag to zero.
std::vector<ExpectedProperty> expectedComponent()
{
    return {{"Name", Kind::String, S()}, {"Tag", Kind::Integer, I(0)}};
}

// Copies the component rows and appends two more, giving the four rows that every withBase table
// begins with.
std::vector<ExpectedProperty> expectedBaseSettings()
{
    auto rows = expectedComponent();
    // B stores a boolean as a qint64, so B(true) holds the same alternative and value as I(1).
    rows.push_back({"AutoLoad", Kind::Boolean, B(true)});
    rows.push_back({"RegistryKey", Kind::String, S()});
    return rows;
}

namespace {
// Takes own by value and appends it after the four base rows, so for example the watermark table
// comes out as 4 + 10 = 14 rows.
std::vector<ExpectedProperty> withBase(std::vector<ExpectedProperty> own)
{
    auto rows = expectedBaseSettings();
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}
// The largest 32-bit signed value, held as qint64 so that I() places it in the integer
// alternative; it is the default for olOpenZoomValue and otMaxLevel.
constexpr qint64 MaxInt = 2147483647;
} // namespace

// cmbackupop is the only Word-kind row in this table; its default still goes through I, so it sits
// in the integer alternative like the Integer rows.
std::vector<ExpectedProperty> expectedSecuritySet()
{
    return withBase({
        {"hDeleteSourceAfter", Kind::Boolean, B(false)},
        {"cmisBackup", Kind::Boolean, B(true)},
        {"hloadpdfpath", Kind::String, S()},
        {"cmbackupop", Kind::Word, I(1)},
        {"cmbackuppath", Kind::String, S()},
        {"hSaveallpdfpath", Kind::String, S()},
        {"hJpegQ", Kind::Integer, I(60)},
        {"hAppPath", Kind::String, S()},
        {"hResampleWidth", Kind::Integer, I(500)},
        {"hResampleHeight", Kind::Integer, I(380)},
        {"hBookmarkLevel", Kind::Integer, I(3)},
        {"hBookmarkEanbled", Kind::Boolean, B(false)},
        {"hTimeout", Kind::Integer, I(60)},
        {"hEngineIdle", Kind::Integer, I(600)},
        {"usehotdir", Kind::Boolean, B(false)},
        {"hdIndir", Kind::String, S()},
        {"hdoutDir", Kind::String, S()},
        {"hdlogfile", Kind::String, S()},
        {"hdincludesub", Kind::Boolean, B(false)},
        {"hdConvertExisting", Kind::Boolean, B(false)},
        {"hGutterPostion", Kind::Integer, I(0)},
        {"hOrientation", Kind::Integer, I(1)},
        {"hMulitplepages", Kind::Integer, I(0)},
        {"hPrintFrom", Kind::Integer, I(1)},
        {"hPrintTo", Kind::Integer, I(1)},
        {"hPapersize", Kind::Integer, I(7)},
        {"hFirstpage", Kind::Integer, I(0)},
        {"hOtherpage", Kind::Integer, I(0)},
        {"hSectionstart", Kind::Integer, I(0)},
        {"hVerticalalignment", Kind::Integer, I(0)},
        {"hPagerange", Kind::Boolean, B(false)},
        {"hSuppressendnotes", Kind::Boolean, B(false)},
        {"hDifferentoddandeven", Kind::Boolean, B(false)},
        {"hDifferentfirstpage", Kind::Boolean, B(false)},
        {"hifPagerange", Kind::Boolean, B(false)},
        {"hmargtop", Kind::Integer, I(0)},
        {"hmargleft", Kind::Integer, I(0)},
        {"hmargright", Kind::Integer, I(0)},
        {"hmargbottom", Kind::Integer, I(0)},
        {"hGutter", Kind::Integer, I(0)},
        {"hPaperwidth", Kind::Integer, I(595)},
        {"hPaperHeight", Kind::Integer, I(842)},
        {"hHeader", Kind::Integer, I(0)},
        {"hFooter", Kind::Integer, I(0)},
        {"hPrint", Kind::Integer, I(0)},
        {"hAutoRuntype", Kind::Integer, I(0)},
        {"hAutoRun", Kind::Boolean, B(false)},
        {"hPrinterBookDir", Kind::String, S()},
    });
}

// The Float rows use F(0) rather than I(0): Value is a variant (describe reads it with
// std::get_if), and a variant holding qint64 0 does not compare equal to one holding 0.0.
std::vector<ExpectedProperty> expectedAppSettings()
{
    // Applocation's default is the running program; the table itself holds an empty text.
    return withBase({
        {"PLayoutPageNum", Kind::Integer, I(1)},
        {"PLayoutPageOrder", Kind::Integer, I(0)},
        {"PGutterSizeX", Kind::Float, F(0)},
        {"PGutterSizeY", Kind::Float, F(0)},
        {"PMarginLeft", Kind::Float, F(0)},
        {"PMarginRight", Kind::Float, F(0)},
        {"PMarginTop", Kind::Float, F(0)},
        {"PMarginBottom", Kind::Float, F(0)},
        {"PPDFPropertyTitles", Kind::String, S()},
        {"PPDFPropertySubjects", Kind::String, S()},
        {"PPDFPropertyAuthor", Kind::String, S()},
        {"PPDFPropertyKeywords", Kind::String, S()},
        {"Applocation", Kind::String, S()},
    });
}

// The ot margins default to 72.0, otGap to 14.0 and oiDefaultDPI to 300.0, all as doubles through
// F.
std::vector<ExpectedProperty> expectedMergeSetting()
{
    return withBase({
        {"ifWatermark", Kind::Boolean, B(false)},
        {"ogMakeOddDocumentToEven", Kind::Boolean, B(false)},
        {"olHidetoolbar", Kind::Boolean, B(false)},
        {"olHidemenubar", Kind::Boolean, B(false)},
        {"olHideWindowUI", Kind::Boolean, B(false)},
        {"olFitWindowToPage", Kind::Boolean, B(false)},
        {"olCenterWindow", Kind::Boolean, B(false)},
        {"olFullScreen", Kind::Boolean, B(false)},
        {"olDisplayDocumentTitle", Kind::Boolean, B(false)},
        {"olPageMode", Kind::Integer, I(0)},
        {"olOpenPage", Kind::Integer, I(1)},
        {"olOpenZoom", Kind::Integer, I(0)},
        {"olOpenZoomValue", Kind::Integer, I(MaxInt)},
        {"otFromBookmark", Kind::Boolean, B(false)},
        {"otInsertPage", Kind::Integer, I(1)},
        {"otInsertPageName", Kind::String, S()},
        {"otTemplate", Kind::String, S()},
        {"otMaxLevel", Kind::Integer, I(MaxInt)},
        {"otLevelSizes", Kind::String, S()},
        {"otLevelColors", Kind::String, S()},
        {"otLeft", Kind::Float, F(72.0)},
        {"otTop", Kind::Float, F(72.0)},
        {"otRight", Kind::Float, F(72.0)},
        {"otBottom", Kind::Float, F(72.0)},
        {"otGap", Kind::Float, F(14.0)},
        {"oiDefaultDPI", Kind::Float, F(300.0)},
    });
}

// cmisBackup and cmbackuppath also appear in the security table; each table is built separately,
// so the same name may recur across classes.
std::vector<ExpectedProperty> expectedWatermarkSettings()
{
    return withBase({
        {"PageSet", Kind::Boolean, B(false)},
        {"PageNo", Kind::Boolean, B(false)},
        {"PageOdd", Kind::Boolean, B(false)},
        {"PageEven", Kind::Boolean, B(false)},
        {"PageBegin", Kind::Integer, I(0)},
        {"PageEnd", Kind::Integer, I(0)},
        {"PageRange", Kind::String, S()},
        {"cmisBackup", Kind::Boolean, B(true)},
        {"cmbackuptoDir", Kind::Boolean, B(false)},
        {"cmbackuppath", Kind::String, S()},
    });
}

// Tries the alternatives in a fixed order (integer, double, text, text list), and anything else
// prints as "(none)". Doubles use 17 significant digits, so defaults that differ only in the last
// bit print differently; for example 0.1 prints as 0.10000000000000001. Lists print joined by '|',
// as in [a|b].
std::string describe(const published::Value &value)
{
    if (const qint64 *i = std::get_if<qint64>(&value))
        return std::to_string(*i);
    if (const double *d = std::get_if<double>(&value))
        return QString::number(*d, 'g', 17).toStdString();
    if (const QString *s = std::get_if<QString>(&value))
        return '"' + s->toStdString() + '"';
    if (const QStringList *l = std::get_if<QStringList>(&value))
        return '[' + l->join(QStringLiteral("|")).toStdString() + ']';
    return "(none)";
}

void SettingsTest::SetUp()
{
    const QString hive = platform::registryHive(platform::RegistryRoot::CurrentUser).filePath();
    // The file is removed and then asserted gone, so a leftover hive that cannot be deleted stops
    // the test instead of leaking values into it. Removal of the autostart entry is not checked.
    QFile::remove(hive);
    ASSERT_FALSE(QFile::exists(hive));
    QFile::remove(AutoRunDesktopEntryPath());
}

UnwritableConfig::UnwritableConfig()
    : m_saved(qgetenv("XDG_CONFIG_HOME"))
{
    // Writes a plain file named blocker under the test root. The config path is then set below it,
    // so creating the config folder fails because its parent is a file.
    const QString blocker = TestEnvironment::writeFile(TestEnvironment::root() + "/blocker", "not a folder");
    // The overwrite flag 1 replaces any value the variable already has.
    setenv("XDG_CONFIG_HOME", qPrintable(blocker + "/config"), 1);
}

UnwritableConfig::~UnwritableConfig()
{
    // Puts back the bytes captured in the initializer before the override.
    setenv("XDG_CONFIG_HOME", m_saved.constData(), 1);
}
