/*
 * Tests the Ghostscript search. The tests check how an installation is picked from a list of
 * versions and folders, and how installations are found on PATH and probed for their versions. The
 * pick is tested on folders that hold an executable gs, one without the execute bit, or none at
 * all. The discovery is tested against the installed Ghostscript and against fake scripts on PATH.
 * The last test counts how often a script is started, to show that a probed executable is asked
 * for its version only once until it is rewritten.
 */
#include "base/platform/findghostscript.h"

#include "process_testsupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace ProcessTestSupport;
using platform::GhostscriptInstallation;

namespace {

// Folders standing for installations: some hold an executable gs, some do not.
class GhostscriptWalk : public testing::Test {
protected:
    // Folders a, b and c each hold a gs script that exits 0. The empty folder holds no gs. In
    // notexec, gs has no execute bit.
    void SetUp() override
    {
        root = freshFolder("gs-walk");
        for (const char *name : {"a", "b", "c"})
            writeScript(root + "/" + name + "/gs", "exit 0");
        QDir().mkpath(root + "/empty");
        TestEnvironment::writeFile(root + "/notexec/gs", "#!/bin/sh\n");
        QFile::setPermissions(root + "/notexec/gs", QFile::ReadOwner | QFile::WriteOwner);
    }
    // Ends with a separator, the same form the pick returns.
    QString folder(const char *name) const { return root + "/" + name + "/"; }
    QString root;
};

TEST_F(GhostscriptWalk, VisitsVersionsSortedAsTextFromLastToFirst)
{
    // Versions are compared as text, so "9.10" sorts after "10.0" and b wins. The list is walked
    // from the highest version down, and the first folder with an executable gs is returned. A
    // folder without a trailing separator gets one, and of two equal versions the earlier entry
    // wins.
    const struct {
        const char *name;
        QList<GhostscriptInstallation> installed;
        QString expected;
    } cases[] = {
        {"8.54 and 9.10", {{"8.54", folder("a")}, {"9.10", folder("b")}}, folder("b")},
        {"9.10 and 8.54", {{"9.10", folder("b")}, {"8.54", folder("a")}}, folder("b")},
        {"10.0 and 9.10", {{"10.0", folder("a")}, {"9.10", folder("b")}}, folder("b")},
        {"newest has no gs", {{"8.54", folder("a")}, {"9.10", folder("empty")}}, folder("a")},
        {"newest gs not executable", {{"9.10", folder("notexec")}, {"8.54", folder("c")}}, folder("c")},
        {"folder missing", {{"9.50", root + "/gone/"}, {"9.10", folder("b")}}, folder("b")},
        {"none passes", {{"9.10", folder("empty")}, {"8.54", root + "/gone/"}}, QString()},
        {"nothing installed", {}, QString()},
        {"folder without separator", {{"9.10", root + "/c"}}, folder("c")},
        {"same version twice: first found", {{"9.10", folder("a")}, {"9.10", folder("b")}}, folder("a")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::PickGhostscriptFolder(c.installed), c.expected) << c.name;
}

// Restores PATH when a test is done with it.
class PathGuard {
public:
    // PATH is captured on construction and put back on destruction, even when an assertion ends
    // the test early.
    PathGuard() : saved(qgetenv("PATH")) {}
    ~PathGuard() { qputenv("PATH", saved); }
    QByteArray saved;
};

// Waits up to 30 s and returns the trimmed standard output. The result is empty if the program
// gave no output.
QString realGhostscriptVersion(const QString &gs)
{
    QProcess process;
    process.start(gs, {"--version"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(FindGhostscript, DiscoversTheInstalledGhostscript)
{
    // This test needs a real Ghostscript on PATH.
    const QString installed = QStandardPaths::findExecutable("gs");
    ASSERT_FALSE(installed.isEmpty()) << "Ghostscript (package ghostscript) is not installed";
    const QString version = realGhostscriptVersion(installed);
    ASSERT_FALSE(version.isEmpty());

    const QList<GhostscriptInstallation> found = platform::DiscoverGhostscript();
    // Paths are compared after canonicalization, because the installation may be found through a
    // folder that is a link, such as /bin.
    const auto real = std::find_if(found.begin(), found.end(), [&](const GhostscriptInstallation &i) {
        return QFileInfo(i.folder + "gs").canonicalFilePath() == QFileInfo(installed).canonicalFilePath();
    });
    ASSERT_NE(real, found.end());
    EXPECT_EQ(real->version, version);
    EXPECT_TRUE(real->folder.endsWith('/'));

    // Each executable counted once, even where /bin and /usr/bin are the same folder.
    QStringList canonical;
    // Duplicates that differ only in the folder they were reached through would collapse here,
    // which would make the list shorter than found.
    for (const GhostscriptInstallation &i : found)
        canonical << QFileInfo(i.folder + "gs").canonicalFilePath();
    canonical.removeDuplicates();
    EXPECT_EQ(canonical.size(), found.size());

    // Here, the pick is expected to be the same gs that is first on PATH, since the version it
    // reports must match.
    const QString folder = platform::FindGhostscript();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_EQ(realGhostscriptVersion(folder + "gs"), version);
}

TEST(FindGhostscript, NewestVersionOnPathWinsAndBrokenOnesAreLeftOut)
{
    PathGuard guard;
    const QString root = freshFolder("gs-path");
    writeScript(root + "/newer/gs", "[ \"$1\" = --version ] && echo 99.0");
    writeScript(root + "/broken/gs", "exit 1");
    writeScript(root + "/silent/gs", "exit 0");
    // On PATH: broken exits 1, silent prints no version, relative/bin is a relative entry, and
    // newer answers 99.0. The original PATH follows after those.
    qputenv("PATH", (root + "/broken:" + root + "/silent:relative/bin:" + root + "/newer:").toLocal8Bit() + guard.saved);

    const QList<GhostscriptInstallation> found = platform::DiscoverGhostscript();
    QStringList folders;
    for (const GhostscriptInstallation &i : found)
        folders << i.folder;
    EXPECT_TRUE(folders.contains(root + "/newer/"));
    EXPECT_FALSE(folders.contains(root + "/broken/"));
    EXPECT_FALSE(folders.contains(root + "/silent/"));

    // 99.0 is expected to be above any installed version, so newer is picked.
    EXPECT_EQ(platform::FindGhostscript(), root + "/newer/");
}

// Every command line looks for Ghostscript; an executable already asked is not started again
// until it is replaced.
TEST(FindGhostscript, AsksEachExecutableOnceUntilItIsReplaced)
{
    PathGuard guard;
    const QString root = freshFolder("gs-asked");
    const QString asked = root + "/asked";
    // Each run appends an x to the asked file and prints 9.50, so the number of x's is the number
    // of starts.
    writeScript(root + "/bin/gs", ("echo x >> '" + asked + "'; echo 9.50").toUtf8());
    qputenv("PATH", (root + "/bin:").toLocal8Bit() + guard.saved);
    const auto timesAsked = [&] { return TestEnvironment::readFile(asked).count('x'); };
    const auto versionFound = [&] {
        for (const GhostscriptInstallation &i : platform::DiscoverGhostscript())
            if (i.folder == root + "/bin/")
                return i.version;
        return QString();
    };

    // The second discovery gets the same version without starting the script again.
    EXPECT_EQ(versionFound(), "9.50");
    EXPECT_EQ(versionFound(), "9.50");
    EXPECT_EQ(timesAsked(), 1);

    // Rewriting the script makes discovery start it once more and pick up the new version.
    writeScript(root + "/bin/gs", ("echo x >> '" + asked + "'; echo 10.02.1").toUtf8());
    EXPECT_EQ(versionFound(), "10.02.1");
    EXPECT_EQ(timesAsked(), 2);
}

} // namespace
