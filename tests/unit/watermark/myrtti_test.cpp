/*
 * Checks Tmyrtti, which lists and sets a watermark's published settings by name as text.
 * GetPublishedValues returns name and text pairs in table order, leaving out names given in a
 * comma-separated list. SetPublishedValue parses text according to each setting's kind. ValueText
 * and ReadValueText convert a single typed Value to and from text, and every kind must round-trip.
 */
#include "base/watermark/myrtti.h"
#include "base/watermark/textwatermark.h"

#include <gtest/gtest.h>

namespace {

using published::Kind;
using published::Value;

TEST(Tmyrtti, PublishedValuesLeaveOutTheExcludedNames)
{
    TextWatermark mark;
    mark.Name = QStringLiteral("component");
    mark.Tag = 7;
    const PublishedValues values = Tmyrtti::GetPublishedValues(mark);
    // The text class's table holds Name, Tag and 52 settings. Name and Tag are left out here even
    // without an exclusion list, so the first pair is TextList.
    ASSERT_EQ(values.size(), 52);
    EXPECT_EQ(values.first(), qMakePair(QStringLiteral("TextList"), QStringLiteral("0")));
    EXPECT_EQ(values.last(), qMakePair(QStringLiteral("wmSelected"), QStringLiteral("0")));
    EXPECT_EQ(values.at(1), qMakePair(QStringLiteral("Text"), QStringLiteral("vell watermark")));

    const PublishedValues fewer = Tmyrtti::GetPublishedValues(mark, QStringLiteral("Name,Tag,Text,MarkGuid"));
    // Naming Name and Tag again changes nothing, so only Text and MarkGuid drop out, leaving 50.
    EXPECT_EQ(fewer.size(), 50);
    for (const auto &[name, text] : fewer)
        EXPECT_TRUE(name != QLatin1String("Text") && name != QLatin1String("MarkGuid"));
}

TEST(Tmyrtti, SetPublishedValueParsesByKindAndRefusesBadIntegers)
{
    TextWatermark mark;
    EXPECT_TRUE(Tmyrtti::SetPublishedValue(mark, QStringLiteral("fontstyle"), QStringLiteral("5")));
    EXPECT_EQ(mark.fontstyle, TFontStyles(fsBold | fsUnderline));
    // The unsigned 32-bit maximum is accepted and lands in the colour field as -1.
    EXPECT_TRUE(Tmyrtti::SetPublishedValue(mark, QStringLiteral("shadowColor"), QStringLiteral("4294967295")));
    EXPECT_EQ(mark.shadowColor, -1);
    EXPECT_TRUE(Tmyrtti::SetPublishedValue(mark, QStringLiteral("marTop"), QStringLiteral("0.5")));
    EXPECT_EQ(mark.marTop, 0.5);
    EXPECT_TRUE(Tmyrtti::SetPublishedValue(mark, QStringLiteral("Layout"), QStringLiteral("1")));
    EXPECT_EQ(mark.Layout, wm_strech);

    // A failed parse returns false and leaves the field at its default of 24. An unknown setting
    // name also returns false.
    EXPECT_FALSE(Tmyrtti::SetPublishedValue(mark, QStringLiteral("fontsize"), QStringLiteral("big")));
    EXPECT_EQ(mark.fontsize, 24);
    EXPECT_FALSE(Tmyrtti::SetPublishedValue(mark, QStringLiteral("NoSuchSetting"), QStringLiteral("1")));
}

struct KindCase {
    Kind kind;
    Value value;
    const char *text;
};

class ValueTextTest : public testing::TestWithParam<KindCase> {};

TEST_P(ValueTextTest, EveryKindWritesAndReadsItsText)
{
    const KindCase &c = GetParam();
    EXPECT_EQ(Tmyrtti::ValueText(c.kind, c.value), QString::fromLatin1(c.text));
    Value read;
    ASSERT_TRUE(Tmyrtti::ReadValueText(c.kind, QString::fromLatin1(c.text), read));
    EXPECT_TRUE(read == c.value);
}

// Floats are written with eight decimals. A string list is written as each line followed by CRLF,
// the last line included.
INSTANTIATE_TEST_SUITE_P(Kinds, ValueTextTest, testing::Values(
    KindCase{Kind::Integer, qint64(-42), "-42"},
    KindCase{Kind::Word, qint64(65535), "65535"},
    KindCase{Kind::Enumeration, qint64(8), "8"},
    KindCase{Kind::Boolean, qint64(1), "1"},
    KindCase{Kind::Char, qint64(65), "65"},
    KindCase{Kind::Set, qint64(15), "15"},
    KindCase{Kind::Int64, qint64(-9000000000LL), "-9000000000"},
    KindCase{Kind::Float, 0.25, "0.25000000"},
    KindCase{Kind::String, QStringLiteral("a <b>"), "a <b>"},
    KindCase{Kind::StringList, QStringList{"one", "two"}, "one\r\ntwo\r\n"}));

} // namespace
