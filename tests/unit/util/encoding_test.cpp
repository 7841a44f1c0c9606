/*
 * Parameterized tests of util::AnsiToWide, which decodes bytes by code-page number or by encoding
 * name. Each case carries a name that serves both as the test-name suffix and as its printed form.
 * The cases cover Latin-1, cp1252, cp1251, ISO-8859-15, UTF-8, code page 0, empty input and an
 * unknown code page. Further tests cover the name-based overload and a text long enough to cross
 * the conversion buffer.
 */
#include "base/util/encoding.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    int codePage;
    QString expected;
};

// Prints only the case name, so failure output shows no raw bytes.
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class AnsiToWideCases : public testing::TestWithParam<DecodeCase> {};

TEST_P(AnsiToWideCases, Decodes)
{
    const DecodeCase &c = GetParam();
    EXPECT_EQ(util::AnsiToWide(c.bytes, c.codePage), c.expected);
}

// The lambda turns each case's name into its test-name suffix, so names must be unique and usable
// in gtest names.
INSTANTIATE_TEST_SUITE_P(
    Encodings, AnsiToWideCases,
    testing::Values(
        DecodeCase{"latin1EAcute", QByteArray("caf\xE9"), 28591, QString::fromUtf8("café")},
        DecodeCase{"latin1ControlRangeStays", QByteArray("\x80\x9F"), 28591, QString(QChar(0x80)) + QChar(0x9F)},
        DecodeCase{"latin1Full", QByteArray("\xC4\xD6\xDC\xDF\xFF"), 28591, QString::fromUtf8("ÄÖÜßÿ")},
        DecodeCase{"cp1252EAcute", QByteArray("caf\xE9"), 1252, QString::fromUtf8("café")},
        DecodeCase{"cp1252Euro", QByteArray("\x80 5"), 1252, QString::fromUtf8("€ 5")},
        DecodeCase{"cp1252Quotes", QByteArray("\x93x\x94\x85"), 1252, QString::fromUtf8("“x”…")},
        DecodeCase{"cp1252UndefinedByte", QByteArray("a\x81z"), 1252,
                   QString("a") + QChar(QChar::ReplacementCharacter) + "z"},
        DecodeCase{"cp1251Cyrillic", QByteArray("\xCF\xF0\xE8"), 1251, QString::fromUtf8("При")},
        DecodeCase{"iso8859_15Euro", QByteArray("\xA4"), 28605, QString::fromUtf8("€")},
        DecodeCase{"utf8", QByteArray("caf\xC3\xA9 \xE2\x82\xAC"), 65001, QString::fromUtf8("café €")},
        DecodeCase{"ansiIsUtf8Here", QByteArray("\xC3\xA9"), 0, QString::fromUtf8("é")},
        DecodeCase{"emptyText", QByteArray(), 1252, QString()},
        DecodeCase{"unknownCodePage", QByteArray("abc"), 99999, QString()}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

TEST(AnsiToWide, ByEncodingName)
{
    EXPECT_EQ(util::AnsiToWide(QByteArray("\xE9\x80"), "CP1252"), QString::fromUtf8("é€"));
    EXPECT_EQ(util::AnsiToWide(QByteArray("\xE9\x80"), "ISO-8859-1"), QString(QChar(0xE9)) + QChar(0x80));
    // An unknown encoding name likewise yields empty text.
    EXPECT_EQ(util::AnsiToWide(QByteArray("abc"), "NO-SUCH-ENCODING"), QString());
}

TEST(AnsiToWide, LongTextCrossesTheConversionBuffer)
{
    // The explicit length of 2 keeps the two bytes as given; 5000 repeats give 10000 bytes, each
    // decoding to one character, so exactly 10000 characters must come out with none lost where
    // the buffer is refilled.
    const QByteArray bytes = QByteArray("\xE9\x80", 2).repeated(5000);
    const QString text = util::AnsiToWide(bytes, 1252);
    ASSERT_EQ(text.size(), 10000);
    EXPECT_EQ(text, QString::fromUtf8("é€").repeated(5000));
}

} // namespace
