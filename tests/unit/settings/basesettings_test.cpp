/*
 * Tests the registry-backed settings base through a sample class that has one published property
 * of each stored kind, plus one set, all kept under a single test key. The tests check the
 * registry type and form used for each kind, round trips, float text under different number
 * locales, and that bad stored values are skipped. They also check that excluded names are ignored
 * in any letter case, that the destructor saves only when AutoLoad is set, that a save merges with
 * other writers' values, and how Assign copies properties between objects.
 */
#include "settingstestsupport.h"

#include "everykindsample.h"

#include "base/settings/mergesetting.h"
#include "base/settings/securityset.h"

#include <QLocale>

using platform::RegistryType;
using platform::RegistryValue;

namespace {

const QString Key = QStringLiteral("Software\\Korvena\\Tessivo\\Test");

// The defaults appear in the order Number, Small, Tone, Flag, Letter, Ratio, Text, Wide, Lines,
// Big and Look, matching the assignments in setChanged.
const EveryKindValues kKindSampleDefaults{1, 2, Shade::Light, false, 'a', 1.5, "text", L"wide", {"one"}, 3, Styles()};

// One stored property of every kind, and a set, which is never stored.
class KindSample final : public EveryKindSample<TBaseSettings, kKindSampleDefaults> {
public:
    KindSample()
    {
        RegistryKey = Key;
        // The C locale makes floats use a decimal point unless a test sets another locale.
        setNumberLocale(QLocale::c());
    }
    // Saving here happens while the sample's own properties still exist; by the time a base
    // destructor runs, they have already been destroyed.
    ~KindSample() override { saveBeforeDestruction(); }
    using TBaseSettings::excludeProperty;
};

void setChanged(KindSample &s)
{
    // Every property moves away from its default and tests an edge: a negative int, the largest
    // 16-bit value, a non-ASCII char, quotes and a backslash, an empty list entry, and a value
    // beyond 32 bits.
    s.Number = -7;
    s.Small = 65535;
    s.Tone = Shade::Dark;
    s.Flag = true;
    s.Letter = char(0xE9);
    s.Ratio = 0.75;
    s.Text = QStringLiteral("Grüße \"quoted\" \\ back");
    s.Wide = L"\u00e9t\u00e9";
    s.Lines = {"first", "", "third"};
    s.Big = -9000000000LL;
    s.Look = Style::Italic;
}

class BaseSettingsTest : public SettingsTest {};

TEST_F(BaseSettingsTest, EachKindIsStoredInItsRegistryForm)
{
    KindSample sample;
    // With AutoLoad off, the destructor does not save, so the explicit save is the only write.
    sample.AutoLoad = false;
    setChanged(sample);
    ASSERT_TRUE(sample.SaveToRegistry());

    const platform::RegistryData data = currentUserData();
    // -7 is stored as its two's-complement DWORD. Big goes to a string because it does not fit 32
    // bits. Floats are stored as text, and the list is stored as binary with each line ending in
    // CR LF, the empty line included.
    const struct {
        const char *name;
        RegistryValue stored;
    } rows[] = {
        {"Number", RegistryValue::fromDword(0xFFFFFFF9u)},
        {"Small", RegistryValue::fromDword(65535)},
        {"Tone", RegistryValue::fromDword(2)},
        {"Flag", RegistryValue::fromDword(1)},
        {"Letter", RegistryValue::fromDword(0xE9)},
        {"Ratio", RegistryValue::fromString("0.75")},
        {"Text", RegistryValue::fromString(QStringLiteral("Grüße \"quoted\" \\ back"))},
        {"Wide", RegistryValue::fromString(QStringLiteral("été"))},
        {"Lines", RegistryValue::fromBinary("first\r\n\r\nthird\r\n")},
        {"Big", RegistryValue::fromString("-9000000000")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto stored = data.value(Key, QLatin1String(row.name));
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(*stored == row.stored);
    }
    // Sets and the excluded base properties are not stored.
    QStringList expectedNames;
    for (const auto &row : rows)
        expectedNames << QLatin1String(row.name);
    // Both lists are sorted without regard to case, so only the set of names is compared and their
    // order does not matter.
    QStringList names = data.valueNames(Key);
    names.sort(Qt::CaseInsensitive);
    expectedNames.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, expectedNames);
}

TEST_F(BaseSettingsTest, EveryStoredKindRoundTrips)
{
    {
        // AutoLoad keeps its default here, so leaving the scope saves the object.
        KindSample written;
        setChanged(written);
    } // saved by its destructor
    KindSample read;
    ASSERT_TRUE(read.LoadFromRegistry());
    KindSample expected;
    setChanged(expected);
    // Look is a set and is never stored, so the object that was read keeps the default.
    expected.Look = Styles(); // not stored
    // AutoLoad is cleared on both objects so the comparison ignores it and neither destructor
    // saves.
    expected.AutoLoad = read.AutoLoad = false;
    for (const published::Property &p : read.publishedProperties()) {
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_EQ(describe(p.get(read)), describe(p.get(expected)));
    }
}

TEST_F(BaseSettingsTest, StringListTextSplitsAtEveryKindOfLineBreak)
{
    // A lone CR, a lone LF, a CR LF, and a CR LF pair around an empty line each split the text,
    // giving five entries.
    putValue(Key, "Lines", RegistryValue::fromBinary("a\rb\nc\r\n\r\nd"));
    KindSample sample;
    sample.AutoLoad = false;
    sample.LoadFromRegistry();
    EXPECT_EQ(sample.Lines, (QStringList{"a", "b", "c", "", "d"}));
}

struct FloatCase {
    const char *locale;
    double value;
    const char *stored;
};

class FloatFormTest : public SettingsTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatFormTest, FloatIsStoredInShortestLocaleFormAndReadBack)
{
    const FloatCase &c = GetParam();
    KindSample written;
    written.AutoLoad = false;
    // The writer and the reader use the same locale.
    written.setNumberLocale(QLocale(QLatin1String(c.locale)));
    written.Ratio = c.value;
    ASSERT_TRUE(written.SaveToRegistry());
    const auto stored = currentUserData().value(Key, "Ratio");
    ASSERT_TRUE(stored.has_value());
    // At most 15 significant digits are written. So 1/3 becomes 15 threes, and 0.1 + 0.2
    // (0.30000000000000004) becomes "0.3".
    EXPECT_EQ(stored->string, QLatin1String(c.stored));

