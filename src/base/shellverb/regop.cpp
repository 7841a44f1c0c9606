/*
 * Reads and edits the file-association layout in a registry hive: an extension key names a class,
 * CurVer may redirect that class, and the verb sits under the class's shell key. The static In
 * functions hold the logic and work on an in-memory RegistryData. The member functions wrap each
 * of them in one hive.modify transaction, so a check and a later write are separate transactions.
 * Every path creates the extension key first, even when it only checks.
 */
#include "base/shellverb/regop.h"

#include <QSet>

using platform::RegistryData;
using platform::RegistryValue;

namespace {

// An empty name, which addresses a key's default value.
const QString DefaultValue;

QString defaultString(const RegistryData &data, const QString &key)
{
    // A missing value or a value of another type reads as empty, which callers take as "no class".
    const auto value = data.value(key, DefaultValue);
    if (!value || value->type != platform::RegistryType::String)
        return QString();
    return value->string.trimmed();
}

// The type's class name, creating the extension key as opening it for writing does.
QString typeClassName(RegistryData &data, const QString &extensionKey)
{
    data.createKey(extensionKey);
    return defaultString(data, extensionKey);
}

QString verbKey(const QString &className, const QString &verb)
{
    return className + QStringLiteral("\\shell\\") + verb;
}

} // namespace

TRegOp::TRegOp()
    : m_hive(platform::registryHive(platform::RegistryRoot::ClassesRoot))
{
}

TRegOp::TRegOp(platform::RegistryHive &hive)
    : m_hive(hive)
{
}

QString TRegOp::ExtensionKey(const QString &extension)
{
    const QString trimmed = extension.trimmed();
    // " doc " gives ".doc", and ".doc" stays ".doc".
    return trimmed.startsWith(u'.') ? trimmed : QStringLiteral(".") + trimmed;
}

QString TRegOp::QuotedCommand(const QString &command)
{
    // "a" becomes "\"a\"". An empty command becomes a lone quote after the prepend; it then has
    // size 1, so a closing quote is still added, giving "\"\"".
    QString quoted = command;
    if (!quoted.startsWith(u'"'))
        quoted.prepend(u'"');
    if (quoted.size() < 2 || !quoted.endsWith(u'"'))
        quoted.append(u'"');
    return quoted;
}

QString TRegOp::ResolveClassName(const RegistryData &data, const QString &className)
{
    QString name = className;
    // Names are compared upper-cased, so a CurVer that points back to any earlier name in another
    // case also ends the walk.
    QSet<QString> seen{name.toUpper()};
    // The walk continues while the current name has a CurVer key. For example, class X with
    // X\CurVer = "X.2" and no X.2\CurVer resolves to "X.2".
    while (data.keyExists(name + QStringLiteral("\\CurVer"))) {
        const QString next = defaultString(data, name + QStringLiteral("\\CurVer"));
        // A blank or self-repeating CurVer would point nowhere or never end.
        if (next.isEmpty() || next.contains(u'\\') || seen.contains(next.toUpper()))
            break;
        seen.insert(next.toUpper());
        name = next;
    }
    return name;
}

bool TRegOp::IsVerbInstalledIn(RegistryData &data, const QString &extension, const QString &verb)
{
    const QString className = typeClassName(data, ExtensionKey(extension));
    // With no class there can be no verb. The empty extension key created above still stays in the
    // data.
    if (className.isEmpty())
        return false;
    return data.keyExists(verbKey(ResolveClassName(data, className), verb));
}

void TRegOp::InstallVerbIn(RegistryData &data, const QString &extension, const QString &verb,
                           const QString &command, const QString &caption)
{
    const QString extensionKey = ExtensionKey(extension);
    QString className = typeClassName(data, extensionKey);
    if (className.isEmpty()) {
        // ".wri" with no class gets the class "wriFile", written as the extension's default value.
        className = extensionKey.mid(1) + QStringLiteral("File");
        data.setValue(extensionKey, DefaultValue, RegistryValue::fromString(className));
    }
    className = ResolveClassName(data, className);
    // A class name that is not a plain key name cannot be opened as one.
    if (className.contains(u'\\'))
        throw TRegOpError(QStringLiteral("Open registry entry error: ") + className);
    if (verb.trimmed().isEmpty() || verb.contains(u'\\'))
        throw TRegOpError(QStringLiteral("Open registry entry error:") + verbKey(className, verb));
    // The caption is the verb key's default value, and the quoted command is the default value of
    // its command subkey.
    data.setValue(verbKey(className, verb), DefaultValue, RegistryValue::fromString(caption));
    data.setValue(verbKey(className, verb) + QStringLiteral("\\command"), DefaultValue,
                  RegistryValue::fromString(QuotedCommand(command)));
}

bool TRegOp::RemoveVerbIn(RegistryData &data, const QString &extension, const QString &verb)
{
    const QString className = typeClassName(data, ExtensionKey(extension));
    if (className.isEmpty())
        return false;
    const QString resolved = ResolveClassName(data, className);
    // The verb key is deleted only when the class has a shell key. The answer is true whenever the
    // type has a class, even if nothing was deleted.
    if (!verb.trimmed().isEmpty() && data.keyExists(resolved + QStringLiteral("\\shell")))
        data.deleteKey(verbKey(resolved, verb));
    return true;
}

bool TRegOp::IsVerbInstalled(const QString &extension, const QString &verb)
{
    bool installed = false;
    // modify is used even for a check because IsVerbInstalledIn creates the extension key.
    const bool written = m_hive.modify([&](RegistryData &data) {
        installed = IsVerbInstalledIn(data, extension, verb);
    });
    // When the key could not be created, answer from what can be read.
    if (!written) {
        // The answer then comes from a read-only copy, and the key created in it is not kept.
        RegistryData data = m_hive.read();
        installed = IsVerbInstalledIn(data, extension, verb);
    }
    return installed;
}

bool TRegOp::InstallVerb(const QString &extension, const QString &verb, const QString &command,
                         const QString &caption)
{
    QString error;
    const bool written = m_hive.modify(
        [&](RegistryData &data) { InstallVerbIn(data, extension, verb, command, caption); }, &error);
    // A failed write becomes a TRegOpError naming the extension key, with the hive's reason in
    // parentheses when there is one.
    if (!written)
        throw TRegOpError(QStringLiteral("Open registry entry error: ") + ExtensionKey(extension)
                          + (error.isEmpty() ? QString() : QStringLiteral(" (") + error + u')'));
    return true;
}

bool TRegOp::RemoveVerb(const QString &extension, const QString &verb)
{
    bool removed = false;
    // The answer is RemoveVerbIn's: true when the type has a class.
    m_hive.modify([&](RegistryData &data) { removed = RemoveVerbIn(data, extension, verb); });
    return removed;
}
