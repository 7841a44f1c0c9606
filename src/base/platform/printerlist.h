#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The printers known to this system's platform layer. Printers register themselves in
// the user hive (key "Software\Korvena\Printers\<name>", string value "Program" = the
// program that takes their jobs); a printer found elsewhere (a CUPS queue, say) would
// join the same list behind these calls. Names compare without regard to case.
class PrinterList {
public:
    static inline const QString RegistryKey = QStringLiteral("Software\\Korvena\\Printers");

    // The names of the installed printers; no answer when the list cannot be had.
    static std::optional<QStringList> installedPrinters();
    // Adds a printer or changes its program. A name must not be empty nor hold a
    // backslash or control characters.
    static bool registerPrinter(const QString &name, const QString &program, QString *error = nullptr);
    // Removes a printer; true also when it was not there.
    static bool unregisterPrinter(const QString &name, QString *error = nullptr);
    // The program of an installed printer; empty when there is none of that name.
    static QString programOf(const QString &name);
};

// True when a printer of that name (compared case-insensitively) is installed; false when
// the printer list cannot be had.
bool IsPrinterInstalled(const QString &name);

} // namespace platform