    KindSample read;
    read.AutoLoad = false;
    read.setNumberLocale(QLocale(QLatin1String(c.locale)));
    read.LoadFromRegistry();
    // The expected value comes from the stored text, not from c.value, so 0.1 + 0.2 reads back as
    // exactly 0.3.
    EXPECT_EQ(read.Ratio, QLocale::c().toDouble(QString::fromLatin1(c.stored).replace(',', '.')));
}

INSTANTIATE_TEST_SUITE_P(Forms, FloatFormTest,
                         ::testing::Values(FloatCase{"en_US", 72.0, "72"}, FloatCase{"en_US", 0.75, "0.75"},
                                           FloatCase{"en_US", 0.1 + 0.2, "0.3"},
                                           FloatCase{"en_US", 1.0 / 3.0, "0.333333333333333"},
                                           FloatCase{"en_US", -2.5, "-2.5"},
                                           FloatCase{"en_US", 1234567.25, "1234567.25"},
                                           FloatCase{"de_DE", 0.5, "0,5"},
                                           FloatCase{"de_DE", 1234567.25, "1234567,25"},
                                           FloatCase{"de_DE", 72.0, "72"}));

struct BadValueCase {
    const char *name;
    RegistryValue stored;
};

class BadValueTest : public SettingsTest, public ::testing::WithParamInterface<BadValueCase> {};

