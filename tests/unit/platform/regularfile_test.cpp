/*
 * Checks that OpenRegularFile opens only a regular file and fails at once on a FIFO, a device
 * link, a folder or a missing path, and that RegularFileProblem gives the same reason for the same
 * path. Each case builds its entry in a fresh temporary folder, then compares the result, the
 * file's open state, and its contents or reason text.
 */
#include "base/platform/regularfile.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using platform::OpenRegularFile;
using platform::RegularFileProblem;

TEST(RegularFile, OnlyARegularFileIsOpenedAndNothingElseIsWaitedFor)
{
    QTemporaryDir dir(TestEnvironment::root() + "/regular-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *what;
        std::function<bool(const QString &)> make;
        const char *reason; // after the path; empty when the file opens
    } cases[] = {
        {"a regular file", [](const QString &p) { return !TestEnvironment::writeFile(p, "text").isEmpty(); }, ""},
        {"a FIFO without a writer", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         " is not a regular file"},
        {"a device", [](const QString &p) { return QFile::link("/dev/zero", p); }, " is not a regular file"},
        {"a folder", [](const QString &p) { return QDir().mkdir(p); }, " is not a regular file"},
        {"nothing", [](const QString &) { return true; }, " cannot be read: No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The description becomes the file name, so "a FIFO without a writer" gives
        // a-FIFO-without-a-writer.docx inside the temporary folder.
        const QString path = dir.filePath(QString::fromLatin1(c.what).replace(' ', '-') + ".docx");
        ASSERT_TRUE(c.make(path));
        QFile file(path);
        QString reason;
        // For the FIFO with no writer, an open that waited for one would hang here, so returning
        // at all is part of the check.
        const bool opened = OpenRegularFile(file, &reason);
        // A case expects success exactly when its reason is empty, so only the regular file must
        // open.
        EXPECT_EQ(opened, *c.reason == '\0');
        EXPECT_EQ(file.isOpen(), opened);
        if (opened) {
            EXPECT_EQ(file.readAll(), "text");
            EXPECT_TRUE(RegularFileProblem(path).isEmpty());
        } else {
            EXPECT_EQ(reason, path + QString::fromLatin1(c.reason));
            EXPECT_EQ(RegularFileProblem(path), reason);
        }
    }
}
