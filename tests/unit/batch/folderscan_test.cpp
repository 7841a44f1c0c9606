/*
 * Tests TFolderScan, which gathers the files under a folder whose names match a list of masks.
 * Within a folder it goes through the masks in the order given. When recursion is asked for, it
 * then descends into subfolders. An optional callback given each path can stop the scan, and what
 * was already found is kept. SplitMasks turns comma-separated mask text into that list.
 */
#include "base/batch/folderscan.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Tree(const QString &name)
{
    const QString root = TestEnvironment::root() + QStringLiteral("/scan/") + name;
    // The tree is removed first, so files from an earlier run cannot show up in found().
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    return root;
}

QStringList Relative(const QString &root, const QStringList &paths)
{
    QStringList relative;
    // Cuts off the root and the slash after it, so results read as paths relative to the scanned
    // folder.
    for (const QString &path : paths)
        relative << path.mid(root.size() + 1);
    return relative;
}

} // namespace

TEST(FolderScan, MasksInOrderThenSubfoldersWhateverTheirNames)
{
    const QString root = Tree(QStringLiteral("order"));
    TestEnvironment::writeFile(root + QStringLiteral("/b.TXT"), "x");
    TestEnvironment::writeFile(root + QStringLiteral("/a.doc"), "x");
    TestEnvironment::writeFile(root + QStringLiteral("/.hidden.doc"), "x");
    TestEnvironment::writeFile(root + QStringLiteral("/skip.pdf"), "x");
    TestEnvironment::writeFile(root + QStringLiteral("/nodot/deep.RTF"), "x");
    TestEnvironment::writeFile(root + QStringLiteral("/with.dot/in.doc"), "x");
    QDir().mkpath(root + QStringLiteral("/folder.doc"));

    TFolderScan scan(SplitMasks(QStringLiteral("*.doc,*.txt,*.rtf")));
    scan.ScanFolder(root, true);
    // In the root, *.doc finds .hidden.doc before a.doc, so hidden names count. *.txt then finds
    // b.TXT whatever its case, and only then come the subfolders. folder.doc fits a mask but is a
    // folder, and skip.pdf fits none.
    EXPECT_EQ(Relative(root, scan.found()), (QStringList{".hidden.doc", "a.doc", "b.TXT", "nodot/deep.RTF", "with.dot/in.doc"}));

    TFolderScan flat(SplitMasks(QStringLiteral("*.doc,*.txt,*.rtf")));
    // A trailing slash on the root still gives results with a single separator. Without recursion
    // the subfolders are left out.
    flat.ScanFolder(root + QLatin1Char('/'), false);
    EXPECT_EQ(Relative(root, flat.found()), (QStringList{".hidden.doc", "a.doc", "b.TXT"}));
}

TEST(FolderScan, LinkedFoldersAreNotFollowedSoALoopEnds)
{
    const QString root = Tree(QStringLiteral("loop"));
    TestEnvironment::writeFile(root + QStringLiteral("/sub/x.doc"), "x");
    // sub/back points at root, forming a loop that a scan following folder links would never
    // leave.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/sub/back")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/sub/x.doc"), root + QStringLiteral("/sub/link.doc")));
    TFolderScan scan({QStringLiteral("*.doc")});
    scan.ScanFolder(root, true);
    // A link to a file is still found as a file; only linked folders are not entered.
    EXPECT_EQ(Relative(root, scan.found()), (QStringList{"sub/link.doc", "sub/x.doc"}));
}

TEST(FolderScan, StoppingKeepsWhatWasFound)
{
    const QString root = Tree(QStringLiteral("stop"));
    for (int i = 0; i < 5; ++i)
        TestEnvironment::writeFile(root + QStringLiteral("/%1.doc").arg(i), "x");
    int calls = 0;
    // The callback returns false on its second call. Two files are kept, and stopped() reports the
    // early end.
    TFolderScan scan({QStringLiteral("*.doc")}, [&calls](const QString &) { return ++calls < 2; });
    scan.ScanFolder(root, true);
    EXPECT_EQ(scan.found().size(), 2);
    EXPECT_TRUE(scan.stopped());
}

TEST(FolderScan, UnreadableOrMissingFolderFindsNothing)
{
    TFolderScan scan({QStringLiteral("*")});
    scan.ScanFolder(TestEnvironment::root() + QStringLiteral("/scan/does-not-exist"), true);
    // A missing folder and an empty path both add nothing, without failing.
    scan.ScanFolder(QString(), true);
    EXPECT_TRUE(scan.found().isEmpty());
}

TEST(FolderScan, MasksSplitAtCommasWithQuotesAndNoTrimming)
{
    // Blanks after a comma stay in the next mask, and a quoted mask may hold commas, with its
    // quotes dropped.
    EXPECT_EQ(SplitMasks(QStringLiteral("*.doc, *.txt")), (QStringList{"*.doc", " *.txt"}));
    EXPECT_EQ(SplitMasks(QStringLiteral("\"a,b*\",*.rtf")), (QStringList{"a,b*", "*.rtf"}));
}
