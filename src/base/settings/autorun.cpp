/*
 * Turns starting at log-in on or off in two places: a value in the current user's registry hive
 * and a desktop entry in the XDG autostart folder. SetAutoRun() runs both steps whatever the first
 * one's result, and succeeds only when both do. DesktopEntryExecArgument() quotes the program path
 * by the Exec rules of desktop entries, then applies the file's string escapes on top.
 */
#include "base/settings/autorun.h"

#include "base/platform/atomicfile.h"
#include "base/platform/registryhive.h"
#include "base/platform/userfolders.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool isReservedInExec(QChar c)
{
    // A path holding any of these characters is put in double quotes.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

bool writeDesktopEntry(const QString &programFile, QString *error)
{
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Orvalis\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n")
                              .arg(DesktopEntryExecArgument(programFile));
    return platform::writeFileInFolder(AutoRunDesktopEntryPath(), entry.toUtf8(), error, platform::FileAccess::Usual);
}

bool removeDesktopEntry(QString *error)
{
    QFile file(AutoRunDesktopEntryPath());
    // A missing entry counts as already removed.
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = QStringLiteral("cannot remove %1: %2").arg(file.fileName(), file.errorString());
    return false;
}

} // namespace

QString AutoRunDesktopEntryPath()
{
    // The config folder of the hives lies directly below $XDG_CONFIG_HOME.
    const QString configHome = QFileInfo(platform::UserFolders::config()).path();
    return configHome + QStringLiteral("/autostart/orvalis.desktop");
}

QString DesktopEntryExecArgument(const QString &argument)
{
    QString quoted;
    // An empty argument is quoted, so it becomes "" rather than vanishing.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        // A percent sign is doubled whether or not the argument is quoted, since a single one
        // starts a field code in Exec.
        if (c == u'%') {
            quoted += QStringLiteral("%%");
            continue;
        }
        if (isReservedInExec(c))
            needsQuotes = true;
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    if (needsQuotes)
        quoted = u'"' + quoted + u'"';
    // The string escapes of the entry file apply on top of the quoting.
    QString escaped;
    // Backslashes are doubled a second time: a\b becomes "a\\b" after quoting and "a\\\\b" in the
    // file.
    for (const QChar c : quoted) {
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

bool SetAutoRun(bool enable, const QString &programFile, QString *error)
{
    QString registryError;
    const bool registryDone = platform::registryHive(platform::RegistryRoot::CurrentUser)
                                  .modify(
                                      [&](platform::RegistryData &data) {
                                          data.createKey(AutoRunKey);
                                          if (enable)
                                              data.setValue(AutoRunKey, AutoRunValueName,
                                                            platform::RegistryValue::fromString(programFile));
                                          else
                                              data.deleteValue(AutoRunKey, AutoRunValueName);
                                      },
                                      &registryError);
    QString entryError;
    // Runs even when the registry step failed, so each place is brought in line as far as it can
    // be.
    const bool entryDone = enable ? writeDesktopEntry(programFile, &entryError) : removeDesktopEntry(&entryError);
    if (error) {
        QStringList reasons;
        if (!registryDone)
            reasons << registryError;
        if (!entryDone)
            reasons << entryError;
        *error = reasons.join(QStringLiteral("; "));
    }
    return registryDone && entryDone;
}
