/*
 * Turns a password into printable text and back. scramble packs the bytes into 6-bit groups,
 * writes each group as one Alphabet character, and pads the result to a multiple of 64 characters
 * with PaddingMark followed by random alphabet characters. It then reorders each 64-character
 * block by Permutation. unscramble undoes the reordering and decodes groups until it meets a
 * character outside the alphabet. The compile-time checks make sure Permutation maps each position
 * exactly once and that PaddingMark cannot decode as a group.
 */
#include "base/settings/passwordscrambler.h"

#include <QRandomGenerator>

#include <array>

namespace passwordscrambler {

namespace {

constexpr int BlockSize = 64;
constexpr char PaddingMark = '$';

// Constants of the stored format; changing either makes every stored password unreadable.
constexpr std::array<char, 64> Alphabet = {
    'C', 'h', 'W', 'S', '#', 'e', '{', 'm', 'Z', 'X', '<', 'F', 'u', '%', 'i', '~',
    '@', 'L', '1', 'f', '9', 's', '3', ',', '?', 'O', 'w', '2', 'G', 'J', 'l', '6',
    'v', 'b', '&', '4', 'B', 'j', 'I', '5', 'o', 'y', 'r', 'Y', 'q', 'K', '+', '^',
    '-', '7', '=', '}', '>', ':', 'N', ']', '8', 'n', '*', 'A', '_', '!', '.', 'E',
};

// Character j of a scrambled block is character Permutation[j] of the unpermuted block.
constexpr std::array<int, BlockSize> Permutation = {
    6,  7,  25, 43, 58, 48, 53, 41, 27, 30, 45, 51, 35, 62, 60, 63,
    40, 13, 32, 12, 2,  21, 36, 37, 44, 42, 17, 34, 23, 1,  19, 38,
    33, 11, 26, 31, 10, 14, 18, 4,  3,  24, 59, 28, 22, 20, 15, 5,
    8,  57, 54, 56, 29, 46, 39, 0,  61, 50, 49, 52, 55, 16, 47, 9,
};

constexpr std::array<int, 256> makeReverseAlphabet()
{
    std::array<int, 256> reverse{};
    for (int &r : reverse)
        r = -1;
    for (int i = 0; i < int(Alphabet.size()); ++i)
        reverse[static_cast<unsigned char>(Alphabet[std::size_t(i)])] = i;
    return reverse;
}

constexpr std::array<int, 256> ReverseAlphabet = makeReverseAlphabet();

constexpr bool isPermutation()
{
    std::array<bool, BlockSize> seen{};
    for (int p : Permutation) {
        if (p < 0 || p >= BlockSize || seen[std::size_t(p)])
            return false;
        seen[std::size_t(p)] = true;
    }
    return true;
}

static_assert(isPermutation());
static_assert(ReverseAlphabet[static_cast<unsigned char>(PaddingMark)] < 0);

} // namespace

QByteArray scramble(const QByteArray &password)
{
    QByteArray encoded;
    // (n * 8 + 5) / 6 rounds 8n/6 up. Four bytes are 32 bits and need 6 characters, and up to one
    // more block covers the padding.
    encoded.reserve((password.size() * 8 + 5) / 6 + BlockSize);
    quint32 bits = 0;
    int bitCount = 0;
    for (const char byte : password) {
        // At most 13 bits are ever pending (5 left over plus 8), and only the low bitCount bits
        // are read, so the bits that shift out of the top do no harm.
        bits = (bits << 8) | static_cast<unsigned char>(byte);
        bitCount += 8;
        while (bitCount >= 6) {
            bitCount -= 6;
            encoded.append(Alphabet[(bits >> bitCount) & 0x3F]);
        }
    }
    if (bitCount > 0)
        encoded.append(Alphabet[(bits << (6 - bitCount)) & 0x3F]);

    // Padding is added only when needed. A 48-byte password makes exactly 64 characters and gets
    // no mark, and an empty one gives an empty result. The random fill makes the output differ
    // between calls for the same password.
    if (encoded.size() % BlockSize != 0) {
        encoded.append(PaddingMark);
        QRandomGenerator *random = QRandomGenerator::system();
        while (encoded.size() % BlockSize != 0)
            encoded.append(Alphabet[random->bounded(int(Alphabet.size()))]);
    }

    QByteArray scrambled(encoded.size(), '\0');
    for (qsizetype block = 0; block < encoded.size(); block += BlockSize)
        for (int j = 0; j < BlockSize; ++j)
            scrambled[block + j] = encoded[block + Permutation[std::size_t(j)]];
    return scrambled;
}

QByteArray unscramble(const QByteArray &scrambled)
{
    // Trailing characters that do not fill a whole block are dropped.
    const qsizetype whole = scrambled.size() - scrambled.size() % BlockSize;
    QByteArray encoded(whole, '\0');
    for (qsizetype block = 0; block < whole; block += BlockSize)
        for (int j = 0; j < BlockSize; ++j)
            encoded[block + Permutation[std::size_t(j)]] = scrambled[block + j];

    QByteArray password;
    quint32 bits = 0;
    int bitCount = 0;
    for (const char c : encoded) {
        const int group = ReverseAlphabet[static_cast<unsigned char>(c)];
        // Decoding ends at the padding mark, so the random characters after it are never read.
        if (group < 0)
            break;
        bits = (bits << 6) | quint32(group);
        bitCount += 6;
        // A byte is emitted for every 8 bits gathered. The fewer than 8 zero bits left at the end
        // come from the final group's fill and are dropped.
        if (bitCount >= 8) {
            bitCount -= 8;
            password.append(char((bits >> bitCount) & 0xFF));
        }
    }
    return password;
}

QString scrambleText(const QString &password)
{
    // Every alphabet character and the padding mark are ASCII, so the Latin-1 conversion keeps the
    // bytes as they are.
    return QString::fromLatin1(scramble(password.toUtf8()));
}

QString unscrambleText(const QString &scrambled)
{
    return QString::fromUtf8(unscramble(scrambled.toLatin1()));
}

} // namespace passwordscrambler
