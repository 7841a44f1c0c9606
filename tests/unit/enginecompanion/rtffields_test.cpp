// RTF fields that would fetch something from outside the document lose their instruction and
// show their stored result; every other byte stays.
#include "rtffields.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Wraps an instruction in a complete field group whose stored result is the word "stored", so the
// cases differ only in their instruction text.
QByteArray Field(const QByteArray &instruction)
{
    return "{\\field{\\*\\fldinst " + instruction + "}{\\fldrslt stored}}";
}

// Puts content between a header with a font table and plain text before and after, so each test
// also checks that those surrounding bytes come back unchanged.
QByteArray Document(const QByteArray &content)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\pard Before \\par " + content + "\\par After}";
}

} // namespace

// Each case writes a fetching instruction in a different way: leading spaces and switches, lower
// case, a split by an empty or skipped group, a hex escape, or a Unicode escape with one or two
// fallback characters. Each is still recognised and emptied.
TEST(RtfFields, FieldsThatFetchFromOutsideShowOnlyTheirResult)
{
    // Every case must give this same output: the field keeps its braces, its empty instruction
    // group and its stored result, and the text around it is unchanged.
    const QByteArray emptied = Document(Field(""));
    const struct {
        const char *what;
        QByteArray instruction;
    } cases[] = {
        {"a picture", "INCLUDEPICTURE \"/home/user/secret.png\" \\\\d"},
        {"a picture by URL", " INCLUDEPICTURE \"file:///home/user/secret.png\" \\\\* MERGEFORMAT "},
        {"lower case", "includepicture \"/home/user/secret.png\""},
        {"a text", "INCLUDETEXT \"/home/user/notes.docx\""},
        {"an import", "IMPORT /home/user/secret.png"},
        {"a link", "LINK Word.Document.12 \"/home/user/secret.docx\" \"\" \\\\a"},
        {"an exchange with a program", "DDEAUTO excel \"/home/user/book.xls\" A1"},
        {"split by a group", "INCLUDE{}PICTURE \"/home/user/secret.png\""},
        {"split by a group a reader skips", "INCLUDE{\\*\\unknown X}PICTURE \"/home/user/secret.png\""},
        {"a skipped group before it", "{\\*\\unknown X}INCLUDEPICTURE \"/home/user/secret.png\""},
        {"a letter escaped", "\\'49NCLUDEPICTURE \"/home/user/secret.png\""},
        {"a letter as Unicode", "\\u73?NCLUDEPICTURE \"/home/user/secret.png\""},
        {"a letter as Unicode with two stand-ins", "\\uc2\\u73??NCLUDEPICTURE \"/home/user/secret.png\""},
        {"in groups of its own", "{INCLUDEPICTURE }{\"/home/user/secret.png\"}"},
    };
    for (const auto &c : cases) {
        // All cases share one assertion, so the trace names the case that failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithoutOutsideFields(Document(Field(c.instruction))), emptied);
    }
}

// None of these fetches from outside, so each result must equal its input exactly. That includes a
// field whose URL merely contains the word include, a keyword in escaped text outside any field,
// and an empty body.
TEST(RtfFields, OtherFieldsAndTextStayByteForByte)
{
    // The number in \bin31 covers exactly the 31 bytes from the fake field's opening brace to its
    // closing brace, so only the final brace closes the picture group.
    const QByteArray documents[] = {
        Document(Field("HYPERLINK \"http://example.org/include.html\"")),
        Document(Field("PAGE \\\\* MERGEFORMAT")),
        Document("Text that mentions INCLUDEPICTURE \\{ and \\} outside any field"),
        // Raw picture bytes are not read as RTF, whatever they hold.
        Document("{\\pict\\pngblip\\bin31 {\\*\\fldinst INCLUDEPICTURE \"x\"}}"),
        Document(""),
    };
    for (const QByteArray &document : documents)
        EXPECT_EQ(WithoutOutsideFields(document), document) << document.toStdString();
}

// Only the inner field's instruction is emptied. The outer HYPERLINK instruction text, the inner
// field's braces and result, and the outer result "link" all stay in place.
TEST(RtfFields, AFieldInsideAnotherFieldsInstructionIsFoundToo)
{
    const QByteArray inner = Field("INCLUDEPICTURE \"/home/user/secret.png\"");
    const QByteArray outer = "{\\field{\\*\\fldinst HYPERLINK \"http://example.org\" " + inner + "}{\\fldrslt link}}";
    const QByteArray expected =
        "{\\field{\\*\\fldinst HYPERLINK \"http://example.org\" " + Field("") + "}{\\fldrslt link}}";
    EXPECT_EQ(WithoutOutsideFields(Document(outer)), Document(expected));
}

TEST(RtfFields, AnInstructionLeftOpenIsCutToTheEnd)
{
    // The field's groups are never closed. The output keeps everything up to and including the
    // \fldinst control word plus its space, and adds no braces.
    const QByteArray open = "{\\rtf1 Before {\\field{\\*\\fldinst INCLUDEPICTURE \"/home/user/secret.png\" and more";
    EXPECT_EQ(WithoutOutsideFields(open), QByteArray("{\\rtf1 Before {\\field{\\*\\fldinst "));
}

// A deadline of zero has expired before the reading starts, so the first call must return no value
// even though the document is valid. A mebibyte of trailing text follows the document.
TEST(RtfFields, AReadingPastItsDeadlineAnswersNothing)
{
    QBuffer buffer;
    buffer.setData(Document(Field("INCLUDEPICTURE \"/home/user/secret.png\"")) + QByteArray(1 << 20, 'x'));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ReadRtfFields(buffer, QDeadlineTimer(0)).has_value());
    // The first reading moved the buffer's position, so it is rewound first. With no deadline, the
    // same bytes then yield exactly one outside instruction.
    ASSERT_TRUE(buffer.seek(0));
    const std::optional<RtfFields> fields = ReadRtfFields(buffer);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->outsideInstructions.size(), 1);
}

// namesItsFile is set for FILENAME written with a switch, in lower case with spaces, with a
// hex-escaped first letter, or split by an empty group. Other field names, even ones starting with
// FILE, leave it unset.
TEST(RtfFields, AFileNameFieldIsToldHoweverItIsSpelled)
{
    const struct {
        QByteArray instruction;
        bool namesItsFile;
    } cases[] = {
        {"FILENAME \\\\p", true},
        {" filename ", true},
        {"\\'46ILENAME", true},
        {"FILE{}NAME", true},
        {"PAGE", false},
        {"FILESIZE", false},
    };
    for (const auto &c : cases) {
        QBuffer buffer;
        buffer.setData(Document(Field(c.instruction)));
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(ReadRtfFields(buffer)->namesItsFile, c.namesItsFile) << c.instruction.toStdString();
    }
}
