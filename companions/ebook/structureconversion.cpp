#include "structureconversion.h"

#include "bookbuilder.h"
#include "booklayout.h"
#include "figureimages.h"
#include "linktargets.h"
#include "pagecontent.h"
#include "pdfsource.h"
#include "structuretree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUuid>

namespace {

void HashBlocks(const std::vector<book::Block> &blocks, QCryptographicHash &hash)
{
    for (const book::Block &block : blocks) {
        hash.addData(InlineText(block.inlines).toUtf8());
        hash.addData(InlineText(block.caption).toUtf8());
        HashBlocks(block.children, hash);
    }
}

} // namespace

StructureReading ReadStructuredBook(PdfSource &pdf, const QString &workFolder, const QDeadlineTimer &deadline)
{
    StructureReading reading;
    const StructureTree tree = StructureTree::Read(pdf.document());
    if (!tree.present) {
        reading.reason = QStringLiteral("the PDF has no structure tree");
        return reading;
    }
    reading.language = tree.language();
    DocumentContent content;
    if (!ReadDocumentContent(pdf.document(), deadline, &content)) {
        reading.outcome = StructureReading::Outcome::OutOfTime;
        return reading;
    }
    const StructureCoverage coverage = CheckStructure(tree, content);
    if (!coverage.problem.isEmpty()) {
        reading.reason = coverage.problem;
        return reading;
    }
    FigureImages images(pdf.document(), QDir(workFolder).filePath("images"), deadline);
    BookCounts counts;
    reading.book = BuildBook(tree, content, ReadLinkTargets(pdf.document(), tree, content), images, &counts);
    if (deadline.hasExpired()) {
        reading.outcome = StructureReading::Outcome::OutOfTime;
        return reading;
    }
    if (counts.headings + counts.paragraphs + counts.lists + counts.tables + counts.figures == 0) {
        reading.reason = QStringLiteral("the structure tree holds no text blocks");
        return reading;
    }
    for (int page = 0; page < pdf.pageCount(); ++page)
        reading.book.pageLabels << pdf.pageLabel(page);
    reading.outcome = StructureReading::Outcome::Usable;
    reading.reason = counts.summary();
    return reading;
}

QString BookIdentifier(const book::Book &book)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(book.metadata.title.toUtf8());
    hash.addData(book.metadata.authors.join('\n').toUtf8());
    HashBlocks(book.blocks, hash);
    for (const book::Note &note : book.notes)
        HashBlocks(note.blocks, hash);
    // A name-based UUID (version 5 layout) from the digest.
    QByteArray bytes = hash.result().left(16);
    bytes[6] = char((uchar(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((uchar(bytes[8]) & 0x3F) | 0x80);
    return QStringLiteral("urn:uuid:") + QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}
