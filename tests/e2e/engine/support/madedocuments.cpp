#include "madedocuments.h"

#include "pixelprobe.h"
#include "toolrunner.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>
#include <zlib.h>

namespace {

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

const char kPackageRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// One member of a ZIP file as it is stored: raw deflate data, the CRC and size of what it expands to.
struct ZipMember {
    QByteArray name;
    QByteArray compressed;
    quint32 crc = 0;
    quint32 size = 0;
};

// Raw deflate of the bytes; with finish false the data ends on a full flush, so that copies
// of it can follow one another in one stream.
QByteArray deflated(const QByteArray &bytes, bool finish)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, finish ? Z_FINISH : Z_FULL_FLUSH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

ZipMember member(const QString &name, const QByteArray &bytes)
{
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
    return {name.toUtf8(), deflated(bytes, true), crc, quint32(bytes.size())};
}

template <typename T> void put(QByteArray &out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), sizeof little);
}

// Writes the members as a ZIP file (every member deflated, all below 4 GiB).
bool writeZip(const QString &path, const QList<ZipMember> &members)
{
    QByteArray local;
    QByteArray central;
    for (const ZipMember &m : members) {
        const quint32 offset = quint32(local.size());
        for (QByteArray *header : {&local, &central}) {
            const bool isCentral = header == &central;
            put<quint32>(*header, isCentral ? 0x02014b50 : 0x04034b50);
            if (isCentral)
                put<quint16>(*header, 20);
            for (const quint16 field : {quint16(20), quint16(0), quint16(8), quint16(0), quint16(0x21)})
                put<quint16>(*header, field); // version, flags, deflate, time, date
            put<quint32>(*header, m.crc);
            put<quint32>(*header, quint32(m.compressed.size()));
            put<quint32>(*header, m.size);
            put<quint16>(*header, quint16(m.name.size()));
            put<quint16>(*header, 0);
            if (isCentral) {
                for (int i = 0; i < 3; ++i)
                    put<quint16>(*header, 0); // comment, disk, internal attributes
                put<quint32>(*header, 0);
                put<quint32>(*header, offset);
            }
            header->append(m.name);
            if (!isCentral)
                header->append(m.compressed);
        }
    }
    QByteArray end;
    put<quint32>(end, 0x06054b50);
    put<quint16>(end, 0);
    put<quint16>(end, 0);
    put<quint16>(end, quint16(members.size()));
    put<quint16>(end, quint16(members.size()));
    put<quint32>(end, quint32(central.size()));
    put<quint32>(end, quint32(local.size()));
    put<quint16>(end, 0);
    QFile file(path);
    const QByteArray all = local + central + end;
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(all) == all.size();
}

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

QList<ZipMember> docxParts(const QByteArray &documentXml, const QList<DocxRelationship> &relationships)
{
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const DocxRelationship &r : relationships) {
        rels += "<Relationship Id=\"" + escaped(r.id)
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + escaped(r.type)
            + "\" Target=\"" + escaped(r.target) + "\"" + (r.target.contains("://") ? " TargetMode=\"External\"" : "")
            + "/>";
    }
    rels += "</Relationships>";
    return {member("[Content_Types].xml", kContentTypes), member("_rels/.rels", kPackageRelationships),
            member("word/_rels/document.xml.rels", rels), member("word/document.xml", documentXml)};
}

} // namespace

QByteArray OneColourPng(int width, int height, Colour colour)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    PlainPage(width, height, QColor(colour.red, colour.green, colour.blue)).save(&buffer, "PNG");
    return png;
}

QByteArray DocxParagraph(const QByteArray &text)
{
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

QByteArray DocxPictureParagraph(const QByteArray &blipAttribute)
{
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
    QList<ZipMember> members = docxParts(kDocumentStart + body + kDocumentEnd, relationships);
    for (const DocxMember &m : media)
        members.append(member(m.name, m.bytes));
    return writeZip(path, members);
}

bool WriteExpandingDocx(const QString &path, qint64 textBytes)
{
    const QByteArray paragraph = "<w:p><w:r><w:t>"
        + QByteArray("All work and no play makes a very long document. ").repeated(20) + "</w:t></w:r></w:p>";
    const QByteArray block = paragraph.repeated(qMax<qsizetype>(1, (1 << 20) / paragraph.size()));
    const qint64 blocks = qMax<qint64>(1, textBytes / block.size());
    const QByteArray start(kDocumentStart);
    const QByteArray end(kDocumentEnd);

    // The same flushed block again and again is a valid deflate stream of the text repeated.
    const QByteArray startData = deflated(start, false);
    const QByteArray blockData = deflated(block, false);
    QByteArray compressed = startData;
    compressed.reserve(startData.size() + blockData.size() * blocks + 64);
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(start.constData()), uInt(start.size()));
    for (qint64 i = 0; i < blocks; ++i) {
        compressed += blockData;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(block.constData()), uInt(block.size()));
    }
    compressed += deflated(end, true);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(end.constData()), uInt(end.size()));

    QList<ZipMember> members = docxParts({}, {});
    members.last() = {"word/document.xml", compressed, quint32(crc),
                      quint32(start.size() + block.size() * blocks + end.size())};
    return writeZip(path, members);
}

namespace {

// The pixels of the colour, give or take the rounding of a renderer; -1 for no picture.
qsizetype PixelsOfColour(const QImage &image, Colour colour)
{
    if (image.isNull())
        return -1;
    return CountPixels(image, [&](QRgb pixel) {
        return std::abs(qRed(pixel) - colour.red) <= 6 && std::abs(qGreen(pixel) - colour.green) <= 6
            && std::abs(qBlue(pixel) - colour.blue) <= 6;
    });
}

} // namespace

qsizetype PngPixelsOfColour(const QByteArray &png, Colour colour)
{
    return PixelsOfColour(QImage::fromData(png, "PNG"), colour);
}

qsizetype PdfPixelsOfColour(const QString &pdf, Colour colour)
{
    QTemporaryDir folder;
    const QString prefix = folder.filePath("page");
    const platform::RunResult drawn = RunTool("pdftoppm", {"-r", "30", pdf, prefix});
    if (!drawn.succeeded())
        return -1;
    qsizetype count = 0;
    for (const QString &name : QDir(folder.path()).entryList({"page*.ppm"}, QDir::Files)) {
        const qsizetype onPage = PixelsOfColour(QImage(folder.filePath(name)), colour);
        if (onPage < 0)
            return -1;
        count += onPage;
    }
    return count;
}
