#include "epubpackage.h"

#include "accessibility.h"
#include "booklayout.h"
#include "tableofcontents.h"
#include "xhtmlwriter.h"
#include "ziparchive.h"

#include <QFile>
#include <QFileInfo>

namespace {

const char kStylesheet[] = R"(body { margin: 0 4%; line-height: 1.4; }
h1, h2, h3, h4, h5, h6 { line-height: 1.2; margin: 1.2em 0 0.5em; }
p { margin: 0 0 0.6em; }
figure { margin: 1em 0; text-align: center; }
figure img, p img { max-width: 100%; }
figcaption, p.caption, caption { font-size: 0.9em; font-style: italic; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #999; padding: 0.2em 0.4em; vertical-align: top; }
aside, div.note, ol.endnotes { font-size: 0.9em; }
ol.endnotes { list-style: none; padding-left: 0; }
)";

QString NcxPoints(const std::vector<TocNode> &nodes, int &order)
{
    QString out;
    for (const TocNode &node : nodes) {
        const int number = ++order;
        out += QStringLiteral("<navPoint id=\"nav-%1\" playOrder=\"%1\"><navLabel><text>%2</text></navLabel><content src=\"%3\"/>\n")
                   .arg(number)
                   .arg(XmlEscaped(node.title), XmlEscaped(node.href));
        out += NcxPoints(node.children, order);
        out += QStringLiteral("</navPoint>\n");
    }
    return out;
}

QByteArray Ncx(const book::Book &book, const BookLayout &layout)
{
    const std::vector<TocNode> toc = layout.contents(book.metadata.title);
    int order = 0;
    const QString points = NcxPoints(toc, order);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"%1\">\n"
                          "<head>\n<meta name=\"dtb:uid\" content=\"%2\"/>\n<meta name=\"dtb:depth\" content=\"%3\"/>\n"
                          "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n"
                          "<docTitle><text>%4</text></docTitle>\n<navMap>\n%5</navMap>\n</ncx>\n")
        .arg(XmlEscaped(book.metadata.language), XmlEscaped(book.metadata.identifier))
        .arg(std::max(1, TocDepth(toc)))
        .arg(XmlEscaped(book.metadata.title), points)
        .toUtf8();
}

