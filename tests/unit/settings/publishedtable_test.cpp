/*
 * Checks the published-property tables that describe the settings records. For each of the four
 * records it checks the class name, the count, order, names, kinds and defaults of the properties,
 * and the values of a fresh object. Further tests cover Applocation's default, the exclusion list,
 * lookup that ignores letter case, and inheritance between tables. On EveryKindSample they also
 * check which kind each member type maps to and how setPublishedValue converts or ignores values.
 */
#include "settingstestsupport.h"

#include "everykindsample.h"

#include "base/settings/appsettings.h"
#include "base/settings/mergesetting.h"
#include "base/settings/pdfwatermarksettings.h"
#include "base/settings/securityset.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

using published::Kind;
using published::Value;

namespace {

// One row per record. ownCount is the number of properties the class adds to the four its base
// tables give; expected builds the full expected list, and create builds a fresh object to read
// values from.
struct ClassCase {
    const char *className;
    int ownCount;
    std::function<std::vector<ExpectedProperty>()> expected;
    std::function<std::unique_ptr<TComponent>()> create;
};

// Lets gtest print a failing row as its class name.
void PrintTo(const ClassCase &c, std::ostream *os) { *os << c.className; }

class PublishedTableTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(PublishedTableTest, TableHasTheNamesKindsOrderAndDefaultsOfTheRecord)
{
    const ClassCase &c = GetParam();
    const std::vector<ExpectedProperty> expected = c.expected();
    const std::unique_ptr<TComponent> object = c.create();
    const published::Table &table = object->publishedProperties();

    EXPECT_EQ(table.className(), QString::fromLatin1(c.className));
    ASSERT_EQ(table.count(), int(expected.size()));
    // For TSecuritySet, 4 + 48 = 52 properties.
    EXPECT_EQ(table.count(), 4 + c.ownCount);
    for (int i = 0; i < table.count(); ++i) {
        const published::Property &p = table.at(i);
        const ExpectedProperty &e = expected[std::size_t(i)];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(p.name, QString::fromLatin1(e.name)) << "position " << i;
        EXPECT_STREQ(published::kindName(p.kind), published::kindName(e.kind));
        EXPECT_EQ(describe(p.defaultValue), describe(e.defaultValue));
        // A fresh Applocation holds the running program's path, as the next test shows, so for it
        // only the table default is compared.
        if (p.name != u"Applocation") {
            EXPECT_EQ(describe(p.get(*object)), describe(e.defaultValue)) << "fresh object";
        }
    }
}

// Each instantiated test is named after its row's class name.
INSTANTIATE_TEST_SUITE_P(
    Records, PublishedTableTest,
    ::testing::Values(
        ClassCase{"TSecuritySet", 48, expectedSecuritySet, [] { return std::make_unique<TSecuritySet>(); }},
        ClassCase{"TAPPSettings", 13, expectedAppSettings, [] { return std::make_unique<TAPPSettings>(); }},
        ClassCase{"TMergeSetting", 26, expectedMergeSetting, [] { return std::make_unique<TMergeSetting>(); }},
        ClassCase{"TpdfWatermarkSettings", 10, expectedWatermarkSettings,
                  [] { return std::make_unique<TpdfWatermarkSettings>(); }}),
    [](const auto &info) { return std::string(info.param.className); });

TEST(PublishedTable, ApplocationDefaultsToTheRunningProgramFile)
{
    TAPPSettings settings;
    EXPECT_EQ(settings.Applocation, QCoreApplication::applicationFilePath());
    EXPECT_FALSE(settings.Applocation.isEmpty());
}

TEST(PublishedTable, ExclusionListStartsWithTheFourBaseNamesAndMergeSettingAddsZoomValue)
{
    // The four base names come first, in this order. TMergeSetting appends olOpenZoomValue, which
    // matches in any letter case but only as a whole name.
    const QStringList base{"RegistryKey", "AutoLoad", "Name", "Tag"};
    EXPECT_EQ(TSecuritySet().excludedProperties(), base);
    EXPECT_EQ(TMergeSetting().excludedProperties(), base + QStringList{"olOpenZoomValue"});
    EXPECT_TRUE(TMergeSetting().isExcluded(u"OLOPENZOOMVALUE"));
    EXPECT_FALSE(TMergeSetting().isExcluded(u"olOpenZoom"));
}

TEST(PublishedTable, LookupIgnoresLetterCaseAndInheritanceFollowsTheParentTables)
{
    const published::Table &security = TSecuritySet::staticProperties();
    // find ignores letter case but returns the property with its declared spelling. It finds
    // nothing for a property that only another record has.
    ASSERT_NE(security.find(u"HTIMEOUT"), nullptr);
    EXPECT_EQ(security.find(u"HTIMEOUT")->name, QStringLiteral("hTimeout"));
    EXPECT_EQ(security.find(u"olOpenZoom"), nullptr);
    // inheritsFrom follows the parent chain upward through TBaseSettings to TComponent, never
    // sideways to a sibling record and never downward.
    EXPECT_TRUE(security.inheritsFrom(TBaseSettings::staticProperties()));
    EXPECT_TRUE(security.inheritsFrom(TComponent::staticProperties()));
    EXPECT_FALSE(security.inheritsFrom(TMergeSetting::staticProperties()));
    EXPECT_FALSE(TBaseSettings::staticProperties().inheritsFrom(security));
}

// Defaults unlike a fresh member's, so that applying them shows.
const EveryKindValues kAllKindsDefaults{-5, 7, Shade::Dark, true, 'x', 0.5, "t", L"w", {"a", "b"}, qint64(1) << 40,
                                        Styles(Style::Italic)};
using AllKinds = EveryKindSample<TComponent, kAllKindsDefaults>;

TEST(PublishedTable, KindFollowsTheMemberTypeAndDefaultsAreApplied)
{
    AllKinds object;
    // Values are given in their generic form: an enumeration by its ordinal (Dark is 2), a boolean
    // as 0 or 1, and a set by its bits (Italic is 2).
    const struct {
        const char *name;
        Kind kind;
        Value value;
    } rows[] = {
        {"Number", Kind::Integer, I(-5)},
        {"Small", Kind::Word, I(7)},
        {"Tone", Kind::Enumeration, I(2)},
        {"Flag", Kind::Boolean, I(1)},
        {"Letter", Kind::Char, I('x')},
        {"Ratio", Kind::Float, F(0.5)},
        {"Text", Kind::String, S("t")},
        {"Wide", Kind::WideString, S("w")},
        {"Lines", Kind::StringList, QStringList{"a", "b"}},
        {"Big", Kind::Int64, I(qint64(1) << 40)},
        {"Look", Kind::Set, I(2)},
    };
    // TComponent's table adds 2 properties to the sample's 11, 13 in all.
    ASSERT_EQ(object.publishedProperties().count(), 2 + int(std::size(rows)));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const published::Property *p = object.publishedProperties().find(QLatin1String(row.name));
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(published::kindName(p->kind), published::kindName(row.kind));
        EXPECT_EQ(describe(object.publishedValue(QLatin1String(row.name))), describe(row.value));
    }
}