// A value of the wrong registry type or one that does not parse keeps the property as it
// is, and loading goes on with the properties after it.
TEST_P(BadValueTest, PropertyKeepsItsValueAndLoadingGoesOn)
{
    const BadValueCase &c = GetParam();
    // Big and Number hold good values, so the test can see that loading carries on past a bad one.
    // When the case names one of them, the next line overwrites its good value.
    putValue(Key, "Look", RegistryValue::fromDword(1)); // never read: sets are not stored
    putValue(Key, "Big", RegistryValue::fromString("77"));
    putValue(Key, "Number", RegistryValue::fromDword(42));
    putValue(Key, QLatin1String(c.name), c.stored);

    KindSample sample;
    sample.AutoLoad = false;
    KindSample untouched;
    untouched.AutoLoad = false;
    EXPECT_TRUE(sample.LoadFromRegistry());
    EXPECT_EQ(describe(sample.publishedValue(QLatin1String(c.name))),
              describe(untouched.publishedValue(QLatin1String(c.name))));
    // The property under test is skipped, since it was given the bad value instead.
    if (QLatin1String(c.name) != QLatin1String("Number")) {
        EXPECT_EQ(sample.Number, 42);
    }
    if (QLatin1String(c.name) != QLatin1String("Big")) {
        EXPECT_EQ(sample.Big, 77);
    }
    EXPECT_EQ(sample.Look, Styles());
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(BadValueCase{"Number", RegistryValue::fromString("5")},
                      BadValueCase{"Flag", RegistryValue::fromBinary("1")},
                      BadValueCase{"Ratio", RegistryValue::fromDword(3)},
                      BadValueCase{"Ratio", RegistryValue::fromString("abc")},
                      BadValueCase{"Ratio", RegistryValue::fromString("")},
                      BadValueCase{"Text", RegistryValue::fromDword(9)},
                      BadValueCase{"Lines", RegistryValue::fromString("a")},
                      BadValueCase{"Big", RegistryValue::fromString("12x")},
                      BadValueCase{"Big", RegistryValue::fromString("99999999999999999999")},
                      BadValueCase{"Big", RegistryValue::fromDword(5)}));

TEST_F(BaseSettingsTest, PointFormIsStillReadUnderACommaLocale)
{
    // Under a comma locale, text written with a decimal point is still read as a float.
    putValue(Key, "Ratio", RegistryValue::fromString("0.25"));
    KindSample sample;
    sample.AutoLoad = false;
    sample.setNumberLocale(QLocale(QLatin1String("de_DE")));
    sample.LoadFromRegistry();
    EXPECT_EQ(sample.Ratio, 0.25);
}

TEST_F(BaseSettingsTest, ExcludedNamesAreNeitherWrittenNorReadInAnyLetterCase)
{
    // The base names appear in odd letter case, and all of them must still be ignored.
    for (const char *name : {"registrykey", "AUTOLOAD", "name", "TAG"})
        putValue(Key, QLatin1String(name), RegistryValue::fromString("from registry"));
    putValue(Key, "RATIO", RegistryValue::fromString("9"));
    putValue(Key, "number", RegistryValue::fromDword(9));

    KindSample sample;
    sample.AutoLoad = false;
    // Ratio is excluded using lower case, so the stored "RATIO" must be ignored and the default
    // 1.5 kept.
    sample.excludeProperty("ratio");
    sample.LoadFromRegistry();
    EXPECT_EQ(sample.RegistryKey, Key);
    EXPECT_FALSE(sample.AutoLoad);
    EXPECT_EQ(sample.Name, QString());
    EXPECT_EQ(sample.Tag, 0);
    EXPECT_EQ(sample.Ratio, 1.5);
    EXPECT_EQ(sample.Number, 9); // names match without regard to case

    // Saved into a fresh key: no excluded name appears.
    sample.RegistryKey = Key + "\\Fresh";
    // Saving to a fresh key shows which names a save writes, with nothing left over from before.
    ASSERT_TRUE(sample.SaveToRegistry());
    const QStringList names = currentUserData().valueNames(sample.RegistryKey);
    for (const char *name : {"RegistryKey", "AutoLoad", "Name", "Tag", "Ratio", "Look"})
        EXPECT_FALSE(names.contains(QLatin1String(name), Qt::CaseInsensitive)) << name;
    EXPECT_TRUE(names.contains("Number"));
}

TEST_F(BaseSettingsTest, OlOpenZoomValueIsNeverStoredNorLoaded)
{
    // olOpenZoomValue is stored in upper case so that the exclusion is tested without regard to
    // case. The value read back is the one the object started with.
    putValue(Key, "OLOPENZOOMVALUE", RegistryValue::fromDword(5));
    TMergeSetting merge;
    merge.AutoLoad = false;
    merge.RegistryKey = Key;
    merge.LoadFromRegistry();
    EXPECT_EQ(merge.olOpenZoomValue, 2147483647);

    merge.RegistryKey = Key + "\\Fresh";
    merge.olOpenZoomValue = 1;
    ASSERT_TRUE(merge.SaveToRegistry());
    const QStringList names = currentUserData().valueNames(merge.RegistryKey);
    EXPECT_FALSE(names.contains("olOpenZoomValue", Qt::CaseInsensitive));
    // The count fixes how many names are stored, so a property that is newly stored or dropped
    // shows up here.
    EXPECT_EQ(names.size(), 25);
}

