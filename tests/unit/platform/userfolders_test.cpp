/*
 * Tests UserFolders. config and data follow the XDG variables. temp and runtime hand out a folder
 * only if it is a real directory owned by the effective user with mode 0700. temp prefers
 * TMPDIR/orvalis-<uid> and creates it private; when that path exists but is untrusted, temp uses
 * an orvalis folder under XDG_CACHE_HOME, closing it to 0700 or returning empty if it is a
 * symlink. runtime uses XDG_RUNTIME_DIR only when it is private, and otherwise the same per-user
 * temp path. TempFolderTest points TMPDIR at a fresh folder and precomputes that expected path.
 */
#include "base/platform/userfolders.h"

#include "platformtesthelpers.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using PlatformTest::ScopedEnv;

namespace {

struct stat statOf(const QString &path)
{
    struct stat st {};
    // lstat sees a symlink as itself rather than its target, which is what makes S_ISDIR reject
    // links in expectPrivate.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

class TempFolderTest : public ::testing::Test {
protected:
    QTemporaryDir m_base{TestEnvironment::root() + "/tmpdir-XXXXXX"};
    ScopedEnv m_tmpdir{"TMPDIR", m_base.path()};
    QString m_wanted = m_base.path() + "/orvalis-" + QString::number(::geteuid());

    // A usable answer: a real folder of ours, closed to everybody else.
    void expectPrivate(const QString &folder)
    {
        ASSERT_FALSE(folder.isEmpty());
        const struct stat st = statOf(folder);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder.toStdString();
        EXPECT_EQ(st.st_uid, ::geteuid());
        // Only the permission bits are compared, and they must be exactly 0700: all owner bits and
        // no group or other bit.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
};

} // namespace

TEST(UserFolders, FollowTheXdgVariables)
{
    QTemporaryDir dir(TestEnvironment::root() + "/xdg-XXXXXX");
    {
        ScopedEnv config("XDG_CONFIG_HOME", dir.path() + "/c/");
        ScopedEnv data("XDG_DATA_HOME", dir.path() + "/d");
        // config appends its own folder name, and the trailing slash in the variable still yields
        // a single separator; data returns its base unchanged.
        EXPECT_EQ(UserFolders::config(), dir.path() + "/c/Korvena");
        EXPECT_EQ(UserFolders::data(), dir.path() + "/d");
    }
    // Unset or relative variables count as absent, as the XDG rules say.
    ScopedEnv home("HOME", dir.path() + "/home");
    // An empty value counts as unset.
    ScopedEnv config("XDG_CONFIG_HOME", QString());
    ScopedEnv data("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(UserFolders::config(), dir.path() + "/home/.config/Korvena");
    EXPECT_EQ(UserFolders::data(), dir.path() + "/home/.local/share");
}

TEST_F(TempFolderTest, IsCreatedPrivateUnderTmpdir)
{
    const QString folder = UserFolders::temp();
    EXPECT_EQ(folder, m_wanted);
    expectPrivate(folder);
    // A second call returns the folder the first one made.
    EXPECT_EQ(UserFolders::temp(), folder);
}

TEST_F(TempFolderTest, RefusesAFolderItCannotTrust)
{
    struct Case {
        const char *what;
        std::function<bool(const char *wanted)> prepare; // false when it cannot be set up
        // Cases that need chown to give a folder to another uid run only as root.
        bool needsRoot = false;
    };
    QTemporaryDir elsewhere(TestEnvironment::root() + "/elsewhere-XXXXXX");
    ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700);
    const QByteArray elsewherePath = QFile::encodeName(elsewhere.path());
    const std::vector<Case> cases = {
        {"symlink to a private folder", [&](const char *w) { return ::symlink(elsewherePath.constData(), w) == 0; }},
        {"open to others", [](const char *w) { return ::mkdir(w, 0700) == 0 && ::chmod(w, 0777) == 0; }},
        {"open to the group", [](const char *w) { return ::mkdir(w, 0700) == 0 && ::chmod(w, 0750) == 0; }},
        {"a plain file", [](const char *w) { return !TestEnvironment::writeFile(QFile::decodeName(w), "x").isEmpty(); }},
        {"another user's folder", [](const char *w) { return ::mkdir(w, 0700) == 0 && ::chown(w, 65534, 65534) == 0; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue; // only root can give a folder away
        // Each case gets fresh TMPDIR and cache folders, so one case's leftovers cannot satisfy
        // the next.
        QTemporaryDir base(TestEnvironment::root() + "/tmpdir-XXXXXX");
        ScopedEnv tmpdir("TMPDIR", base.path());
        QTemporaryDir cache(TestEnvironment::root() + "/cache-XXXXXX");
        ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path());
        m_wanted = base.path() + "/orvalis-" + QString::number(::geteuid());
        ASSERT_TRUE(c.prepare(QFile::encodeName(m_wanted).constData()));
        const QString folder = UserFolders::temp();
        // The user's own stand-in, the same for every run: one lock and one engine socket.
        EXPECT_EQ(folder, cache.path() + "/orvalis");
        expectPrivate(folder);
        EXPECT_EQ(UserFolders::temp(), folder);
        // Exactly one entry, the prepared untrusted path, so no other folder was created beside
        // it.
        EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1)
            << "nothing new beside the untrusted folder";
        // Nothing was created through the symlink inside its target.
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    }
}

// The stand-in is the user's own: one the user left open is closed, one that is not a folder
// of the user's is never used.
TEST_F(TempFolderTest, TheStandInIsClosedOrRefused)
{
    ASSERT_EQ(::mkdir(QFile::encodeName(m_wanted).constData(), 0777), 0);
    // chmod after mkdir, because the umask may strip bits from the mode mkdir is given.
    ASSERT_EQ(::chmod(QFile::encodeName(m_wanted).constData(), 0777), 0);
    QTemporaryDir cache(TestEnvironment::root() + "/cache-XXXXXX");
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path());
    const QString standIn = cache.path() + "/orvalis";
    // Created 0755; temp must close it to 0700 before handing it out, which expectPrivate checks.
    ASSERT_EQ(::mkdir(QFile::encodeName(standIn).constData(), 0755), 0);
    EXPECT_EQ(UserFolders::temp(), standIn);
    expectPrivate(standIn);

