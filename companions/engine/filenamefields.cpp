/*
 * Finds and rewrites file-name fields. FileNameFieldSearch scans a stream chunk by chunk for the
 * marker word in one-byte or UTF-16 form; WithUsersFileName replaces each text:file-name element
 * of a flat OpenDocument with plain text.
 */
#include "filenamefields.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QByteArray kWord("FILENAME");
const QByteArray kWideWord("F\0I\0L\0E\0N\0A\0M\0E\0", 16);

} // namespace

void FileNameFieldSearch::add(QByteArrayView chunk)
{
    if (m_found)
        return;
    const QByteArray window = (m_tail + chunk.toByteArray()).toUpper();
    m_found = window.contains(kWord) || window.contains(kWideWord);
    // The word may begin in this chunk and end in the next.
    m_tail = window.right(kWideWord.size() - 1);
}

QByteArray WithUsersFileName(const QByteArray &flatDocument, const QString &documentPath)
{
    // text:display="name" leaves the extension out; every other display shows the full name.
    static const QRegularExpression field(
        R"(<text:file-name\b([^>]*?)(?:/>|>[^<]*</text:file-name>))");
    static const QRegularExpression nameOnly(R"(\btext:display\s*=\s*["']name["'])");
    const QFileInfo document(documentPath);
    const QString text = QString::fromUtf8(flatDocument);
    QString shown;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : field.globalMatch(text)) {
        // For /tmp/Report.final.docx, a display of "name" gives "Report.final" and any other
        // display gives "Report.final.docx".
        const QString name = nameOnly.match(match.captured(1)).hasMatch() ? document.completeBaseName()
                                                                           : document.fileName();
        shown += QStringView(text).mid(from, match.capturedStart() - from);
        shown += name.toHtmlEscaped();
        from = match.capturedEnd();
    }
    // With no field found, the original bytes are returned untouched.
    if (from == 0)
        return flatDocument;
    shown += QStringView(text).mid(from);
    return shown.toUtf8();
}
