/*
 * Tests the atomic file writer under both durabilities by driving it through a parameterized
 * fixture that writes into a fresh temporary folder per test. Each test checks what readers see
 * afterwards: the content, the permission bits, the error text and any files left beside the
 * target. Failures are provoked in three ways: a missing folder, a folder that cannot be written,
 * and a full disk. The last two need root and a private mount namespace, and are skipped where
 * that is not available.
 */
#include "base/platform/atomicfile.h"

#include "fulldisk.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::Durability;
using platform::FileAccess;

namespace {

// Returns only the permission bits of the file. If stat fails, st stays zeroed, so the result is
// 0.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// Lasting and transient writes differ only in their syncs: readers and failures see the same.
class AtomicFileTest : public ::testing::TestWithParam<Durability> {
protected:
    // Every write in the suite goes through here, so the fixture's parameter decides the
    // durability and each test runs once as Lasting and once as Transient.
    bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr,
               FileAccess access = FileAccess::OwnerOnly) const
    {
        return platform::writeFileAtomically(path, bytes, error, access, GetParam());
    }

    // A folder per test under the test root, so permission changes and leftover checks cannot see
    // other tests' files.
    QTemporaryDir m_dir{TestEnvironment::root() + "/atomic-XXXXXX"};
    QString m_path = m_dir.path() + "/file.txt";
};

} // namespace

// The name lambda turns each parameter into a readable suffix for the test names.
INSTANTIATE_TEST_SUITE_P(Durabilities, AtomicFileTest, ::testing::Values(Durability::Lasting, Durability::Transient),
                         [](const auto &info) { return info.param == Durability::Lasting ? "Lasting" : "Transient"; });

// Settings and exchange files are the user's alone whatever mode they were found with;
// files the user handles keep theirs, and new ones get what the umask allows.
TEST_P(AtomicFileTest, ModeFollowsTheAccessAskedFor)
{
    struct Case {
        FileAccess access;
        int before; // -1: no file yet
        mode_t after;
    };
    // The umask is fixed at 022 so that a new Usual file comes out as 0644. The previous mask is
    // returned here and put back after the loop.
    const mode_t mask = ::umask(022);
    for (const Case c : {Case{FileAccess::OwnerOnly, -1, 0600}, Case{FileAccess::OwnerOnly, 0644, 0600},
                         Case{FileAccess::Usual, -1, 0644}, Case{FileAccess::Usual, 0640, 0640}}) {
        SCOPED_TRACE(testing::Message() << "access " << int(c.access) << " before " << c.before);
        // Each case starts from its own state: either no file, or an "old" file with the given
        // mode.
        QFile::remove(m_path);
        if (c.before >= 0) {
            TestEnvironment::writeFile(m_path, "old");
            ::chmod(QFile::encodeName(m_path).constData(), mode_t(c.before));
        }
        QString error;
        ASSERT_TRUE(write(m_path, "new\r\n", &error, c.access)) << error.toStdString();
        EXPECT_EQ(TestEnvironment::readFile(m_path), QByteArray("new\r\n"));
        EXPECT_EQ(modeOf(m_path), c.after);
    }
    ::umask(mask);
    // Once all four writes are done, the folder holds only the target. Hidden and System entries
    // are listed too, so a leftover temporary file would be counted.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"file.txt"});
}

TEST_P(AtomicFileTest, MissingFolderIsAFailureUnlessAskedToMakeIt)
{
    const QString path = m_dir.path() + "/no/such/folder/file.txt";
    QString error;
    EXPECT_FALSE(write(path, "new", &error));
    EXPECT_TRUE(error.startsWith("cannot write " + path + ": ")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/no"));
    ASSERT_TRUE(platform::writeFileInFolder(path, "new", &error, FileAccess::OwnerOnly, GetParam()))
        << error.toStdString();
    EXPECT_EQ(TestEnvironment::readFile(path), QByteArray("new"));
}

TEST_P(AtomicFileTest, FailureKeepsTheOldContentAndSaysWhy)
{
    TestEnvironment::writeFile(m_path, "old");
    // The report is "written" or the error text, then "|", then what the file holds afterwards.
    // For example, "cannot write /x/file.txt: reason|old".
    const auto save = [this] {
        QString error;
        const bool written = write(m_path, "new", &error);
        return (written ? QByteArray("written") : error.toUtf8()) + "|" + TestEnvironment::readFile(m_path);
    };
    QByteArray report;
    // Root ignores folder write permissions, so taking away the write bit would not make the save
    // fail.
    if (::geteuid() == 0) {
        // Root writes into a read-only folder: the folder is a read-only mount instead.
        bool skipped = false;
        report = OnAReadOnlyFolder(m_dir.path(), save, &skipped);
        if (skipped)
            GTEST_SKIP() << "no private mount namespace here";
    } else {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0500);
        // The folder is mode 0500 here, so nothing new can be created in it. It goes back to 0700
        // afterwards so the temporary folder can be removed.
        report = save();
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    }
    // Splitting on "|" must give exactly two parts, the error text and the content read back.
    const QList<QByteArray> parts = report.split('|');
    ASSERT_EQ(parts.size(), 2) << report.toStdString();
    EXPECT_TRUE(parts[0].startsWith(("cannot write " + m_path + ": ").toUtf8())) << report.toStdString();
    EXPECT_EQ(parts[1], QByteArray("old"));
    EXPECT_EQ(TestEnvironment::readFile(m_path), QByteArray("old"));
}

// A full disk fails the save and leaves the old content, never an empty file in its place.
TEST_P(AtomicFileTest, AFullDiskKeepsTheOldContent)
{
    // Without root there is no small disk of its own to fill, so the test cannot run.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small disk of its own needs a private mount namespace (root)";
    bool skipped = false;
    const QString folder = m_dir.path();
    const QByteArray report = OnASmallDisk(
        folder,
        [&, this] {
            const QString path = folder + "/settings.reg";
            TestEnvironment::writeFile(path, "old");
            FillDisk(folder);
            QString error;
            const bool written = write(path, QByteArray(100, 'n'), &error);
            // Any file named after the target with a suffix counts as a leftover. When there are
            // none, the joined list is empty and the report ends in "|old|".
            const QStringList leftovers = QDir(folder).entryList({"settings.reg.*"}, QDir::Files | QDir::Hidden);
            return (written ? QByteArray("written") : error.toUtf8()) + "|" + TestEnvironment::readFile(path) + "|"
                + leftovers.join(',').toUtf8();
        },
        &skipped);
    if (skipped)
        GTEST_SKIP() << "no private mount namespace here";
    // A save that fails only partly would not start with the error prefix here.
    EXPECT_TRUE(report.startsWith("cannot write ")) << report.toStdString();
    // Nothing half written is left beside it.
    EXPECT_TRUE(report.endsWith("|old|")) << report.toStdString();
}
