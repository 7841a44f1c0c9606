/*
 * Fuzzes the watermark list reader. The shipped starting list and a list holding every watermark
 * kind with changed values are each damaged at random, 1500 times in all, from a fixed seed. Every
 * damaged file must either load or be rejected without crashing or hanging. Any file that loads
 * must save and load again with the same number of entries.
 */
#include "watermarktesthelpers.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

// Damaged list files: whatever a broken disk, an editor or a half-finished copy leaves, the
// reader must neither crash nor hang, and what it accepts must write back and read again.
namespace {

QByteArray fullList()
{
    QTemporaryDir dir;
    OwnedWatermarkList owned;
    // Each kind gets its own seed value, counting up from 1.
    int seed = 0;
    for (int kind : {WatermarkKind::Text, WatermarkKind::Image, WatermarkKind::Shape,
                     WatermarkKind::PdfPage, WatermarkKind::Live})
        setEveryValueAwayFromDefault(*owned.add(QStringLiteral("Entry %1").arg(kind), kind)->Settings(), ++seed);
    const QString path = dir.filePath(QStringLiteral("full.wm"));
    EXPECT_TRUE(owned.list.SaveToFile(path));
    return TestEnvironment::readFile(path);
}

QByteArray mutate(const QByteArray &source, QRandomGenerator &random)
{
    // List-like characters and words, so that replacements and insertions resemble markup rather
    // than only random bytes.
    static const QByteArray markup("<>/&;\"'=!?[]-# \r\nWaterMarksTextWM0123456789.");
    QByteArray bytes = source;
    // One to eight edits per file. The loop stops early once a removal or truncation has emptied
    // the bytes, because an empty array has no position to pick.
    const int edits = 1 + int(random.bounded(8));
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
        const qsizetype at = random.bounded(int(bytes.size()));
        // The six kinds of damage are: overwrite a byte with any value, overwrite it with a markup
        // character, delete up to 40 bytes, insert one markup character, copy up to 200 bytes from
        // elsewhere to here, or cut the file off here.
        switch (random.bounded(6)) {
        case 0: bytes[at] = char(random.bounded(256)); break;
        case 1: bytes[at] = markup[random.bounded(int(markup.size()))]; break;
        case 2: bytes.remove(at, 1 + random.bounded(40)); break;
        case 3: bytes.insert(at, markup[random.bounded(int(markup.size()))]); break;
        case 4: {
            const qsizetype from = random.bounded(int(bytes.size()));
            bytes.insert(at, bytes.mid(from, 1 + random.bounded(200)));
            break;
        }
        default: bytes.truncate(at); break;
        }
    }
    return bytes;
}

TEST(ListFileMutation, DamagedFilesNeitherCrashNorHang)
{
    const QList<QByteArray> sources = {
        TestEnvironment::readFile(QStringLiteral(ORVALIS_SOURCE_DIR "/data/Default.wm")), fullList()};
    ASSERT_FALSE(sources[0].isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mutated.wm"));
    const QString rewritten = dir.filePath(QStringLiteral("rewritten.wm"));
    QRandomGenerator random(20240611);
    int accepted = 0;
    int rejected = 0;
    for (int round = 0; round < 1500; ++round) {
        // Rounds alternate between the two sources by parity.
        TestEnvironment::writeFile(path, mutate(sources[round % sources.size()], random));
        OwnedWatermarkList owned;
        const bool loaded = owned.list.LoadFromFile(path);
        (loaded ? accepted : rejected)++;
        if (!loaded)
            continue;
        // What was accepted survives a round trip through our own writer.
        ASSERT_TRUE(owned.list.SaveToFile(rewritten));
        OwnedWatermarkList again;
        ASSERT_TRUE(again.list.LoadFromFile(rewritten)) << "round " << round;
        ASSERT_EQ(again.list.Count(), owned.list.Count()) << "round " << round;
    }
    // Both outcomes were exercised.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
}

} // namespace