TEST_F(BaseSettingsTest, LoadingChangesExactlyThePropertiesThatHaveValues)
{
    // Only two values exist, so every other property must keep its default.
    putValue(Key, "Number", RegistryValue::fromDword(11));
    putValue(Key, "Text", RegistryValue::fromString("stored"));
    KindSample sample;
    sample.AutoLoad = false;
    sample.LoadFromRegistry();
    KindSample expected;
    expected.AutoLoad = false;
    expected.Number = 11;
    expected.Text = "stored";
    for (const published::Property &p : sample.publishedProperties()) {
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_EQ(describe(p.get(sample)), describe(p.get(expected)));
    }
}

TEST_F(BaseSettingsTest, FirstLoadCreatesTheKeyAndAnEmptyKeyDisablesBoth)
{
    const QString hive = platform::registryHive(platform::RegistryRoot::CurrentUser).filePath();
    {
        KindSample sample;
        // With an empty key, load and save both report success but touch nothing; the hive file is
        // never created, not even by the destructor.
        sample.RegistryKey.clear();
        EXPECT_TRUE(sample.LoadFromRegistry());
        EXPECT_TRUE(sample.SaveToRegistry());
    } // and the destructor's save
    EXPECT_FALSE(QFile::exists(hive));

    KindSample sample;
    sample.AutoLoad = false;
    // A first load with a key creates that key, even though it holds no values.
    EXPECT_TRUE(sample.LoadFromRegistry());
    EXPECT_TRUE(currentUserData().keyExists(Key));
    EXPECT_TRUE(currentUserData().valueNames(Key).isEmpty());
}

TEST_F(BaseSettingsTest, DestructorSavesOnlyWhenAutoLoadIsSet)
{
    {
        // With AutoLoad off, leaving the scope writes nothing; with the default AutoLoad, the next
        // object's destructor saves.
        KindSample quiet;
        quiet.AutoLoad = false;
        quiet.Number = 5;
    }
    EXPECT_FALSE(currentUserData().value(Key, "Number").has_value());
    {
        KindSample saving;
        saving.Number = 6;
    }
    const auto stored = currentUserData().value(Key, "Number");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->dword, 6u);
}

TEST_F(BaseSettingsTest, SaveWritesWhatThisObjectChangedAndLeavesOtherWritersValues)
{
    putValue(Key, "Number", RegistryValue::fromDword(4));
    putValue(Key, "Text", RegistryValue::fromString("loaded"));
    putValue(Key, "Ratio", RegistryValue::fromString("0.5"));
    KindSample sample;
    sample.AutoLoad = false;
    ASSERT_TRUE(sample.LoadFromRegistry());

    // Another writer, meanwhile: a new text, a value gone, a value this program cannot read.
    platform::RegistryHive other(platform::registryHive(platform::RegistryRoot::CurrentUser).filePath());
    // A second hive object on the same file acts as another writer between this object's load and
    // its save.
    ASSERT_TRUE(other.modify([](platform::RegistryData &d) {
        d.setValue(Key, "Text", RegistryValue::fromString("other writer"));
        d.deleteValue(Key, "Number");
        d.setValue(Key, "Ratio", RegistryValue::fromDword(7));
    }));
    // Flag is the only property this object changes, so it is written. Text is left with the other
    // writer's value.
    sample.Flag = true;
    ASSERT_TRUE(sample.SaveToRegistry());

    const auto stored = [](const char *name) { return currentUserData().value(Key, QLatin1String(name)); };
    EXPECT_EQ(stored("Text"), RegistryValue::fromString("other writer"));
    EXPECT_EQ(stored("Flag"), RegistryValue::fromDword(1));
    EXPECT_EQ(stored("Number"), RegistryValue::fromDword(4));     // missing: written fresh
    EXPECT_EQ(stored("Ratio"), RegistryValue::fromString("0.5")); // unreadable: written fresh

    // An explicit save of a change wins over the other writer's value; after it, that value
    // is left alone again until the object changes it once more.
    sample.Text = "mine";
    ASSERT_TRUE(sample.SaveToRegistry());
    EXPECT_EQ(stored("Text"), RegistryValue::fromString("mine"));
    putValue(Key, "Text", RegistryValue::fromString("later"));
    ASSERT_TRUE(sample.SaveToRegistry());
    EXPECT_EQ(stored("Text"), RegistryValue::fromString("later"));
}

