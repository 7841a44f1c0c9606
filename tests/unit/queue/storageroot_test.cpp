#include "base/queue/storageroot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace queue;

namespace {

void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class StorageRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.filePath(QStringLiteral("root"));
        outside = m_dir.filePath(QStringLiteral("outside"));
        Touch(root + QStringLiteral("/in/a.docx"));
        Touch(outside + QStringLiteral("/secret.docx"));
        ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.docx"), root + QStringLiteral("/in/link.docx")));
        ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/away")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/in"), root + QStringLiteral("/inside")));
    }
    QTemporaryDir m_dir;
    QString root;
    QString outside;
};

} // namespace

TEST_F(StorageRootTest, DocumentsThatLeaveTheRootAreRefusedWithAReason)
{
    const StorageRoot storage(root);
    EXPECT_TRUE(storage.problem().isEmpty());
    const struct {
        const char *path;
        const char *reason;
    } refused[] = {
        {"../outside/secret.docx", "leaves the storage root"},
        {"in/../../outside/secret.docx", "leaves the storage root"},
        {"/etc/passwd", "absolute"},
        {"in/link.docx", "link out of the storage root"},
        {"away/secret.docx", "link out of the storage root"},
        {"in/missing.docx", "not in the storage root"},
        {"", "empty"},
    };
    for (const auto &c : refused) {
        QString reason;
        EXPECT_TRUE(storage.document(QString::fromUtf8(c.path), &reason).isEmpty()) << c.path;
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << c.path << " -> " << reason.toStdString();
    }
    QString reason;
    EXPECT_EQ(storage.document(QStringLiteral("in/a.docx"), &reason),
              QFileInfo(root).canonicalFilePath() + "/in/a.docx");
    // A link that stays inside is followed to where it leads.
    EXPECT_EQ(storage.document(QStringLiteral("inside/a.docx"), &reason),
              QFileInfo(root).canonicalFilePath() + "/in/a.docx");
}

TEST_F(StorageRootTest, BooksGetTheirFolderInsideTheRootAndNothingOutside)
{
    const StorageRoot storage(root);
    QString reason;
    const QString book = storage.book(QStringLiteral("out/deep/a.epub"), &reason);
    EXPECT_EQ(book, QFileInfo(root).canonicalFilePath() + "/out/deep/a.epub") << reason.toStdString();
    EXPECT_TRUE(QFileInfo(root + "/out/deep").isDir());

    for (const char *path : {"away/new/a.epub", "../outside/a.epub", "/tmp/a.epub"}) {
        EXPECT_TRUE(storage.book(QString::fromUtf8(path), &reason).isEmpty()) << path;
    }
    // Nothing was made outside through the link.
    EXPECT_FALSE(QFileInfo::exists(outside + "/new"));
    EXPECT_EQ(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"secret.docx"});
}

TEST_F(StorageRootTest, RelativePathsOnlyForWhatLiesInside)
{
    const StorageRoot storage(root);
    QString reason;
    EXPECT_EQ(storage.relativePath(root + "/in/a.docx", &reason), QStringLiteral("in/a.docx"));
    EXPECT_TRUE(storage.relativePath(outside + "/secret.docx", &reason).isEmpty());
    EXPECT_TRUE(reason.contains("not inside the storage root"));
    EXPECT_FALSE(StorageRoot(m_dir.filePath("nothing")).problem().isEmpty());
}
