/*
 * Tests TRegOp against a private hive file in a temporary folder. The covered behaviour is
 * resolving an extension to its class through CurVer, giving unassociated types a class of their
 * own, installing, checking and removing a verb, quoting commands, and raising TRegOpError when
 * the hive cannot be opened. The fixture members depend on each other: the hive path comes from
 * dir and reg wraps hive.
 */
#include "base/shellverb/regop.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using platform::RegistryData;
using platform::RegistryHive;
using platform::RegistryRoot;
using platform::RegistryValue;

namespace {

QString defaultOf(const RegistryData &data, const QString &key)
{
    const auto value = data.value(key, QString());
    return value ? value->string : QStringLiteral("<none>");
}

class RegOpTest : public ::testing::Test {
protected:
    // The members are initialized in declaration order, so dir exists before hive uses its path
    // and hive exists before reg refers to it.
    QTemporaryDir dir;
    RegistryHive hive{dir.filePath("HKEY_CLASSES_ROOT.reg"), RegistryRoot::ClassesRoot};
    TRegOp reg{hive};

    void seed(const QString &key, const QString &value)
    {
        // An ASSERT inside a helper returns only from the helper, so a failed seed is reported but
        // the test body carries on.
        ASSERT_TRUE(hive.modify([&](RegistryData &d) { d.setValue(key, QString(), RegistryValue::fromString(value)); }));
    }
};

} // namespace

TEST_F(RegOpTest, UnassociatedWriGetsItsOwnClass)
{
    // The extension is accepted with or without its dot: "wri" here, ".wri" below.
    EXPECT_FALSE(reg.IsVerbInstalled("wri", "velltessivo"));
    EXPECT_TRUE(reg.InstallVerb("wri", "velltessivo", "\"/opt/o/orvalis\" \"%1\"", "Convert"));
    const RegistryData d = hive.read();
    EXPECT_EQ(defaultOf(d, ".wri"), "wriFile");
    EXPECT_EQ(defaultOf(d, "wriFile\\shell\\velltessivo"), "Convert");
    EXPECT_EQ(defaultOf(d, "wriFile\\shell\\velltessivo\\command"), "\"/opt/o/orvalis\" \"%1\"");
    EXPECT_TRUE(reg.IsVerbInstalled(".wri", "velltessivo"));
}

TEST_F(RegOpTest, CurVerLeadsCheckInstallAndRemovalToTheVersionedClass)
{
    // The surrounding blanks in the class name do not stop it from being found as Word.Document.
    seed(".doc", "  Word.Document  ");
    seed("Word.Document\\CurVer", "Word.Document.8");
    seed("Word.Document.8", "Word 97");
    reg.InstallVerb(".doc", "velltessivo", "cmd", "Caption");
    RegistryData d = hive.read();
    EXPECT_TRUE(d.keyExists("Word.Document.8\\shell\\velltessivo\\command"));
    // Nothing is written under the unversioned class.
    EXPECT_FALSE(d.keyExists("Word.Document\\shell"));
    EXPECT_TRUE(reg.IsVerbInstalled("doc", "velltessivo"));
    EXPECT_TRUE(reg.RemoveVerb("doc", "velltessivo"));
    d = hive.read();
    EXPECT_FALSE(d.keyExists("Word.Document.8\\shell\\velltessivo"));
    // Removal deletes only the verb key; the shell key above it stays.
    EXPECT_TRUE(d.keyExists("Word.Document.8\\shell"));
    EXPECT_FALSE(reg.IsVerbInstalled("doc", "velltessivo"));
}

TEST_F(RegOpTest, CurVerLoopEndsInsteadOfHanging)
{
    seed(".rtf", "A");
    seed("A\\CurVer", "B");
    // The chain A → B → a comes back to A (spelled a), so resolving stops at B instead of looping.
    seed("B\\CurVer", "a");
    EXPECT_EQ(TRegOp::ResolveClassName(hive.read(), "A"), "B");
}

TEST_F(RegOpTest, RemovingFromTypeWithoutClassOnlyCreatesTheExtensionKey)
{
    // There is no class to remove from, so the call returns false, yet it still creates the empty
    // .txt key and nothing else.
    EXPECT_FALSE(reg.RemoveVerb("txt", "velltessivo"));
    const RegistryData d = hive.read();
    EXPECT_TRUE(d.keyExists(".txt"));
    EXPECT_EQ(d.subkeyNames("").size(), 1);
    EXPECT_TRUE(d.valueNames(".txt").isEmpty());
}

TEST_F(RegOpTest, CheckingCreatesEmptyExtensionKey)
{
    // Even a check writes the extension key.
    EXPECT_FALSE(reg.IsVerbInstalled("dot", "velltessivo"));
    EXPECT_TRUE(hive.read().keyExists(".dot"));
}

TEST(RegOpCommand, QuotesAreAddedOnlyWhereMissing)
{
    // An unquoted command is wrapped whole, an already quoted one is left as it is, a quote
    // missing at one end is added, and empty text becomes "".
    const std::pair<QString, QString> cases[] = {
        {"a b", "\"a b\""},
        {"\"a\" \"%1\"", "\"a\" \"%1\""},
        {"\"a", "\"a\""},
        {"a\"", "\"a\""},
        {"", "\"\""},
        {"\"", "\"\""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TRegOp::QuotedCommand(in), out) << in.toStdString();
}

TEST_F(RegOpTest, UnwritableHiveRaisesTheOpenError)
{
    // The parent of this path will be a plain file, so the hive cannot be opened.
    RegistryHive blocked{dir.filePath("missing-parent-file/x.reg"), RegistryRoot::ClassesRoot};
    QFile blocker(dir.filePath("missing-parent-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would be
    blocker.close();
    TRegOp blockedReg(blocked);
    try {
        blockedReg.InstallVerb("doc", "velltessivo", "c", "x");
        FAIL() << "no error raised";
    } catch (const TRegOpError &e) {
        // The message names the extension with its leading dot, even though "doc" was passed in.
        EXPECT_TRUE(e.message().startsWith("Open registry entry error: .doc")) << e.what();
    }
}
