/*
 * Rewrites LibreOffice's user configuration file so that each setting in kLockedSettings holds the
 * listed value. The existing file is read whole. Any earlier item line for the same path and name
 * is removed, and a new "fuse" item for each setting is inserted just before the last closing
 * items tag. The result is saved through QSaveFile. OfficeSession::start calls this before
 * starting LibreOffice.
 */
#include "officeprofile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

struct Setting {
    const char *path;
    const char *name;
    const char *value; // as the configuration file writes it
};

const Setting kLockedSettings[] = {
    // A linked picture is fetched only for a document in a trusted place; there is none.
    {"/org.openoffice.Office.Common/Security/Scripting", "BlockUntrustedRefererLinks", "<value>true</value>"},
    {"/org.openoffice.Office.Common/Security/Scripting", "SecureURL", "<value/>"},
    {"/org.openoffice.Office.Common/Security/Scripting", "DisableMacrosExecution", "<value>true</value>"},
    {"/org.openoffice.Office.Common/Security/Scripting", "MacroSecurityLevel", "<value>3</value>"},
    // Linked sections and fields keep what the document stored: 0 is "never update".
    {"/org.openoffice.Office.Writer/Content/Update", "Link", "<value>0</value>"},
};

const QByteArray kEmptyConfiguration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n</oor:items>\n";

QByteArray itemLine(const Setting &setting)
{
    return QByteArray("<item oor:path=\"") + setting.path + "\"><prop oor:name=\"" + setting.name
        + "\" oor:op=\"fuse\">" + setting.value + "</prop></item>\n";
}

} // namespace

bool LockDownOfficeProfile(const QString &profileFolder, QString *error)
{
    const QString folder = QDir(profileFolder).filePath("user");
    const QString path = QDir(folder).filePath("registrymodifications.xcu");
    QByteArray configuration;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly))
        configuration = existing.readAll();
    existing.close();
    // A missing, unreadable or cut-short file has no closing tag and is replaced whole by the
    // empty list, so the insertion point looked up below exists.
    if (!configuration.contains("</oor:items>"))
        configuration = kEmptyConfiguration;

    // LibreOffice writes one item a line; whatever the profile said about these settings goes.
    QString text = QString::fromUtf8(configuration);
    QByteArray locked;
    for (const Setting &setting : kLockedSettings) {
        // Matches one item line for this path and name, through its closing tag and an optional
        // newline; [^\n]* keeps the match on a single line, so an item spread over several lines
        // is not removed.
        const QRegularExpression earlier(
            QString("<item oor:path=\"%1\"><prop oor:name=\"%2\"[^\n]*</item>\n?")
                .arg(QRegularExpression::escape(setting.path), QRegularExpression::escape(setting.name)));
        text.remove(earlier);
        locked += itemLine(setting);
    }
    configuration = text.toUtf8();
    // Inserted before the last closing tag, the locked items follow every item that remains.
    configuration.insert(configuration.lastIndexOf("</oor:items>"), locked);

    QSaveFile file(path);
    // The folder is made first because a new profile has none. QSaveFile replaces the file only on
    // commit, so a failed write keeps the earlier file.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(configuration) != configuration.size()
        || !file.commit()) {
        *error = "The office profile's settings cannot be written: " + path + ": " + file.errorString();
        return false;
    }
    return true;
}
