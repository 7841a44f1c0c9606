// Accepting every tracked change in the engine's flat copy of a document: deleted text goes,
// inserted text stays as ordinary text, and the rest of the document is kept.
#include "acceptedchanges.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The tracked-change records come before the body inside office:text, in a document that declares
// the office, text and dc namespaces.
QByteArray Document(const QByteArray &records, const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<office:body><office:text>"
        + records + body + "</office:text></office:body></office:document>";
}

// Builds one changed-region record whose xml:id and text:id are both id. Its kind element
// (deletion, insertion, format-change) holds change-info and the optional content.
QByteArray Region(const QByteArray &id, const QByteArray &kind, const QByteArray &content = {})
{
    return "<text:changed-region xml:id=\"" + id + "\" text:id=\"" + id + "\"><text:" + kind
        + "><office:change-info><dc:creator>Ann</dc:creator></office:change-info>" + content + "</text:" + kind
        + "></text:changed-region>";
}

// Each paragraph's text with the names of the elements inside it, as a reader sees them.
QStringList Paragraphs(const QByteArray &document)
{
    // reader.name() is the local name, so text:p matches "p", and elements outside any paragraph
    // are ignored.
    QXmlStreamReader reader(document);
    QStringList paragraphs;
    // depth counts open p elements, and only an outermost one starts a new entry. depth++ runs
    // only when the name is p, so a nested p still raises depth and is recorded as "[p]". Any
    // other element inside adds "[name]" and character data adds its text. For example,
    // "<text:p>Plain <text:s/>text</text:p>" gives "Plain [s]text".
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"p" && depth++ == 0)
                paragraphs << QString();
            else if (depth > 0)
                paragraphs.last() += "[" + reader.name().toString() + "]";
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"p") {
            --depth;
        } else if (token == QXmlStreamReader::Characters && depth > 0) {
            paragraphs.last() += reader.text().toString();
        }
    }
    // A parse error fails the calling test, and the paragraphs read up to that point are still
    // returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return paragraphs;
}

} // namespace

TEST(AcceptedChanges, DeletedTextGoesInsertedTextStays)
{
    // The records hold three deletions, one insertion and one format change. d3 keeps its deleted
    // paragraph only inside its record, and the body marks it with a single text:change point.
    const QByteArray records = "<text:tracked-changes text:track-changes=\"true\">" + Region("d1", "deletion")
        + Region("d2", "deletion") + Region("i1", "insertion") + Region("f1", "format-change")
        + Region("d3", "deletion", "<text:p>deleted only in the records</text:p>") + "</text:tracked-changes>";
    // Expected paragraphs show what each case keeps. Deleted text between change-start and
    // change-end goes even when the range crosses span and paragraph boundaries or covers a whole
    // table. Elements opened outside the range, such as the span in the second case, stay.
    // Deleting across paragraphs joins the text before and after, giving "First " and " last".
    const struct {
        const char *what;
        QByteArray body;
        QStringList paragraphs;
    } cases[] = {
        {"a deletion and an insertion in one paragraph",
         "<text:p>Keep <text:change-start text:change-id=\"d1\"/>deleted <text:change-end text:change-id=\"d1\"/>this "
         "<text:change-start text:change-id=\"i1\"/>inserted <text:change-end text:change-id=\"i1\"/>"
         "<text:change-start text:change-id=\"f1\"/>text<text:change-end text:change-id=\"f1\"/>.</text:p>",
         {"Keep this inserted text."}},
        {"a deletion that leaves a span open",
         "<text:p>A <text:span text:style-name=\"T1\">bold <text:change-start text:change-id=\"d1\"/>gone</text:span>"
         " also gone<text:change-end text:change-id=\"d1\"/> word</text:p>",
         {"A [span]bold  word"}},
        {"a deletion that opens a span",
         "<text:p>A <text:change-start text:change-id=\"d1\"/>gone <text:span>also gone<text:s/> "
         "<text:change-end text:change-id=\"d1\"/>kept</text:span> end</text:p>",
         {"A [span]kept end"}},
        {"a deletion across paragraphs, and a whole deleted table",
         "<text:p>First <text:change-start text:change-id=\"d2\"/>gone</text:p><text:p>gone too</text:p>"
         "<table:table xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><table:table-row>"
         "<table:table-cell><text:p>cell</text:p></table:table-cell></table:table-row></table:table>"
         "<text:p>also gone<text:change-end text:change-id=\"d2\"/> last</text:p>",
         {"First ", " last"}},
        {"a deletion kept only in the records",
         "<text:p>Before <text:change text:change-id=\"d3\"/>after</text:p>", {"Before after"}},
        {"no changes at all", "<text:p>Plain <text:s/>text</text:p>", {"Plain [s]text"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must also leave no record and no change mark. The "text:change" check covers
        // change-start, change-end and the text:change point.
        const QByteArray accepted = WithChangesAccepted(Document(records, c.body));
        EXPECT_EQ(Paragraphs(accepted), c.paragraphs) << accepted.toStdString();
        EXPECT_FALSE(accepted.contains("changed-region")) << accepted.toStdString();
        EXPECT_FALSE(accepted.contains("text:change")) << accepted.toStdString();
    }
}

// Input the XML reader cannot parse comes back byte for byte unchanged.
TEST(AcceptedChanges, ADocumentThatIsNotWellFormedIsLeftAsItIs)
{
    const QByteArray broken = "<office:document><text:p>unclosed";
    EXPECT_EQ(WithChangesAccepted(broken), broken);
}
