/*
 * Tests that the watermark list store keeps a list file it could not fully read. The first save
 * after a failed load copies the old bytes to a separate path before writing the list, and reports
 * that copy once. Each test writes a list file into a temporary folder, loads it through the store
 * into an owned list, then saves and checks what the folder holds. A missing or readable file is
 * overwritten in place, with no copy left beside it.
 */
#include "watermarktesthelpers.h"

#include "testenv.h"
#include "base/watermark/textwatermark.h"
#include "base/watermark/watermarkliststore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

using TestEnvironment::readFile;

// Lists only plain files, sorted by name, so a test can count the saved list and any set-aside
// copy.
QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

TEST(WatermarkListStore, AFileThatFailedToLoadIsSetAsideBeforeTheFirstSave)
{
    QTemporaryDir dir;
    // The second entry has a non-numeric Opacity, so the load fails while two entries still
    // arrive; writing only those back would drop the original text.
    const QString path = writeListFile(dir, "Default.wm",
                                       "<TextWM Name=\"Good\"/><TextWM Name=\"Bad\"><Opacity>x</Opacity></TextWM>"
                                       "<TextWM Name=\"Lost if overwritten\"/>");
    const QByteArray original = readFile(path);

    WatermarkListStore store(path);
    OwnedWatermarkList owned;
    EXPECT_FALSE(store.Load(owned.list));
    EXPECT_TRUE(store.LoadFailed());
    EXPECT_EQ(owned.list.Count(), 2);
    // No notice is due yet, because the copy is made only by the first save.
    EXPECT_FALSE(store.TakeSetAsideNotice());

    ASSERT_TRUE(store.Save(owned.list));
    EXPECT_FALSE(store.LoadFailed());
    ASSERT_FALSE(store.SetAsidePath().isEmpty());
    EXPECT_NE(store.SetAsidePath(), path);
    EXPECT_EQ(readFile(store.SetAsidePath()), original);
    EXPECT_TRUE(store.TakeSetAsideNotice());
    EXPECT_FALSE(store.TakeSetAsideNotice()); // told once

    // The new file holds what was read; the next save simply replaces it.
    OwnedWatermarkList reread;
    EXPECT_TRUE(reread.list.LoadFromFile(path));
    EXPECT_EQ(reread.list.Count(), 2);
    // The first save cleared the failed-load flag, so this save overwrites the file without a
    // second copy; only the list and the one set-aside copy remain.
    ASSERT_TRUE(store.Save(owned.list));
    EXPECT_FALSE(store.TakeSetAsideNotice());
    EXPECT_EQ(filesIn(dir).size(), 2);
}

TEST(WatermarkListStore, AFileThatIsNotXmlIsKeptToo)
{
    QTemporaryDir dir;
    // Cut-off XML that no parser can finish, written without the helper's WaterMarks frame.
    const QString path = TestEnvironment::writeFile(dir.filePath(QStringLiteral("Default.wm")), "<WaterMarks><TextWM");
    WatermarkListStore store(path);
    OwnedWatermarkList owned;
    EXPECT_FALSE(store.Load(owned.list));
    owned.add(QStringLiteral("New"), WatermarkKind::Text);
    ASSERT_TRUE(store.Save(owned.list));
    EXPECT_EQ(readFile(store.SetAsidePath()), QByteArray("<WaterMarks><TextWM"));
    EXPECT_TRUE(store.TakeSetAsideNotice());
}

TEST(WatermarkListStore, AGoodOrMissingFileIsSimplyReplaced)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Default.wm"));
    WatermarkListStore store(missing);
    OwnedWatermarkList owned;
    // A missing file loads nothing but does not count as a failed load, so the save later makes no
    // copy.
    EXPECT_FALSE(store.Load(owned.list));
    EXPECT_FALSE(store.LoadFailed());
    owned.add(QStringLiteral("First"), WatermarkKind::Text);
    ASSERT_TRUE(store.Save(owned.list));

    WatermarkListStore again(missing);
    OwnedWatermarkList read;
    EXPECT_TRUE(again.Load(read.list));
    ASSERT_TRUE(again.Save(read.list));
    // A store whose load succeeded never sets a file aside, and the folder ends up holding only
    // the list.
    EXPECT_TRUE(again.SetAsidePath().isEmpty());
    EXPECT_FALSE(again.TakeSetAsideNotice());
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("Default.wm")});
}

} // namespace
