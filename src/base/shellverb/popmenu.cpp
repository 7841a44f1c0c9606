/*
 * Installs and removes the conversion verb in two places, in a fixed order: first the classes-root
 * registry hive for each of the six extensions, then the desktop entry. Both operations check that
 * the hive can be read before touching it. Both stop at the first failure and report its reason
 * through the optional error string, so the desktop entry is only changed after the registry step
 * succeeded.
 */
#include "base/shellverb/popmenu.h"

#include "base/shellverb/desktopverb.h"
#include "base/shellverb/regop.h"

QStringList PopMenuExtensions()
{
    return {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("dot"),
            QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("wri")};
}

QString PopMenuCommand(const QString &programPath)
{
    // For the path /usr/bin/conv the result is "/usr/bin/conv" "%1". The %1 stays as written;
    // arg() is not called on it here.
    return QStringLiteral("\"") + programPath + QStringLiteral("\" \"%1\"");
}

namespace {

bool Fail(QString *error, const QString &reason)
{
    // The error pointer is optional; with a null pointer the reason is dropped and only false is
    // returned.
    if (error)
        *error = reason;
    return false;
}

// Nothing is changed in a hive whose file is there but cannot be read: it could not be told
// whether the verb is there, and writing it would lose what the file holds.
bool HiveReadable(platform::RegistryHive &hive, QString *error)
{
    QString why;
    // readChecked fills why with its reason, which becomes the tail of the message.
    if (hive.readChecked(&why))
        return true;
    return Fail(error, QStringLiteral("the file types' registry %1 cannot be read: %2").arg(hive.filePath(), why));
}

} // namespace

bool InstallPopMenu(const QString &programPath, const QString &caption, QString *error)
{
    platform::RegistryHive &hive = platform::registryHive(platform::RegistryRoot::ClassesRoot);
    if (!HiveReadable(hive, error))
        return false;
    // Each TRegOp call is its own transaction, so a throw partway through the loop leaves the
    // earlier extensions installed.
    TRegOp reg(hive);
    try {
        for (const QString &extension : PopMenuExtensions()) {
            // Only a missing verb is written, so an existing verb with another command or caption
            // is left as it is.
            if (!reg.IsVerbInstalled(extension, PopMenuVerb))
                reg.InstallVerb(extension, PopMenuVerb, PopMenuCommand(programPath), caption);
        }
    } catch (const TRegOpError &e) {
        return Fail(
            error,
            QStringLiteral("the file types' registry %1 cannot be written: %2").arg(hive.filePath(), e.message()));
    }
    QString why;
    // Reached only when every registry write succeeded.
    if (!DesktopVerbEntry::install(programPath, caption, &why))
        return Fail(
            error,
            QStringLiteral("the desktop entry %1 could not be written: %2").arg(DesktopVerbEntry::filePath(), why));
    return true;
}

bool RemovePopMenu(QString *error)
{
    platform::RegistryHive &hive = platform::registryHive(platform::RegistryRoot::ClassesRoot);
    if (!HiveReadable(hive, error))
        return false;
    QString why;
    // Removal runs in one modify call, so all six extensions change in a single transaction,
    // unlike the install loop.
    const bool written = hive.modify(
        [](platform::RegistryData &data) {
            for (const QString &extension : PopMenuExtensions()) {
                if (TRegOp::IsVerbInstalledIn(data, extension, PopMenuVerb))
                    TRegOp::RemoveVerbIn(data, extension, PopMenuVerb);
            }
        },
        &why);
    if (!written)
        return Fail(error,
                    QStringLiteral("the file types' registry %1 cannot be written: %2").arg(hive.filePath(), why));
    // The same why string is reused for the desktop entry's reason.
    if (!DesktopVerbEntry::remove(&why))
        return Fail(
            error,
            QStringLiteral("the desktop entry %1 could not be removed: %2").arg(DesktopVerbEntry::filePath(), why));
    return true;
}