// A plain cover drawn as SVG: the title in a few lines and the authors below.
QByteArray CoverImage(const book::Metadata &metadata)
{
    QStringList lines;
    QString line;
    for (const QString &word : metadata.title.split(' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + word.size() > 20) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    lines = lines.mid(0, 6);
    QString text;
    int y = 300 - 25 * int(lines.size());
    for (const QString &titleLine : lines) {
        text += QStringLiteral("<text x=\"300\" y=\"%1\" font-size=\"40\" text-anchor=\"middle\" fill=\"#ffffff\" font-family=\"serif\">%2</text>\n")
                    .arg(y)
                    .arg(XmlEscaped(titleLine));
        y += 52;
    }
    if (!metadata.authors.isEmpty())
        text += QStringLiteral("<text x=\"300\" y=\"600\" font-size=\"28\" text-anchor=\"middle\" fill=\"#e0e0e0\" font-family=\"serif\">%1</text>\n")
                    .arg(XmlEscaped(metadata.authors.join(QStringLiteral(", "))));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"600\" height=\"800\" viewBox=\"0 0 600 800\">\n"
                          "<rect width=\"600\" height=\"800\" fill=\"#34495e\"/>\n%1</svg>\n")
        .arg(text)
        .toUtf8();
}

QByteArray CoverPage(const book::Metadata &metadata)
{
    return (XhtmlHead(metadata.language, metadata.title, "style.css")
            + QStringLiteral("<div class=\"cover\"><img src=\"images/cover.svg\" alt=\"%1\"/></div>\n</body>\n</html>\n")
                  .arg(XmlEscaped(metadata.title)))
        .toUtf8();
}

QByteArray PackageDocument(const book::Book &book, const BookLayout &layout, const EpubOptions &options)
{
    const book::Metadata &m = book.metadata;
    QString metadata = QStringLiteral("<dc:identifier id=\"book-id\">%1</dc:identifier>\n<dc:title>%2</dc:title>\n")
                           .arg(XmlEscaped(m.identifier), XmlEscaped(m.title));
    for (const QString &author : m.authors)
        metadata += QStringLiteral("<dc:creator>%1</dc:creator>\n").arg(XmlEscaped(author));
    metadata += QStringLiteral("<dc:language>%1</dc:language>\n").arg(XmlEscaped(m.language));
    QStringList subjects;
    if (!m.subject.isEmpty())
        subjects << m.subject;
    for (const QString &keyword : m.keywords) {
        if (!subjects.contains(keyword, Qt::CaseInsensitive))
            subjects << keyword;
    }
    for (const QString &subject : subjects)
        metadata += QStringLiteral("<dc:subject>%1</dc:subject>\n").arg(XmlEscaped(subject));
    metadata += QStringLiteral("<meta property=\"dcterms:modified\">%1</meta>\n")
                    .arg(m.modified.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
    metadata += AccessibilityMetadata(AccessibilityFactsOf(book, layout));
    if (options.cover)
        metadata += QStringLiteral("<meta name=\"cover\" content=\"cover-image\"/>\n");

    QString manifest = QStringLiteral("<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
                                      "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
                                      "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n");
    QString spine;
    if (options.cover) {
        manifest += QStringLiteral("<item id=\"cover\" href=\"cover.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                                   "<item id=\"cover-image\" href=\"images/cover.svg\" media-type=\"image/svg+xml\" properties=\"cover-image\"/>\n");
        spine += QStringLiteral("<itemref idref=\"cover\"/>\n");
    }
    for (size_t i = 0; i < layout.sections.size(); ++i) {
        const QString id = QFileInfo(layout.sections[i].file).completeBaseName();
        manifest += QStringLiteral("<item id=\"%1\" href=\"%2\" media-type=\"application/xhtml+xml\"/>\n").arg(id, layout.sections[i].file);
        spine += QStringLiteral("<itemref idref=\"%1\"/>\n").arg(id);
    }
    // The landmarks lead to the contents, so the navigation document is in the spine too, outside
    // the reading order.
    spine += QStringLiteral("<itemref idref=\"nav\" linear=\"no\"/>\n");
    for (size_t i = 0; i < book.images.size(); ++i) {
        if (!layout.imagesUsed[i])
            continue;
        const QString name = QFileInfo(book.images[i].file).fileName();
        manifest += QStringLiteral("<item id=\"%1\" href=\"images/%2\" media-type=\"%3\"/>\n")
                        .arg(QFileInfo(name).completeBaseName(), name, book.images[i].mediaType);
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"book-id\" xml:lang=\"%1\">\n"
                          "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n%2</metadata>\n"
                          "<manifest>\n%3</manifest>\n<spine toc=\"ncx\">\n%4</spine>\n</package>\n")
        .arg(XmlEscaped(m.language), metadata, manifest, spine)
        .toUtf8();
}

const char kContainer[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
<rootfiles>
<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>
</rootfiles>
</container>
)";

} // namespace

bool WriteEpub(const book::Book &book, const QString &path, const EpubOptions &options, QString *error)
{
    const BookLayout layout = LayOutBook(book);
    ZipArchive container(path, ZipArchive::Mode::Create);
    container.add("mimetype", "application/epub+zip", false);
    container.add("META-INF/container.xml", kContainer);
    container.add("OEBPS/content.opf", PackageDocument(book, layout, options));
    container.add("OEBPS/nav.xhtml", NavigationDocument(book, layout, options.cover ? QStringLiteral("cover.xhtml") : QString()));
    container.add("OEBPS/toc.ncx", Ncx(book, layout));
    container.add("OEBPS/style.css", kStylesheet);
    if (options.cover) {
        container.add("OEBPS/cover.xhtml", CoverPage(book.metadata));
        container.add("OEBPS/images/cover.svg", CoverImage(book.metadata));
    }
    for (size_t i = 0; i < layout.sections.size(); ++i)
        container.add("OEBPS/" + layout.sections[i].file, SectionDocument(book, layout, int(i)));
    for (size_t i = 0; i < book.images.size(); ++i) {
        if (layout.imagesUsed[i])
            container.addFile("OEBPS/images/" + QFileInfo(book.images[i].file).fileName(), book.images[i].file);
    }
    if (!container.close()) {
        *error = "the book cannot be written: " + container.error();
        return false;
    }
    return true;
}
