/*
 * Writes and removes a hidden desktop entry in the user's applications folder that offers the
 * program for word-processing and text document types. entryText builds the file from the caption
 * and program path. install writes it only when no entry exists yet, and remove deletes it. Both
 * then run update-desktop-database on that folder when the tool is found.
 */
#include "base/shellverb/desktopverb.h"

#include "base/platform/atomicfile.h"
#include "base/platform/runprogram.h"
#include "base/platform/userfolders.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>

namespace {

// Strings in a desktop entry: backslash, line breaks and tabs are escaped.
QString escapeEntryString(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

// Lets file managers see the new association at once; harmless when the tool is missing.
void refreshDesktopDatabase(const QString &folder)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!tool.isEmpty())
        platform::RunAndWait(tool, {folder}, std::chrono::seconds(20), true);
}

} // namespace

QString DesktopVerbEntry::filePath()
{
    return platform::UserFolders::data() + QStringLiteral("/applications/orvalis-velltessivo.desktop");
}

QStringList DesktopVerbEntry::mimeTypes()
{
    // doc, docx, dot, txt, rtf, wri
    return {QStringLiteral("application/msword"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
            QStringLiteral("application/msword-template"),
            QStringLiteral("text/plain"),
            QStringLiteral("application/rtf"),
            QStringLiteral("text/rtf"),
            QStringLiteral("application/x-mswrite")};
}

QString DesktopVerbEntry::execValue(const QString &programPath)
{
    // Inside double quotes the format reserves " ` $ and \, each escaped with a backslash;
    // a percent sign is doubled so it cannot act as a field code.
    QString quoted;
    for (QChar c : programPath) {
        // Example: the path /opt/50%$x becomes "/opt/50%%\$x" %f.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    // %f passes a single file path per launch.
    return QStringLiteral("\"") + quoted + QStringLiteral("\" %f");
}

QByteArray DesktopVerbEntry::entryText(const QString &programPath, const QString &caption)
{
    QString name = caption;
    // Every '&' is removed and runs of white space are collapsed, so "&Convert" becomes "Convert";
    // a caption left empty falls back to the default name.
    name.remove(u'&');
    name = name.simplified();
    if (name.isEmpty())
        name = QStringLiteral("Convert to ePub");
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + escapeEntryString(name) + u'\n';
    // The quoted command is escaped again as an entry string, so a backslash placed by execValue
    // is written to the file as two.
    text += QStringLiteral("Exec=") + escapeEntryString(execValue(programPath)) + u'\n';
    // Each type is followed by a semicolon, the last one included.
    text += QStringLiteral("MimeType=") + mimeTypes().join(u';') + QStringLiteral(";\n");
    // NoDisplay keeps the entry out of application menus while it still serves as a handler for
    // the listed types.
    text += QStringLiteral("NoDisplay=true\n");
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

bool DesktopVerbEntry::isInstalled()
{
    return QFileInfo(filePath()).isFile();
}

bool DesktopVerbEntry::install(const QString &programPath, const QString &caption, QString *error)
{
    // An entry already present is left as it is, even if it names another program or caption, and
    // install answers true without writing.
    if (isInstalled())
        return true;
    if (!platform::writeFileInFolder(filePath(), entryText(programPath, caption), error, platform::FileAccess::Usual))
        return false;
    refreshDesktopDatabase(QFileInfo(filePath()).absolutePath());
    return true;
}

bool DesktopVerbEntry::remove(QString *error)
{
    if (!isInstalled())
        return true;
    QFile file(filePath());
    if (!file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    refreshDesktopDatabase(QFileInfo(filePath()).absolutePath());
    return true;
}
