#include "base/conversion/defaultprinter.h"

#include "base/platform/profilefile.h"
#include "base/printer/printernames.h"

GuardedString SavedDefaultPrinter;

namespace {

const QString WindowsSection = QStringLiteral("windows");
const QString DeviceKey = QStringLiteral("device");

} // namespace

bool SetDefaultPrinter(QString *error)
{
    platform::ProfileFile winIni = platform::ProfileFile::winIni();
    const QString virtualEntry = QString::fromLatin1(VirtualPrinterDeviceEntry);
    const QString current = winIni.value(WindowsSection, DeviceKey).section(QLatin1Char(','), 0, 0).trimmed();
    if (current.isEmpty()) {
        SavedDefaultPrinter.set(virtualEntry);
    } else if (current.compare(QLatin1String(VirtualPrinterName), Qt::CaseInsensitive) == 0) {
        // Already ours (a later show, or a run that ended without restoring): keep what the
        // first switch saved rather than saving ourselves as the printer to go back to.
        if (SavedDefaultPrinter.get().isEmpty())
            SavedDefaultPrinter.set(virtualEntry);
    } else {
        SavedDefaultPrinter.set(current);
    }
    return winIni.setValue(WindowsSection, DeviceKey, virtualEntry, error);
}

bool RestoreDefaultPrinter(QString *error)
{
    const QString saved = SavedDefaultPrinter.get();
    if (saved.isEmpty())
        return true;
    const QString entry = saved == QLatin1String(VirtualPrinterDeviceEntry) ? saved : saved + QLatin1String(", ,");
    return platform::ProfileFile::winIni().setValue(WindowsSection, DeviceKey, entry, error);
}
