/*
 * Checks whether a document's bytes fit the format its file suffix claims. It answers a reason
 * meant for the user, or an empty string when the document passes. Most checks only compare the
 * first kHeadSize bytes with known signatures. ZIP packages get a deeper check: mainPartOf reads
 * the package through ZipPackage and rejects it when a part is reported damaged. It then looks for
 * the main part through the office-document relationship in _rels/.rels. For .docx, docxProblem
 * also checks that part's content type. The overloads taking bytes wrap them in a QBuffer so they
 * follow the same path as a file.
 */
#include "documentkind.h"

#include "zippackage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

const QByteArray kOle2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray kZip("PK\x03\x04", 4);
// Enough of a file's beginning to tell every signature looked for.
constexpr qint64 kHeadSize = 16;

// Write's header: Word for DOS shares it.
bool hasWriteHeader(const QByteArray &bytes)
{
    // Input shorter than six bytes never matches; the first byte may be either of two values.
    return bytes.size() >= 6 && (bytes[0] == '\x31' || bytes[0] == '\x32') && bytes[1] == '\xBE' && bytes[2] == 0
        && bytes[3] == 0 && bytes[4] == 0 && bytes[5] == '\xAB';
}

// The binary formats before Word 6 that LibreOffice reads.
bool isEarlyWord(const QByteArray &bytes)
{
    // Each length is given explicitly because a signature may contain a zero byte, which would
    // otherwise end the literal.
    static const QByteArray signatures[] = {
        QByteArray("\xDB\xA5", 2), // Word for Windows 2
        QByteArray("\x9B\xA5", 2), // Word for Windows 1
        QByteArray("\xFE\x37\x00", 3), // Word for the Mac 4 and 5
    };
    for (const QByteArray &signature : signatures) {
        if (bytes.startsWith(signature))
            return true;
    }
    return hasWriteHeader(bytes);
}

QString partFromTarget(QString target)
{
    // Targets of the package's own relationships are relative to its root.
    while (target.startsWith('/'))
        target.remove(0, 1);
    // For example "/word/document.xml" becomes "word/document.xml", so it compares with the
    // package's part names.
    while (target.startsWith("./"))
        target.remove(0, 2);
    return target;
}

bool isOfficeDocumentRelationship(QStringView type)
{
    // Transitional and strict OOXML name it differently; both end the same way.
    return type.endsWith(u"/officeDocument");
}

// The content type the package gives its part; empty when it says nothing readable.
QString contentTypeOf(const ZipPackage &package, const QString &part)
{
    // Without a content-types part there is no type; callers treat an empty type as nothing to
    // contradict the suffix.
    const std::optional<QByteArray> types = package.part("[Content_Types].xml");
    if (!types)
        return {};
    QXmlStreamReader reader(*types);
    const QString extension = QFileInfo(part).suffix();
    QString byExtension;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // An Override for the exact part answers at once; a Default for its extension is only
        // remembered, so a later Override still wins.
        if (reader.name() == u"Override"
            && partFromTarget(attributes.value("PartName").toString()).compare(part, Qt::CaseInsensitive) == 0)
            return attributes.value("ContentType").toString();
        if (reader.name() == u"Default"
            && attributes.value("Extension").compare(extension, Qt::CaseInsensitive) == 0)
            byExtension = attributes.value("ContentType").toString();
    }
    return byExtension;
}

bool isWordProcessingType(const QString &contentType)
{
    // Any type containing either substring passes.
    return contentType.contains("wordprocessingml") || contentType.contains("ms-word");
}

QByteArray headOf(QIODevice &file)
{
    // Seeking first makes the head the file's first bytes whatever was read before; a failed seek
    // gives empty bytes, which match no signature.
    return file.seek(0) ? file.peek(kHeadSize) : QByteArray();
}

