/*
 * Keeps the printer list as subkeys of PrinterList::RegistryKey in the current user's hive, each
 * with a string value naming the printer's program. Each call opens the hive anew.
 */
#include "base/platform/printerlist.h"

#include "base/platform/registryhive.h"

namespace platform {

namespace {

const QString kProgramValue = QStringLiteral("Program");

QString keyOf(const QString &name)
{
    // Example: "Office" becomes RegistryKey followed by "\Office".
    return PrinterList::RegistryKey + QLatin1Char('\\') + name;
}

bool isValidName(const QString &name)
{
    // A backslash would turn the name into a nested key path, so it is refused along with blank
    // names and names holding control characters. Invalid names are never written, so lookups
    // treat them as absent.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('\\')))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace

std::optional<QStringList> PrinterList::installedPrinters()
{
    const std::optional<RegistryData> data = registryHive(RegistryRoot::CurrentUser).readChecked();
    if (!data)
        return std::nullopt;
    return data->subkeyNames(RegistryKey);
}

bool PrinterList::registerPrinter(const QString &name, const QString &program, QString *error)
{
    if (!isValidName(name)) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be a printer name").arg(name);
        return false;
    }
    return registryHive(RegistryRoot::CurrentUser).modify([&](RegistryData &data) {
        data.setValue(keyOf(name), kProgramValue, RegistryValue::fromString(program));
    }, error);
}

bool PrinterList::unregisterPrinter(const QString &name, QString *error)
{
    if (!isValidName(name))
        return true; // no such printer can exist
    return registryHive(RegistryRoot::CurrentUser).modify([&](RegistryData &data) {
        data.deleteKey(keyOf(name));
    }, error);
}

QString PrinterList::programOf(const QString &name)
{
    if (!isValidName(name))
        return {};
    const auto value = registryHive(RegistryRoot::CurrentUser).read().value(keyOf(name), kProgramValue);
    // A value of any other type counts as no program.
    return value && value->type == RegistryType::String ? value->string : QString();
}

bool IsPrinterInstalled(const QString &name)
{
    const std::optional<QStringList> printers = PrinterList::installedPrinters();
    // An unreadable list gives false, just as a missing printer does.
    return printers && printers->contains(name, Qt::CaseInsensitive);
}

} // namespace platform
