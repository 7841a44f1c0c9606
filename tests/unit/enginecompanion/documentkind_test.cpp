// Which bytes the engine hands to LibreOffice under each document name: OOXML packages by
// their relationships (whatever their main part is called), Word's binary formats of every
// version, and a reason a user can act on for everything else.
#include "documentkind.h"
#include "zippackage.h"
#include "zipfile.h"

#include <gtest/gtest.h>

namespace {

// The main-part content type for a word-processing package, and the default in Package.
const QByteArray kWordType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// The part is given without its leading slash, and the override adds it. The xml default gives
// every other xml part a generic type.
QByteArray ContentTypes(const QByteArray &part, const QByteArray &type)
{
    return "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/"
        + part + "\" ContentType=\"" + type + "\"/></Types>";
}

// A core-properties relationship comes first and the one under test second. A refusal for a
// non-main type then shows that the main part is chosen by relationship type.
QByteArray Relationships(const QByteArray &target, const QByteArray &type)
{
    return "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\""
        + type + "\" Target=\"" + target + "\"/></Relationships>";
}

// The transitional and the strict relationship types for the main document; the cases accept both.
const QByteArray kTransitional = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const QByteArray kStrict = "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";

// A null target leaves out _rels/.rels entirely, which QByteArray() gives and "" would not. The
// main part always holds a stub document whatever the relationship says.
QByteArray Package(const QByteArray &mainPart, const QByteArray &target, const QByteArray &relationshipType = kTransitional,
                   const QByteArray &type = kWordType)
{
    QList<ZipMember> members{DeflatedMember("[Content_Types].xml", ContentTypes(mainPart, type))};
    if (!target.isNull())
        members << DeflatedMember("_rels/.rels", Relationships(target, relationshipType));
    members << DeflatedMember(QString::fromUtf8(mainPart), "<w:document/>");
    return ZipBytes(members);
}

} // namespace

TEST(DocumentKind, OoxmlPackagesAreKnownByTheirRelationships)
{
    const struct {
        const char *what;
        QByteArray bytes;
        QString mainPart; // empty: refused
        QString reason;   // part of the refusal
    } cases[] = {
        {"the usual name", Package("word/document.xml", "word/document.xml"), "word/document.xml", {}},
        {"another name", Package("word/document2.xml", "/word/document2.xml"), "word/document2.xml", {}},
        {"strict OOXML", Package("word/document.xml", "word/document.xml", kStrict), "word/document.xml", {}},
        {"no relationships", Package("word/document.xml", QByteArray()), {}, "no relationships part"},
        {"a main part that is missing", Package("word/document.xml", "word/other.xml"), {}, "main part word/other.xml is missing"},
        {"no main part named", Package("word/document.xml", "word/document.xml", "http://example.org/thumbnail"), {}, "names no main document part"},
        {"not a ZIP", QByteArray("just some text"), {}, "neither a ZIP package"},
        {"a cut-off ZIP", Package("word/document.xml", "word/document.xml").left(60), {}, "damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString problem;
        // OoxmlMainPart returns the main part's name, or an empty string with problem filled in;
        // the reason is checked only for refusals.
        EXPECT_EQ(OoxmlMainPart(c.bytes, &problem), c.mainPart);
        if (c.mainPart.isEmpty()) {
            EXPECT_TRUE(problem.contains(c.reason)) << problem.toStdString();
        }
    }
}

TEST(DocumentKind, EachNameTakesWhatWordAndLibreOfficeRead)
{
    // These headers are built with explicit lengths because several contain zero bytes that would
    // end a C string early.
    const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest", 13);
    const QByteArray word2("\xDB\xA5\x2D\x00 rest", 8);
    const QByteArray word1("\x9B\xA5\x21\x00 rest", 8);
    const QByteArray write("\x31\xBE\x00\x00\x00\xAB rest", 11);
    const QByteArray docx = Package("word/document.xml", "word/document.xml");
    // The spreadsheet package has a valid main part with a spreadsheet content type, so a.docx
    // refuses it as not a Word document.
    const QByteArray spreadsheet = Package("xl/workbook.xml", "xl/workbook.xml", kTransitional,
                                           "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    const struct {
        const char *name;
        QByteArray bytes;
        QString reason; // empty: taken
    } cases[] = {
        {"a.docx", docx, {}},
        {"a.docx", ole2, {}}, // an encrypted package
        {"a.docx", spreadsheet, "not a Word document"},
        {"a.docx", "{\\rtf1 text}", "not a DOCX document"},
        {"a.doc", ole2, {}},
        {"a.doc", word2, {}},
        {"a.doc", word1, {}},
        {"a.doc", write, {}}, // Word for DOS shares Write's header
        {"a.dot", "{\\rtf1 text}", {}},
        {"a.doc", docx, {}},
        {"a.doc", "plain words", "not a Word DOC document"},
        {"a.DOT", "plain words", "not a Word DOT document"},
        {"a.rtf", "{\\rtf1 text}", {}},
        {"a.rtf", "plain words", "not an RTF document"},
        {"a.wri", write, {}},
        {"a.wri", word2, "not a Write document"},
        {"a.txt", "anything at all", {}},
        {"a.docx", {}, "empty"},
        {"a.txt", {}, "empty"},
    };
    for (const auto &c : cases) {
        // The trace shows the name and the first 12 bytes in hex, which tells apart cases that
        // share a name.
        SCOPED_TRACE(c.name + (" " + c.bytes.left(12).toHex()).toStdString());
        const QString problem = DocumentKindProblem(c.name, c.bytes);
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.contains(c.reason)) << problem.toStdString();
        }
    }
}