TEST(PublishedTable, GenericSettersConvertAndIgnoreValuesOfTheWrongForm)
{
    AllKinds object;
    // Lookup ignores letter case, and 0x12345 keeps only 0x2345 in a 16-bit Word.
    EXPECT_TRUE(object.setPublishedValue(u"small", I(0x12345)));
    EXPECT_EQ(object.Small, 0x2345); // a Word keeps the low 16 bits
    EXPECT_TRUE(object.setPublishedValue(u"Flag", I(0)));
    EXPECT_FALSE(object.Flag);
    // 5 is the bits of Bold (1) and Underline (4).
    EXPECT_TRUE(object.setPublishedValue(u"Look", I(5)));
    EXPECT_EQ(object.Look, Styles(Style::Bold) | Style::Underline);
    EXPECT_TRUE(object.setPublishedValue(u"Tone", I(1)));
    EXPECT_EQ(object.Tone, Shade::Medium);
    // A value of the wrong form still returns true but leaves the member as it was: Ratio stays
    // 0.5 and Text stays t.
    EXPECT_TRUE(object.setPublishedValue(u"Ratio", S("3")));
    EXPECT_EQ(object.Ratio, 0.5);
    EXPECT_TRUE(object.setPublishedValue(u"Text", I(3)));
    EXPECT_EQ(object.Text, QStringLiteral("t"));
    // Only an unknown name makes the setter return false, and reading that name describes as
    // (none).
    EXPECT_FALSE(object.setPublishedValue(u"NoSuchProperty", I(1)));
    EXPECT_EQ(describe(object.publishedValue(u"NoSuchProperty")), "(none)");
}

} // namespace