// The main part the package's relationships name, `package` read from the file on the way;
// empty with the reason when there is none or a part is damaged.
QString mainPartOf(QIODevice &file, ZipPackage &package, QString *problem,
                   const std::function<void(QByteArrayView)> &content = {})
{
    if (!headOf(file).startsWith(kZip)) {
        *problem = "The document is not a DOCX document (neither a ZIP package nor an encrypted Office document)";
        return {};
    }
    if (!package.read(file)) {
        *problem = "The document is damaged: the directory of its ZIP package cannot be read";
        return {};
    }
    // A damaged part is reported before the relationships are looked at.
    const QString damaged = package.firstDamagedPart(content);
    if (!damaged.isEmpty()) {
        *problem = QString("The document is damaged (part %1): its content does not match its checksum").arg(damaged);
        return {};
    }
    if (!package.contains("_rels/.rels")) {
        *problem = "The document is not a DOCX document: its ZIP package has no relationships part (_rels/.rels)";
        return {};
    }
    const std::optional<QByteArray> relationships = package.part("_rels/.rels");
    if (!relationships) {
        *problem = "The document is damaged: its relationships part (_rels/.rels) cannot be read";
        return {};
    }
    QXmlStreamReader reader(*relationships);
    QString main;
    // The first office-document relationship that is not external is taken; the loop stops reading
    // there.
    while (!reader.atEnd() && main.isEmpty()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Relationship"
            && isOfficeDocumentRelationship(reader.attributes().value("Type"))
            && reader.attributes().value("TargetMode") != u"External")
            main = partFromTarget(reader.attributes().value("Target").toString());
    }
    if (main.isEmpty()) {
        *problem = reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError
            ? QString("The document is damaged: its relationships part (_rels/.rels) is not well-formed XML")
            : QString("The document is not a DOCX document: its package names no main document part");
        return {};
    }
    // The relationship may name a part the package does not hold.
    if (!package.contains(main)) {
        *problem = QString("The document is damaged: its main part %1 is missing from its package").arg(main);
        return {};
    }
    return main;
}

QString docxProblem(QIODevice &file, const std::function<void(QByteArrayView)> &content)
{
    // An encrypted Word document is an OLE2 file whatever its name; LibreOffice asks for the
    // password, and a Word binary document under the new name opens as well.
    if (headOf(file).startsWith(kOle2))
        return {};
    QString problem;
    ZipPackage package;
    const QString main = mainPartOf(file, package, &problem, content);
    if (main.isEmpty())
        return problem;
    const QString type = contentTypeOf(package, main);
    // An empty type (no content-types part, or no entry for the part) passes; only a type that is
    // present and not a word-processing one is rejected.
    if (!type.isEmpty() && !isWordProcessingType(type))
        return QString("The document is not a DOCX document: its main part %1 is not a Word document (%2)").arg(main, type);
    return {};
}

} // namespace

bool IsRtfText(const QByteArray &bytes)
{
    // Also accepted after a UTF-8 byte order mark.
    return bytes.startsWith("{\\rtf") || bytes.startsWith("\xEF\xBB\xBF{\\rtf");
}

bool IsEncryptedOfficePackage(const QByteArray &bytes)
{
    // The OLE2 directory names its streams in UTF-16.
    static const QByteArray encryptedPackage = QByteArray::fromRawData(
        reinterpret_cast<const char *>(u"EncryptedPackage"), sizeof(u"EncryptedPackage") - 2);
    // Only the bytes given are searched, so the stream's directory entry must lie within them.
    return bytes.startsWith(kOle2) && bytes.contains(encryptedPackage);
}

QString OoxmlMainPart(const QByteArray &bytes, QString *problem)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ZipPackage package;
    return mainPartOf(buffer, package, problem);
}

QString DocumentKindProblem(const QString &path, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return DocumentKindProblem(path, buffer);
}

QString DocumentKindProblem(const QString &path, QIODevice &file, const std::function<void(QByteArrayView)> &packageContent)
{
    // Checked first so an empty file is never taken for any format.
    if (file.size() == 0)
        return "The document is empty (0 bytes)";
    const QByteArray bytes = headOf(file);
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only .docx gets the full package and content-type check.
    if (suffix == "docx")
        return docxProblem(file, packageContent);
    if (suffix == "doc" || suffix == "dot") {
        // A .doc or .dot may be OLE2, RTF or an early Word binary and still pass.
        if (bytes.startsWith(kOle2) || IsRtfText(bytes) || isEarlyWord(bytes))
            return {};
        // A ZIP package under .doc passes when its relationships name a main part that is present;
        // its content type is not checked here.
        if (bytes.startsWith(kZip)) {
            QString problem;
            ZipPackage package;
            return mainPartOf(file, package, &problem, packageContent).isEmpty() ? problem : QString();
        }
        return QString("The document is not a Word %1 document (neither one of Word's binary formats nor RTF)")
            .arg(suffix.toUpper());
    }
    if (suffix == "rtf" && !IsRtfText(bytes))
        return "The document is not an RTF document (it does not begin with {\\rtf)";
    if (suffix == "wri" && !hasWriteHeader(bytes))
        return "The document is not a Write document (no Write file header)";
    // Any other suffix, and .rtf or .wri with the right header, passes.
    return {};
}
