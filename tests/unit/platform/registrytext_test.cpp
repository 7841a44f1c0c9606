/*
 * Tests the text form of RegistryData. toText() writes registry-editor text for one root, and
 * parse() reads text strictly, refusing damaged text as a whole. parseKeepingWhatParses() keeps
 * every line it can and reports each dropped line with its number, text, key, value name and
 * reason. Round trips through reparsed() check that awkward names, strings, DWORDs and binaries
 * come back exactly, while fixed expected texts pin down the written layout, hex wrapping and the
 * hand-written variants the reader accepts.
 */
#include "base/platform/registrydata.h"

#include "registrytestsupport.h"

#include <gtest/gtest.h>

using namespace platform;
using RegistryTest::reparsed;

namespace {

// Byte values 0 to 255 once each and in order, so a binary holding every possible byte can be
// checked.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

} // namespace

TEST(RegistryText, EveryTypeAndAwkwardTextSurvivesTheTextForm)
{
    // A key name with ']', '=', '[' and spaces must still be written and read back as one key.
    const QString key = QStringLiteral("Software\\Korvena\\Tessivo\\Odd]Key = [x]");
    // Quotes, backslashes, line breaks, non-ASCII text, an empty name for the default value, both
    // DWORD extremes and an empty binary.
    const std::vector<std::pair<QString, RegistryValue>> cases = {
        {"Quote\"d", RegistryValue::fromString("say \"hi\"")},
        {"Back\\slash", RegistryValue::fromString("C:\\$VELL\\tmp\\")},
        {"Lines", RegistryValue::fromString("one\r\ntwo\nthree\r")},
        {"Grüße ✓", RegistryValue::fromString("日本語 – ünïcödé")},
        {"a=b]c[", RegistryValue::fromString("=]\"[")},
        {"Trailing backslash", RegistryValue::fromString("\\")},
        {"Empty", RegistryValue::fromString("")},
        {"", RegistryValue::fromString("the default value")},
        {"Zero", RegistryValue::fromDword(0)},
        {"Max", RegistryValue::fromDword(0xffffffffu)},
        {"Sixty", RegistryValue::fromDword(60)},
        {"NoBytes", RegistryValue::fromBinary({})},
        {"CrLfA", RegistryValue::fromBinary("\r\nA")},
        {"AllBytes", RegistryValue::fromBinary(allBytes())},
    };
    RegistryData data;
    for (const auto &[name, value] : cases)
        data.setValue(key, name, value);
    // An empty key path puts the value on the root key itself.
    data.setValue(QString(), QStringLiteral("Language"), RegistryValue::fromString("English.lng"));

    const RegistryData back = reparsed(data);
    for (const auto &[name, value] : cases) {
        const auto read = back.value(key, name);
        ASSERT_TRUE(read.has_value()) << name.toStdString();
        EXPECT_EQ(*read, value) << name.toStdString();
    }
    // Exactly one name per case: none lost and none merged.
    EXPECT_EQ(back.valueNames(key).size(), qsizetype(cases.size()));
    EXPECT_EQ(back.value(QString(), "Language"), RegistryValue::fromString("English.lng"));
    // Writing the reparsed data gives the same text, so the form is stable.
    EXPECT_EQ(back.toText(), data.toText());
}

TEST(RegistryText, WritesTheRegistryEditorFormat)
{
    RegistryData data;
    data.setValue("Software\\Korvena\\Tessivo\\Setting", "hTimeout", RegistryValue::fromDword(60));
    data.setValue("Software\\Korvena\\Tessivo\\Setting", "Name", RegistryValue::fromString("a\\b\"c"));
    data.setValue("Software\\Korvena\\Tessivo\\Setting", "Blob", RegistryValue::fromBinary("\r\nA"));
    data.setValue("Software\\Korvena\\Tessivo\\Setting", "", RegistryValue::fromString("d"));
    data.createKey("Software\\Korvena\\Empty");

    // Each key is written with every parent, even those with no values, and each is followed by a
    // blank line. "@" comes first, then names sorted ignoring case (Blob, hTimeout, Name), not in
    // insertion order. DWORD 60 is written as eight lower-case hex digits, 0000003c; binary is
    // comma-separated lower-case hex; backslash and quote are escaped with a backslash.
    EXPECT_EQ(data.toText(),
              QByteArray("Windows Registry Editor Version 5.00\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Korvena]\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Korvena\\Empty]\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Korvena\\Tessivo]\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Korvena\\Tessivo\\Setting]\r\n"
                         "@=\"d\"\r\n"
                         "\"Blob\"=hex:0d,0a,41\r\n"
                         "\"hTimeout\"=dword:0000003c\r\n"
                         "\"Name\"=\"a\\\\b\\\"c\"\r\n"
                         "\r\n"));

    RegistryData classes(RegistryRoot::ClassesRoot);
    classes.setValue(".doc", "", RegistryValue::fromString("Word.Document.8"));
    // Data for ClassesRoot writes HKEY_CLASSES_ROOT in its headers.
    EXPECT_TRUE(classes.toText().contains("\r\n[HKEY_CLASSES_ROOT\\.doc]\r\n@=\"Word.Document.8\"\r\n"));
}

