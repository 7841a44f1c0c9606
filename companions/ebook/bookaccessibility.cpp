#include "bookaccessibility.h"

#include "accessibility.h"
#include "xhtmlwriter.h"
#include "ziparchive.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

bool IsPage(const QString &name)
{
    return name.endsWith(".xhtml", Qt::CaseInsensitive) || name.endsWith(".html", Qt::CaseInsensitive) || name.endsWith(".htm", Qt::CaseInsensitive);
}

} // namespace

QString WithPageLanguage(QString page, const QString &language)
{
    static const QRegularExpression htmlTag(QStringLiteral("<html\\b([^>]*)>"));
    const QRegularExpressionMatch match = htmlTag.match(page);
    if (!match.hasMatch() || language.isEmpty())
        return page;
    // calibre writes the attributes empty.
    static const QRegularExpression emptyLanguage(QStringLiteral("\\s(xml:)?lang\\s*=\\s*\"\\s*\""));
    QString attributes = match.captured(1).remove(emptyLanguage);
    const bool selfClosed = attributes.endsWith('/');
    static const QRegularExpression lang(QStringLiteral("(^|\\s)lang\\s*="));
    static const QRegularExpression xmlLang(QStringLiteral("\\sxml:lang\\s*="));
    QString added;
    if (!attributes.contains(lang))
        added += QStringLiteral(" lang=\"%1\"").arg(XmlEscaped(language));
    if (!attributes.contains(xmlLang))
        added += QStringLiteral(" xml:lang=\"%1\"").arg(XmlEscaped(language));
    if (added.isEmpty() && attributes == match.captured(1))
        return page;
    if (selfClosed)
        attributes.chop(1);
    page.replace(match.capturedStart(), match.capturedLength(), QStringLiteral("<html%1%2%3>").arg(attributes, added, selfClosed ? "/" : ""));
    return page;
}

QString WithMatchingRoles(QString page)
{
    // epub:type values with an ARIA counterpart; on a link only a reference is one (a link in
    // the landmarks names where it leads, not what it is). An endnote has none: doc-endnote is
    // deprecated, its list item in the doc-endnotes section says what it is.
    static const QHash<QString, QString> roles{{"toc", "doc-toc"},           {"page-list", "doc-pagelist"}, {"noteref", "doc-noteref"},
                                               {"footnote", "doc-footnote"}, {"endnotes", "doc-endnotes"}, {"pagebreak", "doc-pagebreak"},
                                               {"backlink", "doc-backlink"}, {"biblioref", "doc-biblioref"}, {"glossref", "doc-glossref"}};
    static const QStringList references{"noteref", "backlink", "biblioref", "glossref"};
    static const QRegularExpression typed(QStringLiteral("<(\\w+)\\b([^>]*\\sepub:type\\s*=\\s*\"([^\"]*)\"[^>]*)>"));
    static const QRegularExpression role(QStringLiteral("\\srole\\s*="));
    QString result;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : typed.globalMatch(page)) {
        if (match.captured(2).contains(role))
            continue;
        QString matching;
        for (const QString &type : match.captured(3).split(' ', Qt::SkipEmptyParts)) {
            if (roles.contains(type) && (match.captured(1) != QLatin1String("a") || references.contains(type))) {
                matching = roles.value(type);
                break;
            }
        }
        if (matching.isEmpty())
            continue;
        result += page.mid(from, match.capturedStart(2) - from) + QStringLiteral(" role=\"%1\"").arg(matching);
        from = match.capturedStart(2);
    }
    return result + page.mid(from);
}

QString WithNamedPictures(QString page)
{
    static const QRegularExpression image(QStringLiteral("<img\\b[^>]*>"));
    static const QRegularExpression alt(QStringLiteral("\\salt\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"));
    const QString named = QStringLiteral(" alt=\"%1\"").arg(XmlEscaped(UndescribedPictureText()));
    QString result;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : image.globalMatch(page)) {
        const QString tag = match.captured();
        const QRegularExpressionMatch given = alt.match(tag);
        if (given.hasMatch() && !(given.captured(2) + given.captured(3)).trimmed().isEmpty())
            continue;
        QString fixed = tag;
        if (given.hasMatch())
            fixed.replace(given.capturedStart(), given.capturedLength(), named);
        else
            fixed.insert(4, named);
        result += page.mid(from, match.capturedStart() - from) + fixed;
        from = match.capturedEnd();
    }
    return result + page.mid(from);
}

QString DeclareAccessibility(const QString &epub)
{
    ZipArchive archive(epub, ZipArchive::Mode::Open);
    const QStringList names = archive.names();
    QString packageName;
    for (const QString &name : names) {
        if (name.endsWith(".opf", Qt::CaseInsensitive))
            packageName = name;
    }
    if (!archive.ok() || packageName.isEmpty())
        return "the book calibre made cannot be read: " + (archive.ok() ? QStringLiteral("it has no package document") : archive.error());
    QString package = QString::fromUtf8(archive.read(packageName));
    static const QRegularExpression languageElement(QStringLiteral("<dc:language[^>]*>([^<]*)</dc:language>"));
    const QString language = languageElement.match(package).captured(1).trimmed();

    // calibre's pages come from a PDF without structure: only their pictures are counted.
    AccessibilityFacts facts;
    static const QRegularExpression image(QStringLiteral("<img\\b[^>]*>"));
    static const QRegularExpression alt(QStringLiteral("\\salt\\s*=\\s*\"\\s*[^\"\\s][^\"]*\""));
    for (const QString &name : names) {
        if (!IsPage(name))
            continue;
        const QString page = QString::fromUtf8(archive.read(name));
        for (const QRegularExpressionMatch &match : image.globalMatch(page)) {
            ++facts.images;
            facts.imagesWithoutText += match.captured().contains(alt) ? 0 : 1;
        }
        const QString completed = WithNamedPictures(WithMatchingRoles(WithPageLanguage(page, language)));
        if (completed != page)
            archive.replace(name, completed.toUtf8());
    }
    static const QRegularExpression metadataEnd(QStringLiteral("</(\\w+:)?metadata>"));
    const QRegularExpressionMatch end = metadataEnd.match(package);
    if (end.hasMatch() && !package.contains(QLatin1String("schema:accessMode"))) {
        package.insert(end.capturedStart(), AccessibilityMetadata(facts));
        static const QRegularExpression packageTag(QStringLiteral("<package\\b[^>]*>"));
        const QRegularExpressionMatch tag = packageTag.match(package);
        if (tag.hasMatch() && !tag.captured().contains(QLatin1String("xml:lang")) && !language.isEmpty())
            package.insert(tag.capturedEnd() - 1, QStringLiteral(" xml:lang=\"%1\"").arg(XmlEscaped(language)));
        archive.replace(packageName, package.toUtf8());
    }
    if (!archive.close())
        return "the book calibre made cannot be completed: " + archive.error();
    return {};
}
