// Names up to the longest a file may have convert: the converter's unfinished book beside the
// book never needs a longer name than the book's own.
#include "commandlinesupport.h"
#include "testworld.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(LongNames, ABookWhoseNameFitsIsMade)
{
    TestWorld world;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString accent = QString::fromUtf8("\u00e9"); // 2 bytes
    const struct {
        const char *what;
        QString stem; // of the document (.txt) and of the book (.epub)
    } cases[] = {
        {"a 238-byte document name", QString(234, 'm')},
        {"a 250-byte document name", QString(246, 'n')},
        {"a 255-byte book name of two-byte characters", accent.repeated(125)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString document = folder.filePath(c.stem + ".txt");
        const QString book = folder.filePath(c.stem + ".epub");
        ASSERT_TRUE(QFile::copy(CorpusPath("textract/txt/raw_text.txt"), document));
        const platform::RunResult run = RunOrvalis(document, book, world.environment());
        EXPECT_EQ(run.exitCode, 8) << run.errors.toStdString();
        EXPECT_TRUE(QFile::exists(book));
    }
    EXPECT_EQ(QDir(folder.path()).entryList({"*.epub"}, QDir::Files | QDir::Hidden).size(), 3);
}
