/*
 * Builds small DOCX packages and test images in memory and measures colours in rendered output.
 * WriteDocx wraps a caller's body XML between fixed document start and end markup. It zips that
 * with fixed content-type and package relationship parts, a generated relationships part and any
 * media. WriteExpandingDocx reuses the same parts but swaps in a document.xml assembled from
 * repeated deflate data. The colour counters decode a PNG, or render a PDF page by page with
 * pdftoppm, and count pixels near a given colour.
 */
#include "madedocuments.h"

#include "pixelprobe.h"
#include "toolrunner.h"
#include "zipfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <zlib.h>

namespace {

// Declares every namespace prefix that the paragraph builders below use (w, r, wp, a, pic), plus v
// and o, so body fragments need no declarations of their own.
const char kDocumentStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"><w:body>";
const char kDocumentEnd[] = "</w:body></w:document>";

const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

// rId1 leads a reader from the package to word/document.xml.
const char kPackageRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

QByteArray escaped(const QString &text)
{
    // Escapes &, <, > and the double quote, which is enough for values placed inside double-quoted
    // attributes.
    return text.toHtmlEscaped().toUtf8();
}

// Returns the four fixed parts with word/document.xml last, which WriteExpandingDocx relies on
// when it replaces that member.
QList<ZipMember> docxParts(const QByteArray &documentXml, const QList<DocxRelationship> &relationships)
{
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const DocxRelationship &r : relationships) {
        // The type is appended to the relationships namespace, e.g. "image" gives
        // ".../relationships/image". Any target holding "://" is marked External, so it is read as
        // a link and not as a member.
        rels += "<Relationship Id=\"" + escaped(r.id)
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + escaped(r.type)
            + "\" Target=\"" + escaped(r.target) + "\"" + (r.target.contains("://") ? " TargetMode=\"External\"" : "")
            + "/>";
    }
    rels += "</Relationships>";
    return {DeflatedMember("[Content_Types].xml", kContentTypes), DeflatedMember("_rels/.rels", kPackageRelationships),
            DeflatedMember("word/_rels/document.xml.rels", rels), DeflatedMember("word/document.xml", documentXml)};
}

} // namespace

QByteArray OneColourPng(int width, int height, Colour colour)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The picture is a PlainPage of that size in the colour, encoded as PNG into the returned
    // array.
    PlainPage(width, height, QColor(colour.red, colour.green, colour.blue)).save(&buffer, "PNG");
    return png;
}

QByteArray DocxParagraph(const QByteArray &text)
{
    // The text goes in as it is, so the caller must pass it already escaped.
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

QByteArray DocxPictureParagraph(const QByteArray &blipAttribute)
{
    // blipAttribute is inserted raw into the a:blip element, e.g. an r:embed or r:link naming a
    // relationship id; the picture's extent is fixed.
    return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"1828800\" cy=\"1828800\"/><wp:docPr id=\"1\" "
           "name=\"Picture\"/>"
           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:nvPicPr><pic:cNvPr id=\"1\" name=\"picture.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
        + blipAttribute
        + "/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
          "<a:ext cx=\"1828800\" cy=\"1828800\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
          "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

bool WriteDocx(const QString &path, const QByteArray &body, const QList<DocxRelationship> &relationships,
               const QList<DocxMember> &media)
{
    // Media members follow the four package parts, each deflated under the name given.
    QList<ZipMember> members = docxParts(kDocumentStart + body + kDocumentEnd, relationships);
    for (const DocxMember &m : media)
        members.append(DeflatedMember(m.name, m.bytes));
    return WriteZip(path, members);
}

bool WriteExpandingDocx(const QString &path, qint64 textBytes)
{
    const QByteArray paragraph = "<w:p><w:r><w:t>"
        + QByteArray("All work and no play makes a very long document. ").repeated(20) + "</w:t></w:r></w:p>";
    // The paragraph is a 49-byte sentence × 20 plus 33 bytes of tags, 1013 bytes in all. 1048576 /
    // 1013 = 1035 copies make a block of 1,048,455 bytes, with at least one copy if the paragraph
    // were longer.
    const QByteArray block = paragraph.repeated(qMax<qsizetype>(1, (1 << 20) / paragraph.size()));
    // E.g. textBytes of 1 GiB gives 1024 blocks, and any request smaller than one block still gets
    // one.
    const qint64 blocks = qMax<qint64>(1, textBytes / block.size());
    const QByteArray start(kDocumentStart);
    const QByteArray end(kDocumentEnd);

    // The same flushed block again and again is a valid deflate stream of the text repeated.
    const QByteArray startData = Deflated(start, false);
    const QByteArray blockData = Deflated(block, false);
    QByteArray compressed = startData;
    // Reserving the full size up front avoids regrowing the array on every appended block.
    compressed.reserve(startData.size() + blockData.size() * blocks + 64);
    // The CRC is chained over the uncompressed start, each block and the end: the same bytes the
    // deflate stream expands to.
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(start.constData()), uInt(start.size()));
    for (qint64 i = 0; i < blocks; ++i) {
        compressed += blockData;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(block.constData()), uInt(block.size()));
    }
    // Only the closing markup is deflated with true, ending the stream that the pieces deflated
    // with false left open.
    compressed += Deflated(end, true);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(end.constData()), uInt(end.size()));

    // docxParts gives an empty relationships part and a placeholder document.xml. Here the
    // placeholder is replaced by the prebuilt compressed member with its CRC and uncompressed
    // size.
    QList<ZipMember> members = docxParts({}, {});
    members.last() = {"word/document.xml", compressed, quint32(crc),
                      quint32(start.size() + block.size() * blocks + end.size())};
    return WriteZip(path, members);
}

namespace {

// The pixels of the colour, give or take the rounding of a renderer; -1 for no picture.
qsizetype PixelsOfColour(const QImage &image, Colour colour)
{
    if (image.isNull())
        return -1;
    return CountPixels(image, [&](QRgb pixel) {
        // Each channel may be off by up to 6; e.g. for (255, 0, 0), (250, 4, 0) counts but (248,
        // 0, 0) does not.
        return std::abs(qRed(pixel) - colour.red) <= 6 && std::abs(qGreen(pixel) - colour.green) <= 6
            && std::abs(qBlue(pixel) - colour.blue) <= 6;
    });
}

} // namespace

qsizetype PngPixelsOfColour(const QByteArray &png, Colour colour)
{
    // Bytes that do not decode as PNG give a null image and so -1.
    return PixelsOfColour(QImage::fromData(png, "PNG"), colour);
}

qsizetype PdfPixelsOfColour(const QString &pdf, Colour colour)
{
    QTemporaryDir folder;
    const QString prefix = folder.filePath("page");
    // At 30 dpi each page becomes a ppm file named from the prefix, inside a temporary folder that
    // is removed when folder goes out of scope. A one-inch square covers about 30 × 30 = 900
    // pixels.
    const platform::RunResult drawn = RunTool("pdftoppm", {"-r", "30", pdf, prefix});
    if (!drawn.succeeded())
        return -1;
    qsizetype count = 0;
    for (const QString &name : QDir(folder.path()).entryList({"page*.ppm"}, QDir::Files)) {
        const qsizetype onPage = PixelsOfColour(QImage(folder.filePath(name)), colour);
        // One unreadable page makes the whole count -1, and a PDF that yields no pages counts 0.
        if (onPage < 0)
            return -1;
        count += onPage;
    }
    return count;
}
