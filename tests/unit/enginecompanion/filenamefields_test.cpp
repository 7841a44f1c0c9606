// File-name fields show the user's document name, never the engine's copy's path.
#include "filenamefields.h"

#include <QList>

#include <gtest/gtest.h>

// Each text:file-name element becomes plain text, whatever its display attribute or content: the
// user's document name, escaped for XML. Only display "name" drops the extension, giving "My
// &lt;Notes&gt; &amp; more". "path", "full", "name-and-extension" and an empty field all show the
// full name without folders.
TEST(FileNameFields, EveryFileNameFieldShowsTheUsersDocumentName)
{
    const QString document = "/home/user/My <Notes> & more.docx";
    const struct {
        QByteArray field;
        QByteArray shown;
    } cases[] = {
        {"<text:file-name text:display=\"full\">/tmp/engine/document-1/My &lt;Notes&gt; &amp; more.docx</text:file-name>",
         "My &lt;Notes&gt; &amp; more.docx"},
        {"<text:file-name text:display=\"path\">/tmp/engine/document-1/</text:file-name>", "My &lt;Notes&gt; &amp; more.docx"},
        {"<text:file-name text:display=\"name-and-extension\">corrected.fodt</text:file-name>", "My &lt;Notes&gt; &amp; more.docx"},
        {"<text:file-name text:display=\"name\">corrected</text:file-name>", "My &lt;Notes&gt; &amp; more"},
        {"<text:file-name/>", "My &lt;Notes&gt; &amp; more.docx"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WithUsersFileName("<text:p>Name: " + c.field + " end</text:p>", document),
                  "<text:p>Name: " + c.shown + " end</text:p>")
            << c.field.toStdString();
    }
}

// FileNameFieldSearch receives chunks through add and reports whether FILENAME appeared in any
// case. It also finds the word split between chunks, and in UTF-16 little-endian bytes with a zero
// after each letter. "FILESIZE NAME" does not match.
TEST(FileNameFields, TheWordIsFoundInAnyCaseAndAcrossChunks)
{
    const struct {
        QList<QByteArray> chunks;
        bool found;
    } cases[] = {
        {{"<w:instrText> FILENAME \\p </w:instrText>"}, true},
        {{"... filename ..."}, true},
        {{"...FILE", "NAME..."}, true},
        {{QByteArray("x\0F\0I\0L\0E", 10), QByteArray("N\0A\0M\0E\0", 8)}, true},
        {{"FILESIZE NAME"}, false},
    };
    for (const auto &c : cases) {
        FileNameFieldSearch search;
        for (const QByteArray &chunk : c.chunks)
            search.add(chunk);
        EXPECT_EQ(search.found(), c.found) << c.chunks.join('|').toStdString();
    }
}
