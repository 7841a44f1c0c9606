/*
 * Exercises passwordscrambler's scramble and unscramble on raw bytes, and scrambleText and
 * unscrambleText on strings. The tests pin the shape of the scrambled text: whole 64-character
 * blocks of printable ASCII, with a single '$' marking padding. They also check that two scrambles
 * of one password differ while both unscramble back, and that the password cannot be read from the
 * result. Malformed input must yield an empty or partial result rather than failing.
 */
#include "base/settings/passwordscrambler.h"

#include <gtest/gtest.h>

#include <random>

using passwordscrambler::scramble;
using passwordscrambler::unscramble;

namespace {

// Builds n bytes from 1 + (i*37) % 255, so every byte lies between 1 and 255 and is never zero;
// for example i = 7 gives 1 + 259 % 255 = 5.
QByteArray bytesOfLength(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes.append(char(1 + (i * 37) % 255));
    return bytes;
}

struct LengthCase {
    int passwordBytes;
    int scrambledLength;
    int dollars;
};

class ScrambleLengthTest : public ::testing::TestWithParam<LengthCase> {};

// The table shows 48 bytes filling one 64-character block exactly, with no '$'. Any shorter
// non-empty password is padded to 64 with one '$', 49 bytes start a second block, and an empty
// password scrambles to an empty text.
TEST_P(ScrambleLengthTest, LengthIsTheNextMultipleOfSixtyFourWithOnePaddingMarkWhenPadded)
{
    const LengthCase &c = GetParam();
    const QByteArray password = bytesOfLength(c.passwordBytes);
    const QByteArray scrambled = scramble(password);
    EXPECT_EQ(scrambled.size(), c.scrambledLength);
    EXPECT_EQ(scrambled.count('$'), c.dollars);
    // Every character lies strictly between space and 127, so the text holds no blanks or control
    // characters.
    for (const char ch : scrambled)
        EXPECT_TRUE(ch > ' ' && ch < 127) << int(ch);
    EXPECT_EQ(unscramble(scrambled), password);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ScrambleLengthTest,
                         ::testing::Values(LengthCase{0, 0, 0}, LengthCase{1, 64, 1}, LengthCase{2, 64, 1},
                                           LengthCase{3, 64, 1}, LengthCase{46, 64, 1}, LengthCase{47, 64, 1},
                                           LengthCase{48, 64, 0}, LengthCase{49, 128, 1},
                                           LengthCase{95, 128, 1}, LengthCase{96, 128, 0}));

TEST(PasswordScrambler, EveryPasswordUpToFortySevenBytesBecomesSixtyFourCharacters)
{
    for (int n = 1; n <= 47; ++n)
        EXPECT_EQ(scramble(bytesOfLength(n)).size(), 64) << n;
}

TEST(PasswordScrambler, SamePasswordScrambledTwiceDiffersAndBothUnscramble)
{
    const QByteArray password = "secret";
    const QByteArray first = scramble(password);
    const QByteArray second = scramble(password);
    // The two results must differ, so the output depends on more than the password.
    EXPECT_NE(first, second);
    EXPECT_EQ(unscramble(first), password);
    EXPECT_EQ(unscramble(second), password);
}

TEST(PasswordScrambler, ScrambledFormDoesNotShowThePassword)
{
    // Letters of the alphabet could line up by chance only if no permutation were applied.
    const QByteArray password = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTU";
    // Forty-seven letters fill one block, and neither the whole password nor any four of its
    // letters in order may appear in the result.
    const QByteArray scrambled = scramble(password);
    EXPECT_FALSE(scrambled.contains(password));
    EXPECT_FALSE(scrambled.contains("ABCD"));
}

TEST(PasswordScrambler, RandomPasswordsOfEveryByteRoundTrip)
{
    // A fixed seed makes the 400 random passwords, of 0 to 150 bytes with values 1 to 255, the
    // same on every run.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(0, 150);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 400; ++round) {
        QByteArray password;
        const int n = length(random);
        for (int i = 0; i < n; ++i)
            password.append(char(byte(random)));
        const QByteArray scrambled = scramble(password);
        ASSERT_EQ(scrambled.size() % 64, 0);
        ASSERT_EQ(unscramble(scrambled), password) << "round " << round;
    }
    // Last, one password holding each byte value from 1 to 255 once.
    QByteArray everyByte;
    for (int b = 1; b <= 255; ++b)
        everyByte.append(char(b));
    EXPECT_EQ(unscramble(scramble(everyByte)), everyByte);
}

TEST(PasswordScrambler, TextPasswordsKeepTheirCharacters)
{
    // Texts with non-ASCII and CJK characters must round trip, and an empty string scrambles to an
    // empty text.
    for (const QString &password : {QString(), QStringLiteral("pässwörd"), QStringLiteral("密码 with spaces")})
        EXPECT_EQ(passwordscrambler::unscrambleText(passwordscrambler::scrambleText(password)), password);
    EXPECT_TRUE(passwordscrambler::scrambleText(QString()).isEmpty());
}

TEST(PasswordScrambler, MalformedTextsDoNotBreakUnscrambling)
{
    const QByteArray scrambled = scramble("abc");
    EXPECT_EQ(unscramble(scrambled + "xyz"), "abc"); // a short trailing block is ignored
    // Five characters make no whole block, so nothing is unscrambled; a block made only of '$'
    // yields nothing either.
    EXPECT_TRUE(unscramble("short").isEmpty());
    EXPECT_TRUE(unscramble(QByteArray(64, '$')).isEmpty());
}

} // namespace
