/*
 * Turns documents and rendered text into comparable word lists and scores how far two lists agree.
 * DOCX, Write and ePub text is pulled straight from their bytes or from XML members read through
 * ZipArchive, with xmlText flattening markup where needed. Callers pass both sides through
 * NormalisedWords and compare them with SimilarityRatio or Coverage, which share one
 * longest-common-subsequence count.
 */
#include "documenttext.h"

#include "ziparchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <vector>

QStringList NormalisedWords(const QString &text)
{
    // Letters and digits in any script count as word characters; e.g. "Don't Stop!" becomes
    // ["don", "t", "stop"].
    static const QRegularExpression separators("[^\\p{L}\\p{N}]+");
    return text.toLower().split(separators, Qt::SkipEmptyParts);
}

namespace {

qsizetype longestCommonSubsequence(const QStringList &a, const QStringList &b)
{
    // Keeps only two rows of the usual table, so memory grows with b alone while time is a.size()
    // × b.size(). Index 0 of each row stays 0 as the empty-prefix case.
    std::vector<qsizetype> previous(size_t(b.size()) + 1, 0), current(size_t(b.size()) + 1, 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            current[size_t(j)] = a[i - 1] == b[j - 1] ? previous[size_t(j - 1)] + 1
                                                      : std::max(previous[size_t(j)], current[size_t(j - 1)]);
        }
        // After the swap, previous holds the row just finished, which is why the result is read
        // from previous; with an empty a no row runs and the answer is 0.
        std::swap(previous, current);
    }
    return previous[size_t(b.size())];
}

// Character data of an XML document, with a blank after each element whose end separates
// words; elements for which `skipped` answers true are left out with all they hold.
QString xmlText(const QByteArray &xml, const QStringList &textElements, const QStringList &breakElements,
                const std::function<bool(const QXmlStreamReader &)> &skipped = {})
{
    QString text;
    QXmlStreamReader reader(xml);
    bool inText = false;
    int skipDepth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // Inside a skipped element only nesting is tracked: skipDepth counts open elements, and
        // getting back to 0 consumes the skipped element's own end tag.
        if (skipDepth > 0) {
            skipDepth += reader.isStartElement() ? 1 : reader.isEndElement() ? -1 : 0;
            continue;
        }
        if (reader.isStartElement() && skipped && skipped(reader)) {
            skipDepth = 1;
            continue;
        }
        // Text is kept only between a text element's start and end tags.
        if (reader.isStartElement() && textElements.contains(reader.name().toString()))
            inText = true;
        else if (reader.isEndElement() && textElements.contains(reader.name().toString()))
            inText = false;
        else if (reader.isCharacters() && inText)
            text += reader.text();
        // Break elements add a blank at both their start and their end, so words on either side of
        // a paragraph or cell boundary never run together. The extra blanks do no harm because
        // NormalisedWords drops empty pieces.
        if ((reader.isEndElement() || reader.isStartElement()) && breakElements.contains(reader.name().toString()))
            text += ' ';
    }
    return text;
}

// The marks that lead to a note and back: numbers the book draws, not words of the document.
bool isNoteMark(const QXmlStreamReader &reader)
{
    const auto attributes = reader.attributes();
    // Both attributes hold space-separated tokens, so each is split and matched by whole token.
    const QStringList roles = attributes.value("role").toString().split(' ');
    return reader.name() == QLatin1String("a")
        && (attributes.value("http://www.idpf.org/2007/ops", "type").toString().split(' ').contains("noteref")
            || roles.contains("doc-noteref") || roles.contains("doc-backlink"));
}

} // namespace

double SimilarityRatio(const QStringList &a, const QStringList &b)
{
    if (a.isEmpty() && b.isEmpty())
        return 1.0;
    // E.g. [x, y, z] against [x, z]: the common subsequence has 2 words, so 2 × 2 / 5 = 0.8. One
    // empty list against a non-empty one gives 0.
    return 2.0 * double(longestCommonSubsequence(a, b)) / double(a.size() + b.size());
}

double Coverage(const QStringList &expected, const QStringList &actual)
{
    if (expected.isEmpty())
        return 1.0;
    // Extra words in actual cost nothing: expected [a, b, c] against actual [1, a, b, x, c] finds
    // all 3 in order, giving 1.0.
    return double(longestCommonSubsequence(expected, actual)) / double(expected.size());
}

