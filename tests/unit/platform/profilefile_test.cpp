/*
 * Tests ProfileFile, which reads and writes section and key entries of an INI-style file. Each
 * test gets a fresh temporary folder and a ProfileFile whose "sub" folder does not exist yet, so
 * the first write has to create it. The tests check defaults for missing entries, lookup that
 * ignores the case of sections and keys, and edits that keep comments, blank lines and other
 * sections. They also check that line breaks in values are flattened and where winIni() puts its
 * file.
 */
#include "base/platform/profilefile.h"

#include "platformtesthelpers.h"
#include "testenv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    // Each fixture gets its own folder under the test root: QTemporaryDir replaces the XXXXXX with
    // a unique suffix and removes the folder when the fixture is destroyed.
    QTemporaryDir m_dir{TestEnvironment::root() + "/ini-XXXXXX"};
    // Members initialise in declaration order, so m_path can use m_dir and m_file can use m_path;
    // reordering these three would build from empty values.
    QString m_path = m_dir.path() + "/sub/win.ini";
    ProfileFile m_file{m_path};
};

// The value written by several tests; its spaces, commas and trailing colon must come back
// unchanged.
const QString kVell = QStringLiteral("Vell Writer,VellWriter,VellWriter:");

} // namespace

TEST_F(ProfileFileTest, NewFileHoldsTheEntry)
{
    // Before any write the file does not exist, so the supplied default is returned.
    EXPECT_EQ(m_file.value("windows", "device", "none"), "none");
    ASSERT_TRUE(m_file.setValue("windows", "device", kVell));
    // A new file gets the section header and one entry, with CRLF line ends and the key spelled as
    // it was written.
    EXPECT_EQ(TestEnvironment::readFile(m_path), "[windows]\r\ndevice=Vell Writer,VellWriter,VellWriter:\r\n");
    // A second ProfileFile on the same path reads from disk, and both section and key are matched
    // without case.
    EXPECT_EQ(ProfileFile(m_path).value("WINDOWS", "Device"), kVell);
    EXPECT_EQ(m_file.value("windows", "missing", "dflt"), "dflt");
    // A missing key and a missing section both fall back to the default.
    EXPECT_EQ(m_file.value("other", "device", "dflt"), "dflt");
}

TEST_F(ProfileFileTest, ChangesOnlyTheEntryAndKeepsTheRest)
{
    // A comment line, a mixed-case section, an empty value, spaces around '=' and a same-named key
    // in a later section.
    TestEnvironment::writeFile(m_path, "; printers\r\n"
                                       "[Windows]\r\n"
                                       "load=\r\n"
                                       "Device = Old Printer,winspool,Ne00:\r\n"
                                       "\r\n"
                                       "[devices]\r\n"
                                       "device=not this one\r\n");
    // Spaces around '=' are dropped on reading, and "windows" matches "[Windows]".
    EXPECT_EQ(m_file.value("windows", "device"), "Old Printer,winspool,Ne00:");
    // The existing line is rewritten in place as "device=", losing its old spacing and spelling.
    ASSERT_TRUE(m_file.setValue("windows", "device", kVell));
    // A new key in an existing section goes after that section's last entry, before its blank
    // line.
    ASSERT_TRUE(m_file.setValue("windows", "spooler", "yes"));
    // A new section is appended at the end after a blank line; an empty value is written as
    // "LPT1:=".
    ASSERT_TRUE(m_file.setValue("ports", "LPT1:", ""));
    EXPECT_EQ(TestEnvironment::readFile(m_path), "; printers\r\n"
                                                 "[Windows]\r\n"
                                                 "load=\r\n"
                                                 "device=Vell Writer,VellWriter,VellWriter:\r\n"
                                                 "spooler=yes\r\n"
                                                 "\r\n"
                                                 "[devices]\r\n"
                                                 "device=not this one\r\n"
                                                 "\r\n"
                                                 "[ports]\r\n"
                                                 "LPT1:=\r\n");
    // The same key in "[devices]" was left alone.
    EXPECT_EQ(m_file.value("devices", "device"), "not this one");
}

TEST_F(ProfileFileTest, LineBreaksCannotSmuggleInEntries)
{
    // CR and LF kept as they are would start new lines that read as a section header and a second
    // entry.
    ASSERT_TRUE(m_file.setValue("windows", "device", "a\r\n[windows]\ndevice=b"));
    // Each break character becomes one space: "\r\n" gives two spaces, the lone "\n" one.
    EXPECT_EQ(m_file.value("windows", "device"), "a  [windows] device=b");
}

// Read as the language file is read: a byte-order mark, blanks around names and values, a
// note after a section's name, a section written twice.
TEST_F(ProfileFileTest, ReadsTheFileAsTheLanguageFileIsRead)
{
    TestEnvironment::writeFile(m_path,
                               "\xEF\xBB\xBF[windows] ; printers\r\n"
                               "  Device =  Vell Writer,VellWriter,VellWriter:  \r\n"
                               "[other]\r\n"
                               "[WINDOWS]\r\n"
                               "spooler=yes\r\n");
    // The blanks around the value go, and the note after "]" does not stop the header matching.
    EXPECT_EQ(m_file.value("windows", "device"), kVell);
    // A section written twice is read as one: "spooler" comes from the second, upper-case block.
    EXPECT_EQ(m_file.value("windows", "spooler"), "yes");
    // Only the matched "device" line is rewritten; the byte-order mark goes, while the header's
    // note and both headers keep their text.
    ASSERT_TRUE(m_file.setValue("Windows", "device", "x"));
    EXPECT_EQ(TestEnvironment::readFile(m_path),
              "[windows] ; printers\r\n"
              "device=x\r\n"
              "[other]\r\n"
              "[WINDOWS]\r\n"
              "spooler=yes\r\n");
}

TEST(ProfileFile, WinIniLivesInTheConfigFolder)
{
    PlatformTest::ScopedEnv config("XDG_CONFIG_HOME", "/some/where");
    // winIni() takes its folder from XDG_CONFIG_HOME and adds "Korvena/win.ini"; ScopedEnv sets
    // the variable so the expected path is known.
    EXPECT_EQ(ProfileFile::winIni().filePath(), "/some/where/Korvena/win.ini");
}