TEST_F(BaseSettingsTest, AnObjectThatNeverLoadedItsKeyWritesEverything)
{
    putValue(Key, "Text", RegistryValue::fromString("on disk"));
    KindSample sample;
    sample.AutoLoad = false;
    // The load reads a different key, so this object never loaded Key. Its save writes every
    // property, replacing "on disk" with the default text.
    sample.RegistryKey = Key + "\\Elsewhere";
    ASSERT_TRUE(sample.LoadFromRegistry());
    sample.RegistryKey = Key;
    ASSERT_TRUE(sample.SaveToRegistry());
    EXPECT_EQ(currentUserData().value(Key, "Text"), RegistryValue::fromString("text"));
}

TEST_F(BaseSettingsTest, FailedSaveIsReportedAndDestructionStaysQuiet)
{
    UnwritableConfig unwritable;
    KindSample sample;
    QString error;
    // The save fails and reports a message that is not empty.
    EXPECT_FALSE(sample.SaveToRegistry(&error));
    EXPECT_FALSE(error.isEmpty());
    // Loading from a hive that cannot even be created keeps the defaults.
    sample.Number = 99;
    // Loading also fails here and leaves the changed value as it is.
    sample.LoadFromRegistry();
    EXPECT_EQ(sample.Number, 99);
    // AutoLoad keeps its default, so deleting the object tries to save, and that failure must not
    // throw.
    auto *doomed = new KindSample;
    doomed->Number = 3;
    EXPECT_NO_THROW(delete doomed);
}

TEST_F(BaseSettingsTest, AssignCopiesEveryPropertyButNameIncludingTheKey)
{
    TSecuritySet source;
    source.AutoLoad = false;
    source.Name = "source";
    source.Tag = 7;
    source.RegistryKey = "Software\\Elsewhere";
    source.hTimeout = 600;
    source.cmbackupop = 9;
    source.hdIndir = "/in";
    source.hAutoRun = true;

    TSecuritySet target;
    target.Name = "target";
    // Name stays the target's own, while Tag, RegistryKey, AutoLoad and the class's own properties
    // are copied. AutoLoad is cleared afterwards so the destructor does not save under the copied
    // key.
    ASSERT_TRUE(target.Assign(source));
    target.AutoLoad = false;
    EXPECT_EQ(target.Name, "target");
    EXPECT_EQ(target.Tag, 7);
    EXPECT_EQ(target.RegistryKey, "Software\\Elsewhere");
    EXPECT_EQ(target.hTimeout, 600);
    EXPECT_EQ(target.cmbackupop, 9);
    EXPECT_EQ(target.hdIndir, "/in");
    EXPECT_TRUE(target.hAutoRun);

    // A base-class target takes the base properties of a derived source.
    TBaseSettings base;
    // A false AutoLoad on the base object shows that AutoLoad was copied too.
    ASSERT_TRUE(base.Assign(source));
    EXPECT_EQ(base.RegistryKey, "Software\\Elsewhere");
    EXPECT_FALSE(base.AutoLoad);
}

TEST_F(BaseSettingsTest, AssignFromAnotherClassChangesNothing)
{
    TMergeSetting merge;
    merge.AutoLoad = false;
    merge.RegistryKey = "Software\\Merge";
    TSecuritySet security;
    security.AutoLoad = false;
    // Assign returns false, and the target keeps its empty key.
    EXPECT_FALSE(security.Assign(merge));
    EXPECT_TRUE(security.RegistryKey.isEmpty());
    TBaseSettings base;
    base.AutoLoad = false;
    EXPECT_FALSE(security.Assign(base)); // a base object is not a TSecuritySet
}

} // namespace