QString DocxText(const QString &docx)
{
    // reader.name() is the local name, so "t", "p" and the rest match w:t, w:p and so on. Tabs,
    // line breaks and cell ends become blanks between words.
    const QStringList breaks{"p", "tab", "br", "tc"};
    return xmlText(ZipArchive::readOne(docx, "word/document.xml"), {"t"}, breaks) + ' '
        + xmlText(ZipArchive::readOne(docx, "word/footnotes.xml"), {"t"}, breaks);
}

QString WriteFileText(const QByteArray &bytes)
{
    // A file shorter than the 128-byte header has no text to read.
    if (bytes.size() < 128)
        return {};
    const auto byteAt = [&](int i) { return quint32(quint8(bytes[i])); };
    // The end offset is stored little-endian; e.g. bytes 00 02 00 00 give 512, so bytes 128 to 511
    // are taken, cut at the file's size if that is shorter.
    const quint32 end = byteAt(14) | byteAt(15) << 8 | byteAt(16) << 16 | byteAt(17) << 24;
    const QByteArray text = bytes.mid(128, qsizetype(std::min<quint32>(end, quint32(bytes.size()))) - 128);
    QString decoded;
    for (const char c : text) {
        const auto byte = quint8(c);
        // The few Windows-1252 characters a test letter may use beyond Latin-1.
        static const QHash<quint8, QChar> high{{0x80, QChar(0x20AC)}, {0x91, QChar(0x2018)}, {0x92, QChar(0x2019)},
                                               {0x93, QChar(0x201C)}, {0x94, QChar(0x201D)}, {0x96, QChar(0x2013)},
                                               {0x97, QChar(0x2014)}};
        // A byte in the table takes its mapped character; any other byte becomes the character
        // with the same code, e.g. 0xE9 gives U+00E9.
        decoded += high.value(byte, QChar(byte));
    }
    return decoded;
}

namespace {

// META-INF/container.xml names the package document.
QString epubPackagePath(const QString &epub)
{
    QXmlStreamReader container(ZipArchive::readOne(epub, "META-INF/container.xml"));
    while (!container.atEnd()) {
        // Only the first rootfile counts, and an empty path comes back when there is none.
        if (container.readNext() == QXmlStreamReader::StartElement && container.name() == QLatin1String("rootfile"))
            return container.attributes().value("full-path").toString();
    }
    return {};
}

} // namespace

QString EpubMetadata(const QString &epub, const QString &element)
{
    QXmlStreamReader package(ZipArchive::readOne(epub, epubPackagePath(epub)));
    while (!package.atEnd()) {
        // This reader resolves namespaces, so the element is matched by local name and the Dublin
        // Core namespace URI, whatever prefix the file uses.
        if (package.readNext() == QXmlStreamReader::StartElement && package.name() == element
            && package.namespaceUri() == QLatin1String("http://purl.org/dc/elements/1.1/"))
            return package.readElementText().trimmed();
    }
    return {};
}

QString EpubText(const QString &epub)
{
    // The package's spine lists the reading order.
    const QString packagePath = epubPackagePath(epub);
    // Manifest hrefs are relative to the package document's folder; e.g. "OEBPS/content.opf" gives
    // "OEBPS/".
    const QString base = packagePath.contains('/') ? packagePath.left(packagePath.lastIndexOf('/') + 1) : QString();
    QHash<QString, QString> manifest;
    QStringList spine;
    QXmlStreamReader package(ZipArchive::readOne(epub, packagePath));
    while (!package.atEnd()) {
        if (package.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = package.attributes();
        // Items marked nav are kept out of the manifest, so their spine entries are skipped below,
        // like any idref without a manifest item.
        if (package.name() == QLatin1String("item") && !attributes.value("properties").contains(QLatin1String("nav")))
            manifest.insert(attributes.value("id").toString(), attributes.value("href").toString());
        else if (package.name() == QLatin1String("itemref"))
            spine << attributes.value("idref").toString();
    }
    QString text;
    for (const QString &id : spine) {
        // Only body text counts, so head elements such as title add nothing, and a blank ends each
        // spine document.
        if (manifest.contains(id))
            text += xmlText(ZipArchive::readOne(epub, base + manifest.value(id)), {"body"},
                            {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "br", "td", "th", "caption",
                             "figcaption", "aside", "dt", "dd"},
                            isNoteMark)
                + ' ';
    }
    return text;
}
