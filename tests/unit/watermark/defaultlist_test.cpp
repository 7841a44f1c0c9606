#include "watermarktesthelpers.h"

#include "testenv.h"
#include "base/watermark/imagewatermark.h"
#include "base/watermark/textwatermark.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

// The starting list in the sources and its copy beside the program.
class StartingList : public testing::TestWithParam<const char *> {};

TEST_P(StartingList, HoldsOneTextAndOneImageWatermark)
{
    OwnedWatermarkList owned;
    ASSERT_TRUE(owned.list.LoadFromFile(QString::fromUtf8(GetParam())));
    EXPECT_EQ(owned.list.Version, QStringLiteral("1.1"));
    ASSERT_EQ(owned.list.Count(), 2);

    const TWaterMark &text = *owned.list.Items(0);
    EXPECT_EQ(text.Kind, WatermarkKind::Text);
    EXPECT_FALSE(text.Name.isEmpty());
    EXPECT_FALSE(text.TextWM->Text.isEmpty());
    EXPECT_EQ(text.TextWM->MarkGuid.size(), 38);

    const TWaterMark &image = *owned.list.Items(1);
    EXPECT_EQ(image.Kind, WatermarkKind::Image);
    EXPECT_FALSE(image.Name.isEmpty());
    EXPECT_NE(image.ImageWM->MarkGuid, text.TextWM->MarkGuid);
    const QByteArray bytes = image.ImageWM->ImageBytes();
    EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    // The first chunk is the header with the picture's width and height.
    ASSERT_GE(bytes.size(), 24);
    EXPECT_EQ(bytes.mid(12, 4), QByteArray("IHDR"));
    EXPECT_GT(qFromBigEndian<quint32>(bytes.constData() + 16), 0u);
    EXPECT_GT(qFromBigEndian<quint32>(bytes.constData() + 20), 0u);

    // It is written exactly as the program writes lists.
    QTemporaryDir dir;
    const QString again = dir.filePath(QStringLiteral("again.wm"));
    ASSERT_TRUE(owned.list.SaveToFile(again));
    EXPECT_EQ(TestEnvironment::readFile(again), TestEnvironment::readFile(QString::fromUtf8(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Copies, StartingList,
                         testing::Values(ORVALIS_SOURCE_DIR "/data/Default.wm", ORVALIS_PROGRAM_DIR "/Default.wm"));

} // namespace