TEST(ZipPackage, ReadsStoredAndDeflatedPartsAndRefusesDamagedOnes)
{
    ZipMember stored{"stored.txt", "as it is", 0, 8};
    QList<ZipMember> members{DeflatedMember("deflated.xml", QByteArray("<x/>").repeated(100)), stored};
    ZipPackage package;
    ASSERT_TRUE(package.read(ZipBytes(members)));
    EXPECT_EQ(package.names(), QStringList({"deflated.xml", "stored.txt"}));
    // Part names match in any case, so "DEFLATED.xml" finds deflated.xml. value_or("?") turns a
    // miss into a visible mismatch.
    EXPECT_EQ(package.part("DEFLATED.xml").value_or("?"), QByteArray("<x/>").repeated(100));
    // A stored member whose method field says deflate is damaged data, not a crash.
    EXPECT_FALSE(package.part("stored.txt").has_value());
    EXPECT_FALSE(package.part("missing").has_value());

    // The declared size of 100 does not match the six bytes the member expands to. read still
    // succeeds, but part gives no value.
    ZipMember wrongSize = DeflatedMember("short.xml", "<abc/>");
    wrongSize.size = 100;
    ASSERT_TRUE(package.read(ZipBytes({wrongSize})));
    EXPECT_FALSE(package.part("short.xml").has_value());
    // Bytes that stop after a few characters, with no directory, make read fail.
    EXPECT_FALSE(package.read("PK\x03\x04 no directory"));
}

// The stream name counts only as the 32 bytes of the UTF-16 literal after the OLE2 header. The
// same name in 8-bit characters does not count, and neither does the UTF-16 name after a ZIP
// start.
TEST(DocumentKind, AnEncryptedPackageIsKnownByItsStream)
{
    const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const QByteArray encrypted = QByteArray::fromRawData(reinterpret_cast<const char *>(u"EncryptedPackage"), 32);
    EXPECT_TRUE(IsEncryptedOfficePackage(ole2 + QByteArray(512, '\0') + encrypted));
    EXPECT_FALSE(IsEncryptedOfficePackage(ole2 + QByteArray(512, '\0') + "EncryptedPackage"));
    EXPECT_FALSE(IsEncryptedOfficePackage("PK\x03\x04" + encrypted));
}

// A part whose content was altered after it was packed expands to text its checksum does not
// match: LibreOffice would show the altered text as the document's.
TEST(DocumentKind, APackageWithAPartFailingItsChecksumIsDamaged)
{
    const QByteArray body = "<w:document><w:body><w:p><w:r><w:t>The true text</w:t></w:r></w:p></w:body></w:document>";
    QByteArray altered = body;
    altered.replace("true", "fake");
    ZipMember document = DeflatedMember("word/document.xml", body);
    // Only the compressed bytes are swapped for the altered text, which has the same length as
    // body. The member keeps the size and checksum of the true text.
    document.compressed = Deflated(altered, true);
    const QByteArray intact = Package("word/document.xml", "word/document.xml");
    QList<ZipMember> members{DeflatedMember("[Content_Types].xml", ContentTypes("word/document.xml", kWordType)),
                             DeflatedMember("_rels/.rels", Relationships("word/document.xml", kTransitional)), document};
    const QByteArray damaged = ZipBytes(members);
    // The intact package is accepted, so the refusal below comes from the checksum alone.
    EXPECT_TRUE(DocumentKindProblem("a.docx", intact).isEmpty()) << DocumentKindProblem("a.docx", intact).toStdString();
    // .doc also takes DOCX packages, so both names must report the damaged part by name.
    for (const char *name : {"a.docx", "a.doc"}) {
        const QString problem = DocumentKindProblem(name, damaged);
        EXPECT_TRUE(problem.contains("damaged (part word/document.xml)")) << problem.toStdString();
    }
}
