/*
 * Checks that StreamToBase64 gives exactly standard Base64 on one line for many lengths, and that
 * Base64ToStream reverses it even after line breaks are inserted by hand. The input bytes come
 * from a generator seeded by the size, so every run uses the same data.
 */
#include "base/watermark/base64stream.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

QByteArray sampleBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(4711 + size);
    for (char &b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

TEST(Base64Stream, EncodesStandardBase64OnOneLineForEveryLength)
{
    // Around the 45-byte step: the steps must join without padding or breaks inside.
    for (int size : {0, 1, 2, 3, 44, 45, 46, 89, 90, 91, 1000}) {
        const QByteArray bytes = sampleBytes(size);
        const QString text = StreamToBase64(bytes);
        EXPECT_EQ(text, QString::fromLatin1(bytes.toBase64())) << size;
        EXPECT_FALSE(text.contains(u'\n')) << size;
        // Only the final group of four characters may hold '=' padding. qMax keeps the cut length
        // at zero for encodings shorter than four characters.
        EXPECT_FALSE(text.left(qMax<qsizetype>(0, text.size() - 4)).contains(u'=')) << size;
        EXPECT_EQ(Base64ToStream(text), bytes) << size;
    }
}

TEST(Base64Stream, FortyFiveBytesMakeSixtyCharacters)
{
    // 45 bytes are 15 groups of three, and each group becomes 4 characters, giving 15 × 4 = 60.
    EXPECT_EQ(StreamToBase64(sampleBytes(45)).size(), 60);
    EXPECT_EQ(StreamToBase64(sampleBytes(90)).size(), 120);
    EXPECT_EQ(StreamToBase64(QByteArray("Man")), QStringLiteral("TWFu"));
}

TEST(Base64Stream, DecoderSkipsLineBreaksOfHandEditedFiles)
{
    const QByteArray bytes = sampleBytes(100);
    QString text = StreamToBase64(bytes);
    text.insert(60, QStringLiteral("\r\n"));
    EXPECT_EQ(Base64ToStream(text), bytes);
}

} // namespace