TEST(RegistryText, LongBinaryIsWrappedLikeTheEditorAndReadBack)
{
    RegistryData data;
    data.setValue("K", "AllBytes", RegistryValue::fromBinary(allBytes()));
    const QByteArray text = data.toText();
    // Splitting on '\n' leaves each '\r' in place, so 81 allows 80 characters of text.
    for (const QByteArray &line : text.split('\n'))
        EXPECT_LE(line.size(), 81) << line.toStdString();
    // A wrapped line ends in ",\" and the next line starts with two spaces.
    EXPECT_TRUE(text.contains(",\\\r\n  "));
    // The reader joins the continuation lines back into one binary.
    EXPECT_EQ(reparsed(data).value("K", "AllBytes")->binary, allBytes());
}

TEST(RegistryText, ReadsHandWrittenEditorText)
{
    // A BOM, LF line ends, a comment, spacing, upper-case hex and a hand-wrapped list.
    const QByteArray text = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
                            "\n"
                            "; exported\n"
                            "[HKEY_CURRENT_USER\\Software\\Korvena\\Drives]\n"
                            "\"C\"=\"/home/u/C\"\n"
                            "  \"Count\"=dword:0000000A  \n"
                            "\"Data\"=hex:01,02,\\\n"
                            "    03,FF\n"
                            "[hkey_current_user\\SOFTWARE\\korvena\\drives]\n"
                            "@=\"merged\"\n";
    RegistryData data;
    QString error;
    ASSERT_TRUE(data.parse(text, &error)) << error.toStdString();
    EXPECT_EQ(data.value("Software\\Korvena\\Drives", "C"), RegistryValue::fromString("/home/u/C"));
    // Upper-case hex "0000000A" reads as 10; blanks around the line and the case of the value name
    // do not matter.
    EXPECT_EQ(data.value("Software\\Korvena\\Drives", "count"), RegistryValue::fromDword(10));
    // The four-space continuation after ",\" joins the list.
    EXPECT_EQ(data.value("Software\\Korvena\\Drives", "Data"), RegistryValue::fromBinary("\x01\x02\x03\xff"));
    // A second header for the same key in other casing adds to that key.
    EXPECT_EQ(data.value("Software\\Korvena\\Drives", ""), RegistryValue::fromString("merged"));
    // Only one "Drives" subkey, in the first spelling.
    EXPECT_EQ(data.subkeyNames("Software\\Korvena"), QStringList{"Drives"});
}

TEST(RegistryText, RefusesDamagedText)
{
    const QByteArray header = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n";
    // Each case holds one fault, and any one of them must make parse fail as a whole.
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"empty file", ""},
        {"binary garbage", QByteArray("\x00\x01\x02garbage\xff", 12)},
        {"other header", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n"},
        {"value before any key", "Windows Registry Editor Version 5.00\r\n\"a\"=\"b\"\r\n"},
        {"key of another root", "Windows Registry Editor Version 5.00\r\n[HKEY_CLASSES_ROOT\\K]\r\n"},
        {"key deletion", "Windows Registry Editor Version 5.00\r\n[-HKEY_CURRENT_USER\\K]\r\n"},
        {"unterminated key", "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\K\r\n"},
        {"unterminated string", header + "\"a\"=\"b\r\n"},
        {"unknown escape", header + "\"a\"=\"\\t\"\r\n"},
        {"text after string", header + "\"a\"=\"b\"c\r\n"},
        {"missing equals", header + "\"a\" \"b\"\r\n"},
        {"bad dword", header + "\"a\"=dword:xyz\r\n"},
        {"long dword", header + "\"a\"=dword:123456789\r\n"},
        {"bad hex", header + "\"a\"=hex:0g\r\n"},
        {"empty hex item", header + "\"a\"=hex:01,,02\r\n"},
        {"unterminated hex", header + "\"a\"=hex:01,\\\r\n"},
        {"other value type", header + "\"a\"=hex(2):41,00\r\n"},
        {"value deletion", header + "\"a\"=-\r\n"},
        {"stray line", header + "hello\r\n"},
    };
    for (const auto &[what, text] : cases) {
        RegistryData data;
        // A value set before parsing shows that a failed parse leaves the data empty, neither kept
        // as it was nor half-filled.
        data.setValue("Before", "x", RegistryValue::fromDword(1));
        QString error;
        EXPECT_FALSE(data.parse(text, &error)) << what;
        EXPECT_FALSE(error.isEmpty()) << what;
        EXPECT_TRUE(data.isEmpty()) << what;
    }
}