    QTemporaryDir elsewhere(TestEnvironment::root() + "/elsewhere-XXXXXX");
    ASSERT_TRUE(QDir(standIn).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), standIn));
    // A symlink in the fallback place is not followed; temp returns an empty string.
    EXPECT_EQ(UserFolders::temp(), QString());
}

TEST_F(TempFolderTest, RuntimeFolderIsXdgRuntimeDirWhenPrivate)
{
    QTemporaryDir runtime(TestEnvironment::root() + "/runtime-XXXXXX");
    ScopedEnv variable("XDG_RUNTIME_DIR", runtime.path());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    // At 0700 the variable's folder is used as is.
    EXPECT_EQ(UserFolders::runtime(), runtime.path());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0755);
    // At 0755 it is refused and the per-user temp path is used instead.
    EXPECT_EQ(UserFolders::runtime(), m_wanted);
    ScopedEnv unset("XDG_RUNTIME_DIR", QString());
    EXPECT_EQ(UserFolders::runtime(), m_wanted);
}

TEST(UserFolders, MakePrivatePathCreatesEveryMissingLevelClosed)
{
    QTemporaryDir dir(TestEnvironment::root() + "/mk-XXXXXX");
    // Every missing level is created, not just the last one.
    ASSERT_TRUE(UserFolders::makePrivatePath(dir.path() + "/a/b/c"));
    for (const char *sub : {"/a", "/a/b", "/a/b/c"})
        EXPECT_EQ(statOf(dir.path() + sub).st_mode & 0777, 0700u) << sub;
    TestEnvironment::writeFile(dir.path() + "/file", "x");
    // A plain file in the middle of the path makes the call fail.
    EXPECT_FALSE(UserFolders::makePrivatePath(dir.path() + "/file/sub"));
}

// The printer lets the printing system's backend search the runtime folder through an access
// list, whose mask shows as the group's search bit: the folder stays the user's private one.
// A group that may read it makes it untrusted.
TEST(RuntimeFolder, AFolderTheGroupMayOnlySearchStaysPrivate)
{
    // Mode and whether runtime accepts it: group search alone (0710) is allowed, while group read
    // (0750) or any bit for others (0701) is refused.
    const std::pair<mode_t, bool> cases[] = {{0700, true}, {0710, true}, {0750, false}, {0701, false}};
    for (const auto &[mode, trusted] : cases) {
        QTemporaryDir runtime(TestEnvironment::root() + "/runtime-XXXXXX");
        ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), mode), 0);
        ScopedEnv variable("XDG_RUNTIME_DIR", runtime.path());
        EXPECT_EQ(UserFolders::runtime() == runtime.path(), trusted) << std::oct << mode;
    }
}
