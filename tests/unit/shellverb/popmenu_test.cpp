/*
 * Tests the shell-verb menu that InstallPopMenu and RemovePopMenu write into the classes-root
 * hive, together with the desktop verb entry. The fixture clears both, then seeds .doc with a
 * class that leads through CurVer to a versioned class, and .rtf with a plain class. The tests
 * check that a second install changes nothing and that removal clears every verb key. They also
 * check what removal leaves on an empty hive, how the desktop entry's Exec line is quoted, and
 * that an unreadable hive is reported and left untouched.
 */
#include "base/shellverb/desktopverb.h"
#include "base/shellverb/popmenu.h"
#include "base/shellverb/regop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using platform::RegistryData;
using platform::RegistryRoot;
using platform::RegistryValue;

namespace {

// Every call returns the same hive object for the classes root, so filePath, read and modify all
// act on one file.
platform::RegistryHive &classesRoot()
{
    return platform::registryHive(RegistryRoot::ClassesRoot);
}

class PopMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deleting the file first means each test starts from the four seeded values only.
        QFile::remove(classesRoot().filePath());
        DesktopVerbEntry::remove();
        // One type with a versioned class, one with a plain class, the others unassociated.
        classesRoot().modify([](RegistryData &d) {
            d.setValue(".doc", "", RegistryValue::fromString("Word.Document"));
            // .doc names Word.Document, whose CurVer leads to Word.Document.8, so the verb is
            // expected on Word.Document.8 rather than on Word.Document.
            d.setValue("Word.Document\\CurVer", "", RegistryValue::fromString("Word.Document.8"));
            d.setValue("Word.Document.8", "", RegistryValue::fromString("Word"));
            // .rtf maps straight to rtffile, with no CurVer.
            d.setValue(".rtf", "", RegistryValue::fromString("rtffile"));
        });
    }
};

} // namespace

TEST_F(PopMenuTest, InstallingTwiceLeavesTheHiveUnchanged)
{
    EXPECT_TRUE(InstallPopMenu("/opt/orvalis/orvalis", "Convert to ePub"));
    const QByteArray first = classesRoot().read().toText();
    // The second call uses a different path and caption, and the hive text must still equal the
    // first; the command checked below still holds the first path.
    EXPECT_TRUE(InstallPopMenu("/moved/orvalis", "Other caption"));
    EXPECT_EQ(classesRoot().read().toText(), first);
    const RegistryData d = classesRoot().read();
    // The command quotes both the program path and the %1 argument.
    EXPECT_EQ(d.value("Word.Document.8\\shell\\velltessivo\\command", "")->string,
              "\"/opt/orvalis/orvalis\" \"%1\"");
    // Seeded types and unassociated types alike end up with a command key, the unassociated ones
    // under classes such as docxFile and wriFile.
    for (const char *cls : {"docxFile", "dotFile", "txtFile", "rtffile", "wriFile"})
        EXPECT_TRUE(d.keyExists(QString(cls) + "\\shell\\velltessivo\\command")) << cls;
    EXPECT_TRUE(DesktopVerbEntry::isInstalled());
}

TEST_F(PopMenuTest, RemovingTakesAwayWhatWasInstalled)
{
    EXPECT_TRUE(InstallPopMenu("/opt/orvalis/orvalis", "Convert to ePub"));
    EXPECT_TRUE(RemovePopMenu());
    const RegistryData d = classesRoot().read();
    // The verb key is gone from every class, including the versioned Word.Document.8.
    for (const char *cls : {"Word.Document.8", "docxFile", "dotFile", "txtFile", "rtffile", "wriFile"})
        EXPECT_FALSE(d.keyExists(QString(cls) + "\\shell\\velltessivo")) << cls;
    // The class names written for unassociated types stay, as in the classes root.
    EXPECT_EQ(d.value(".wri", "")->string, "wriFile");
    EXPECT_FALSE(DesktopVerbEntry::isInstalled());
}

TEST_F(PopMenuTest, RemovingWhereNothingIsAssociatedLeavesOnlyEmptyExtensionKeys)
{
    // Starts from no hive file at all, so none of the fixture's classes exist.
    QFile::remove(classesRoot().filePath());
    EXPECT_TRUE(RemovePopMenu());
    const RegistryData d = classesRoot().read();
    QStringList keys = d.subkeyNames("");
    // Sorted before comparing, so the test does not rely on the order in which subkeyNames lists
    // keys.
    keys.sort();
    // Removal still creates all six extension keys, and nothing else.
    EXPECT_EQ(keys, QStringList({".doc", ".docx", ".dot", ".rtf", ".txt", ".wri"}));
    for (const QString &key : keys) {
        EXPECT_TRUE(d.valueNames(key).isEmpty());
        EXPECT_TRUE(d.subkeyNames(key).isEmpty());
    }
}

TEST(DesktopVerb, ExecQuotesThePathSoItStaysOneArgument)
{
    EXPECT_EQ(DesktopVerbEntry::execValue("/opt/my app/orvalis"), "\"/opt/my app/orvalis\" %f");
    EXPECT_EQ(DesktopVerbEntry::execValue("/a\"b$c`d\\e%f/orvalis"), "\"/a\\\"b\\$c\\`d\\\\e%%f/orvalis\" %f");
    const QString text = QString::fromUtf8(DesktopVerbEntry::entryText("/a\\b/orvalis", "Convert to &ePub"));
    // The string escape doubles the backslash that quoting added.
    EXPECT_TRUE(text.contains("Exec=\"/a\\\\\\\\b/orvalis\" %f\n")) << text.toStdString();
    // entryText drops the & from the caption.
    EXPECT_TRUE(text.contains("Name=Convert to ePub\n"));
    EXPECT_TRUE(text.contains("MimeType=application/msword;"));
}

// A registry that cannot be read (here a folder in its file's place, which stops root too)
// is said, and left as it is: nothing is written over it.
TEST_F(PopMenuTest, ARegistryThatCannotBeReadIsSaidAndLeftAlone)
{
    const QString hive = classesRoot().filePath();
    ASSERT_TRUE(QFile::remove(hive));
    // A folder now sits at the hive file's path.
    ASSERT_TRUE(QDir().mkpath(hive));
    // Both commands go through the same checks; SCOPED_TRACE names the one that failed.
    const struct {
        const char *word;
        std::function<bool(QString *)> run;
    } words[] = {
        {"installpopmenu", [](QString *error) { return InstallPopMenu("/opt/orvalis/orvalis", "Convert", error); }},
        {"removepopmenu", [](QString *error) { return RemovePopMenu(error); }},
    };
    for (const auto &w : words) {
        SCOPED_TRACE(w.word);
        QString error;
        EXPECT_FALSE(w.run(&error));
        EXPECT_TRUE(error.contains(hive)) << error.toStdString();
        EXPECT_TRUE(error.contains("cannot be read")) << error.toStdString();
        // The path is still a folder, so nothing was written over it, and no desktop entry was
        // installed.
        EXPECT_TRUE(QFileInfo(hive).isDir());
        EXPECT_FALSE(DesktopVerbEntry::isInstalled());
    }
    // QFile::remove cannot delete a folder, so it is removed here to let later tests' SetUp start
    // clean.
    ASSERT_TRUE(QDir(hive).removeRecursively());
}