// One damaged text with the values that must survive and the dropped lines expected, in order.
struct DamagedTextCase {
    const char *what;
    QByteArray text;
    QStringList kept;         // "key|value" pairs that must survive
    QList<int> droppedLines;  // the lines listed as dropped
    QStringList droppedNames; // the value names they would have set
};

TEST(RegistryText, KeepsEveryLineThatParsesAndListsTheOthers)
{
    const QByteArray header = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::vector<DamagedTextCase> cases = {
        {"a value line without '='",
         header + "[HKEY_CURRENT_USER\\S]\r\n\"hTimeout\"=dword:0000003c\r\n\"hBookmarkLevel\" dword:3\r\n\"hJpegQ\"=dword:00000050\r\n",
         {"S|hTimeout", "S|hJpegQ"}, {5}, {"hBookmarkLevel"}},
        {"a damaged key line takes only the values below it",
         header + "[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"1\"\r\n[HKEY_CURRENT_USER\\B\r\n\"b\"=\"2\"\r\n[HKEY_CURRENT_USER\\C]\r\n\"c\"=\"3\"\r\n",
         {"A|a", "C|c"}, {5, 6}, {"", "b"}},
        {"a bad hex list with its continuation",
         header + "[HKEY_CURRENT_USER\\K]\r\n\"bin\"=hex:01,0g,\\\r\n  02,03\r\n\"next\"=dword:00000001\r\n",
         {"K|next"}, {4}, {"bin"}},
        {"a lost header line",
         "[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"kept\"\r\n\"b\"=dword:xyz\r\n",
         {"K|a"}, {1, 3}, {"", "b"}},
        {"stray text between values",
         header + "[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"1\"\r\nhello\r\n\"b\"=\"2\"\r\n",
         {"K|a", "K|b"}, {5}, {""}},
    };
    for (const DamagedTextCase &c : cases) {
        SCOPED_TRACE(c.what);
        RegistryData data;
        QList<RegistryLineError> dropped;
        // Unlike parse, this never refuses the text as a whole; it fills the data with what parsed
        // and lists the rest in dropped.
        data.parseKeepingWhatParses(c.text, dropped);
        for (const QString &pair : c.kept) {
            const QStringList parts = pair.split('|');
            EXPECT_TRUE(data.value(parts[0], parts[1]).has_value()) << pair.toStdString();
        }
        QList<int> lines;
        QStringList names;
        for (const RegistryLineError &e : dropped) {
            lines << e.line;
            names << e.valueName;
            // Every dropped line carries a reason.
            EXPECT_FALSE(e.reason.isEmpty());
        }
        EXPECT_EQ(lines, c.droppedLines);
        EXPECT_EQ(names, c.droppedNames);
        // Whatever was kept is a whole hive again.
        RegistryData again;
        // Whatever was kept writes out as text that the strict parse accepts.
        EXPECT_TRUE(again.parse(data.toText()));

        // The strict reading refuses the same text.
        RegistryData strict;
        EXPECT_FALSE(strict.parse(c.text));
    }
}

TEST(RegistryText, DroppedLineCarriesItsTextAndKey)
{
    RegistryData data;
    QList<RegistryLineError> dropped;
    data.parseKeepingWhatParses("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\K]\r\n"
                                "\"hBookmarkLevel\" dword:3\r\n",
                                dropped);
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0].line, 4);
    // The text is stored without its line ending.
    EXPECT_EQ(dropped[0].text, "\"hBookmarkLevel\" dword:3");
    // The key the line sat under, without the root prefix.
    EXPECT_EQ(dropped[0].key, "Software\\K");
    EXPECT_EQ(dropped[0].reason, "missing '='");
    // The key line itself parsed, so the key exists even though its only value was dropped.
    EXPECT_TRUE(data.keyExists("Software\\K"));
}
