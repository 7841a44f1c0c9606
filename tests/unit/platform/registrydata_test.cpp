/*
 * Tests RegistryData, an in-memory tree of keys named by backslash-separated paths, each key
 * holding typed values. Key and value names compare without case and keep the spelling first
 * stored; keys may exist without values and are deleted together with their subkeys; copies and
 * moves share no state. reparsed() writes the data as text and parses it back, so each rule is
 * also checked across a round trip.
 */
#include "base/platform/registrydata.h"

#include "registrytestsupport.h"

#include <gtest/gtest.h>

using namespace platform;
using RegistryTest::reparsed;

TEST(RegistryData, KeyAndValueNamesIgnoreCaseAndKeepTheFirstSpelling)
{
    RegistryData data;
    data.setValue("Software\\Korvena\\Tessivo", "hTimeout", RegistryValue::fromDword(1));
    // Same key and value under other casing: the value is replaced, but the stored spelling is
    // not.
    data.setValue("SOFTWARE\\korvena\\TESSIVO", "HTIMEOUT", RegistryValue::fromDword(2));

    EXPECT_EQ(data.value("software\\KORVENA\\tessivo", "htimeout"), RegistryValue::fromDword(2));
    // One name only, still spelled "hTimeout".
    EXPECT_EQ(data.valueNames("Software\\Korvena\\Tessivo"), QStringList{"hTimeout"});
    // The empty path names the root; subkeyNames lists only direct children.
    EXPECT_EQ(data.subkeyNames(""), QStringList{"Software"});
    EXPECT_EQ(data.subkeyNames("software"), QStringList{"Korvena"});

    RegistryData back = reparsed(data);
    EXPECT_EQ(back.valueNames("SOFTWARE\\KORVENA\\TESSIVO"), QStringList{"hTimeout"});
    // Deletion finds the value under any casing.
    EXPECT_TRUE(back.deleteValue("software\\korvena\\tessivo", "HTimeOut"));
    EXPECT_TRUE(back.valueNames("Software\\Korvena\\Tessivo").isEmpty());
}

TEST(RegistryData, CreatesDeletesAndEnumerates)
{
    RegistryData data;
    data.setValue("A\\B\\C", "v", RegistryValue::fromDword(1));
    data.setValue("A\\B\\D", "v", RegistryValue::fromDword(2));
    // Leading and trailing backslashes are ignored; createKey makes a key with no values, creating
    // "A" on the way.
    data.createKey("\\A\\Empty\\");
    data.setValue("A\\Z", "v", RegistryValue::fromDword(3));

    EXPECT_EQ(data.subkeyNames("A"), (QStringList{"B", "Empty", "Z"}));
    EXPECT_TRUE(data.keyExists("A\\Empty"));
    EXPECT_TRUE(data.subkeyNames("A\\Empty").isEmpty());

    EXPECT_TRUE(data.deleteValue("A\\Z", "v"));
    // Deleting the same value twice fails the second time, as does deleting from a key that does
    // not exist.
    EXPECT_FALSE(data.deleteValue("A\\Z", "v"));
    EXPECT_FALSE(data.deleteValue("A\\Missing", "v"));
    EXPECT_TRUE(data.keyExists("A\\Z")); // a key outlives its last value

    // Deletion ignores case and takes the whole subtree, values included.
    EXPECT_TRUE(data.deleteKey("a\\b"));
    EXPECT_FALSE(data.keyExists("A\\B\\C"));
    EXPECT_FALSE(data.value("A\\B\\D", "v").has_value());
    EXPECT_FALSE(data.deleteKey("A\\B"));
    // The root path "" cannot be deleted.
    EXPECT_FALSE(data.deleteKey(""));
    EXPECT_EQ(data.subkeyNames("A"), (QStringList{"Empty", "Z"}));

    // Keys without values survive the round trip, so the text form has to write them too.
    const RegistryData back = reparsed(data);
    EXPECT_TRUE(back.keyExists("A\\Empty"));
    EXPECT_TRUE(back.keyExists("A\\Z"));
    EXPECT_EQ(back.subkeyNames("A"), (QStringList{"Empty", "Z"}));
}

TEST(RegistryData, CopiesAreIndependent)
{
    RegistryData a;
    a.setValue("K\\Sub", "v", RegistryValue::fromDword(1));
    // b is a copy: setting values in it or deleting its key leaves a as it was.
    RegistryData b = a;
    b.setValue("K\\Sub", "v", RegistryValue::fromDword(2));
    b.deleteKey("K");
    EXPECT_EQ(a.value("K\\Sub", "v"), RegistryValue::fromDword(1));
    // Assignment replaces all of a's contents with b's.
    a = b;
    EXPECT_FALSE(a.keyExists("K"));

    RegistryData source;
    source.setValue("M", "v", RegistryValue::fromDword(3));
    // After the move, source is empty yet usable, and writes to it do not reach moved.
    RegistryData moved = std::move(source);
    EXPECT_EQ(moved.value("M", "v"), RegistryValue::fromDword(3));
    EXPECT_TRUE(source.isEmpty()); // still usable after the move
    source.setValue("N", "v", RegistryValue::fromDword(4));
    EXPECT_FALSE(moved.keyExists("N"));
}
