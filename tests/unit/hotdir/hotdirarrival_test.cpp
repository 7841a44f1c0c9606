/*
 * Checks which monitor records and which files on disk become queued documents, and how
 * HotdirQueue orders and settles them. Filename rules and folder scans are table-driven. The queue
 * tests pass millisecond clock values to arrive, bringSettledFirst and nextSettling, and replace
 * the queue's look function with a table of sizes. This lets settling be traced number by number
 * without sleeping or touching disk, except where files are deliberately written.
 */
#include "base/hotdir/directorymonitor.h"
#include "base/hotdir/hotdirarrival.h"
#include "base/hotdir/hotdirqueue.h"

#include "testenv.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A "~$" prefix marks a temp name, and so does any name of at most one character, empty included.
// A bare "~" prefix, a "$~" prefix or two letters do not.
TEST(IsWordTempFile, LockFilesAndOneLetterNames)
{
    struct Case {
        const char *name;
        bool temp;
    } cases[] = {
        {"~$report.docx", true}, {"~$", true},         {"a", true},           {"", true},
        {"ab", false},           {"~report.doc", false}, {"$~x.doc", false}, {"report.docx", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsWordTempFile(QString::fromUtf8(c.name)), c.temp) << c.name;
}

// A path comes only from Added, Modified and RenamedNew records whose extension is one of the
// listed document types in any letter case. Temp names are refused even inside a subfolder, so the
// check is made on the last part of the name. "x" is refused as a one-letter name.
TEST(HotdirArrivalPath, OnlyDocumentsThatArrived)
{
    const QString dir = QStringLiteral("/Data/In");
    struct Case {
        int action;
        const char *name;
        const char *path; // empty: not queued
    } cases[] = {
        {DirectoryAdded, "report.docx", "/Data/In/report.docx"},
        {DirectoryModified, "Old.DOC", "/Data/In/Old.DOC"},
        {DirectoryRenamedNew, "sub/Notes.Txt", "/Data/In/sub/Notes.Txt"},
        {DirectoryAdded, "letter.wri", "/Data/In/letter.wri"},
        {DirectoryAdded, "form.dot", "/Data/In/form.dot"},
        {DirectoryAdded, "memo.rtf", "/Data/In/memo.rtf"},
        {DirectoryRemoved, "report.docx", ""},
        {DirectoryRenamedOld, "report.docx", ""},
        {DirectoryOverflow, "", ""},
        {DirectoryAdded, "report.pdf", ""},
        {DirectoryAdded, "report.docx.part", ""},
        {DirectoryAdded, "~$report.docx", ""},
        {DirectoryAdded, "sub/~$report.docx", ""},
        {DirectoryAdded, "x", ""},
        {DirectoryAdded, "noextension", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HotdirArrivalPath(dir, c.action, QString::fromUtf8(c.name)), QString::fromUtf8(c.path))
            << c.action << " " << c.name;
    // The folder is trimmed and its trailing slash dropped before joining: " /Data/In/ " plus
    // "a.doc" gives "/Data/In/a.doc".
    EXPECT_EQ(HotdirArrivalPath(QStringLiteral(" /Data/In/ "), DirectoryAdded, QStringLiteral("a.doc")),
              QStringLiteral("/Data/In/a.doc"));
}

// Output is inside input when it equals input or lies below it by whole folder names. "/d/inbox"
// is not inside "/d/in", a trailing slash on input is ignored, letter case matters, and input
// appearing later in the output path does not count.
TEST(OutputInsideInput, ContainmentByWholeFolders)
{
    struct Case {
        const char *in;
        const char *out;
        bool inside;
    } cases[] = {
        {"/d/in", "/d/in/out", true},  {"/d/in/", "/d/in", true},     {"/d/in", "/d/in/a/b", true},
        {"/d/in", "/d/inbox", false},  {"/d/in", "/d/out", false},    {"/d/in/out", "/d/in", false},
        {"/d/In", "/d/in/out", false}, {"/d/in", "/x/d/in/y", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutputInsideInput(QString::fromUtf8(c.in), QString::fromUtf8(c.out)), c.inside) << c.in << " " << c.out;
}

TEST(HotdirScanFolder, FindsQueueableDocumentsOldestFirst)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString older = TestEnvironment::writeFile(root + QStringLiteral("/b.docx"), "b");
    const QString newer = TestEnvironment::writeFile(root + QStringLiteral("/a.doc"), "a");
    const QString deep = TestEnvironment::writeFile(root + QStringLiteral("/sub/c.rtf"), "c");
    TestEnvironment::writeFile(root + QStringLiteral("/~$b.docx"), "lock");
    TestEnvironment::writeFile(root + QStringLiteral("/pic.pdf"), "pdf");
    const QDateTime now = QDateTime::currentDateTime();
    // Modification times of 30, 20 and 10 seconds ago make b.docx older than a.doc, so time order
    // differs from name order.
    for (const auto &[path, age] : {std::pair{older, 30}, std::pair{newer, 20}, std::pair{deep, 10}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
    }
    // The lock file and the PDF are left out. The subfolder file appears only in a recursive scan,
    // and a trailing slash on the folder is accepted.
    EXPECT_EQ(HotdirScanFolder(root, false), (QStringList{older, newer}));
    EXPECT_EQ(HotdirScanFolder(root + QLatin1Char('/'), true), (QStringList{older, newer, deep}));
}

// An empty queue answers first() with an empty string and ignores removeFirst. append keeps
// duplicates, so a.doc can wait twice.
TEST(HotdirQueue, OldestFirstWithRepeats)
{
    HotdirQueue queue;
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.first(), QString());
    queue.removeFirst();
    queue.append(QStringLiteral("/in/a.doc"));
    queue.append(QStringLiteral("/in/b.doc"));
    queue.append(QStringLiteral("/in/a.doc"));
    EXPECT_EQ(queue.size(), 3);
    EXPECT_EQ(queue.first(), QStringLiteral("/in/a.doc"));
    queue.removeFirst();
    EXPECT_EQ(queue.paths(), (QStringList{QStringLiteral("/in/b.doc"), QStringLiteral("/in/a.doc")}));
}

TEST(HotdirQueue, ADocumentWaitsOnceAndIsTakenOnlyOnceSettled)
{
    const QString a = QStringLiteral("/in/a.txt");
    const QString b = QStringLiteral("/in/b.txt");
    constexpr qint64 settling = 1000;
    HotdirQueue queue;
    EXPECT_TRUE(queue.arrive(a, 0));
    EXPECT_TRUE(queue.arrive(b, 100));
    // Trace: a settles at 1500 and b at 1100.
    EXPECT_FALSE(queue.arrive(a, 500)); // closed again: its settling starts again, no second entry
    EXPECT_EQ(queue.paths(), (QStringList{a, b}));
    // Nothing has settled at 1099. At 1100 b is moved ahead of a.
    EXPECT_FALSE(queue.bringSettledFirst(1099, settling));
    // b settles first and goes first; a keeps waiting.
    ASSERT_TRUE(queue.bringSettledFirst(1100, settling));
    EXPECT_EQ(queue.paths(), (QStringList{b, a}));
    queue.markFirstTaken();
    // A close of the document under conversion queues its next version; nothing else is
    // taken meanwhile.
    EXPECT_TRUE(queue.arrive(b, 1200));
    EXPECT_FALSE(queue.arrive(a, 1300));
    EXPECT_EQ(queue.paths(), (QStringList{b, a, b}));
    // Even at 5000, when everything waiting has settled, nothing moves while the first entry is
    // taken.
    EXPECT_FALSE(queue.bringSettledFirst(5000, settling));
    queue.removeFirst();
    // After removal, b (closed at 1200) is settled at 2250 and goes ahead of a, which settles at
    // 2300.
    ASSERT_TRUE(queue.bringSettledFirst(2250, settling));
    EXPECT_EQ(queue.paths(), (QStringList{b, a}));
    ASSERT_TRUE(queue.bringSettledFirst(2300, settling));
    EXPECT_EQ(queue.first(), b);
}

// Every waiting document settles on its own clock at once; a write a look finds (no close
// told of it) starts its settling again.
TEST(HotdirQueue, DocumentsSettleTogetherAndAWriteFoundByALookStartsAgain)
{
    constexpr qint64 settling = 1000;
    const QString a = QStringLiteral("/in/a.txt");
    const QString b = QStringLiteral("/in/b.txt");
    const QString c = QStringLiteral("/in/c.txt");
    const QString d = QStringLiteral("/in/d.txt");
    QHash<QString, qint64> sizes{{a, 10}, {b, 10}, {c, 10}, {d, 10}}; // what a look finds
    HotdirQueue queue;
    queue.look = [&sizes](const QString &path) {
        HotdirSourceIdentity seen;
        seen.size = sizes.value(path);
        return std::optional<HotdirSourceIdentity>(seen);
    };
    auto takeAndFinish = [&queue] {
        queue.markFirstTaken();
        queue.removeFirst();
    };
    queue.arrive(a, 0);
    queue.arrive(b, 10);
    queue.arrive(c, 20);
    // The earliest settling is a's: arrival at 0 plus 1000.
    EXPECT_EQ(queue.nextSettling(20, settling), 1000);
    sizes[c] = 20; // still written, through a descriptor held open
    // This look finds c changed, so c's settling restarts at 500 and becomes 1500. a's 1000 is
    // still the earliest.
    EXPECT_FALSE(queue.bringSettledFirst(500, settling));
    EXPECT_EQ(queue.nextSettling(500, settling), 1000);

    // a and b settled together: each goes as soon as the one before is done, in arrival order.
    ASSERT_TRUE(queue.bringSettledFirst(1010, settling));
    EXPECT_EQ(queue.first(), a);
    // lastSeen keeps what the look found, here the unchanged size of 10.
    EXPECT_EQ(queue.lastSeen(a)->size, 10);
    takeAndFinish();
    ASSERT_TRUE(queue.bringSettledFirst(1011, settling));
    EXPECT_EQ(queue.first(), b);
    takeAndFinish();
    // c settles a quiet second after the look that found it changed.
    EXPECT_FALSE(queue.bringSettledFirst(1499, settling));
    EXPECT_EQ(queue.nextSettling(1499, settling), 1500);
    ASSERT_TRUE(queue.bringSettledFirst(1500, settling));
    EXPECT_EQ(queue.first(), c);
    EXPECT_EQ(queue.lastSeen(c)->size, 20);
    takeAndFinish();

    // Queued without a close (a folder read again): looked at now, settled a second later.
    queue.append(d);
    // A path queued with append has never been looked at, so a look is due at once (2000). That
    // look sets its settling to 3000.
    EXPECT_EQ(queue.nextSettling(2000, settling), 2000);
    EXPECT_FALSE(queue.bringSettledFirst(2000, settling));
    EXPECT_EQ(queue.nextSettling(2000, settling), 3000);
    ASSERT_TRUE(queue.bringSettledFirst(3000, settling));
    takeAndFinish();
    // An empty queue has no next settling.
    EXPECT_EQ(queue.nextSettling(3000, settling), std::nullopt);
}

TEST(HotdirQueue, ReadingAgainAddsOnlyWhatIsNeitherQueuedNorHandled)
{
    QTemporaryDir dir;
    const QString handled = TestEnvironment::writeFile(dir.path() + QStringLiteral("/done.doc"), "1");
    const QString changed = TestEnvironment::writeFile(dir.path() + QStringLiteral("/changed.doc"), "1");
    const QString waiting = TestEnvironment::writeFile(dir.path() + QStringLiteral("/waiting.doc"), "1");
    const QString fresh = TestEnvironment::writeFile(dir.path() + QStringLiteral("/fresh.doc"), "1");
    HotdirQueue queue;
    queue.append(waiting);
    // done.doc is recorded with its current modification time, changed.doc with one a minute
    // earlier, so only changed.doc counts as modified since it was handled.
    queue.recordHandled(handled, QFileInfo(handled).lastModified());
    queue.recordHandled(changed, QFileInfo(changed).lastModified().addSecs(-60));

    // waiting.doc is already queued and done.doc is handled and unchanged. Only changed.doc and
    // fresh.doc are added, in the order given, and the call returns 2.
    EXPECT_EQ(queue.appendMissing({handled, changed, waiting, fresh}), 2);
    EXPECT_EQ(queue.paths(), (QStringList{waiting, changed, fresh}));
}

} // namespace
